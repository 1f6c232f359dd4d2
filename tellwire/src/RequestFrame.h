// One JSON request to the seal server through the HTTP client library:
// initialise it, log the begin line with the body (secrets masked), post the
// body with the token, clean up, log the end line with the reply (secrets
// masked), parse the reply. The reply counts only as a JSON object with an
// integer "code".
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "JsonBody.h"

namespace tellwire {

struct ServerReply {
  Json::Value root;   // a JSON object
  std::int32_t code;  // its integer "code"
};

struct JsonCall {
  std::string_view url;
  std::string_view token;      // empty for the login
  std::string_view beginText;  // empty: no begin line
  std::string_view endText;
};

// Nothing when the library is not ready (then nothing was sent or logged) or
// the reply is not an object with an integer "code" (the operation's -1).
std::optional<ServerReply> ExchangeJson(const JsonCall& call, const RequestBody& body);

}  // namespace tellwire
