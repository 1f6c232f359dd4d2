/*
 * Keeps one process-wide pair of server address and token under a mutex; Remember replaces both
 * together, and TokenFor requires an exact address match.
 */
#include "SealSession.h"

namespace dialoglib {

SealSession& SealSession::Instance() {
  static SealSession session;
  return session;
}

void SealSession::Remember(const std::string& baseUrl, const std::string& token) {
  std::lock_guard lock(mutex_);
  baseUrl_ = baseUrl;
  token_ = token;
}

std::string SealSession::TokenFor(const std::string& baseUrl) const {
  std::lock_guard lock(mutex_);
  return baseUrl == baseUrl_ ? token_ : std::string();
}

}  // namespace dialoglib
