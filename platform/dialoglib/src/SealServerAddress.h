// The seal server that the answers file names: "sealServer": {"url":
// "http://127.0.0.1:<port>"}. With it, the login, the signing and the seal
// time go through Tellwire to that server, as the real library's do; without
// it they answer from the file.
#pragma once

#include <optional>
#include <string>

#include "EntryCall.h"

namespace dialoglib {

// The server's API paths, appended to its address.
inline constexpr char kLoginPath[] = "/api/login";
inline constexpr char kSignPath[] = "/api/seal/sign";
inline constexpr char kSealTimePath[] = "/api/seal/time";

struct SealServerAddress {
  std::string baseUrl;  // "http(s)://host[:port]", without a trailing "/"

  std::string Endpoint(const char* path) const { return baseUrl + path; }
};

// The configured server; nullopt with an empty error when the file names
// none, nullopt with the error set when "sealServer" is malformed.
std::optional<SealServerAddress> FindSealServer(const EntryCall& call, std::string& error);

}  // namespace dialoglib
