// Login sessions: one token per account; a new login replaces the older
// session, whose token then answers "logged in on another device".
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace sealserver {

class Sessions {
 public:
  enum class Check { kValid, kUnknown, kReplaced };

  std::string Open(const std::string& userAccount);
  Check Find(const std::string& token, std::string& userAccount) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> active_;    // token -> account
  std::map<std::string, std::string> replaced_;  // token -> account
  std::map<std::string, std::string> byAccount_;  // account -> token
};

}  // namespace sealserver
