// The session of the last successful login: the token the seal server gave
// it, which the signing and the seal time send back. The token only ever goes
// back to the server that issued it.
#pragma once

#include <mutex>
#include <string>

namespace dialoglib {

class SealSession {
 public:
  static SealSession& Instance();

  void Remember(const std::string& baseUrl, const std::string& token);
  // Empty when nobody logged in to that server (the server then refuses).
  std::string TokenFor(const std::string& baseUrl) const;

 private:
  mutable std::mutex mutex_;
  std::string baseUrl_;
  std::string token_;
};

}  // namespace dialoglib
