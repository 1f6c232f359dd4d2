#include "Sessions.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace sealserver {
namespace {

std::string RandomToken() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token.push_back(kDigits[b >> 4]);
    token.push_back(kDigits[b & 0xF]);
  }
  return token;
}

}  // namespace

std::string Sessions::Open(const std::string& userAccount) {
  const std::string token = RandomToken();
  std::lock_guard lock(mutex_);
  if (const auto old = byAccount_.find(userAccount); old != byAccount_.end()) {
    active_.erase(old->second);
    replaced_[old->second] = userAccount;
  }
  active_[token] = userAccount;
  byAccount_[userAccount] = token;
  return token;
}

Sessions::Check Sessions::Find(const std::string& token, std::string& userAccount) const {
  std::lock_guard lock(mutex_);
  if (const auto found = active_.find(token); found != active_.end()) {
    userAccount = found->second;
    return Check::kValid;
  }
  return replaced_.count(token) != 0 ? Check::kReplaced : Check::kUnknown;
}

}  // namespace sealserver
