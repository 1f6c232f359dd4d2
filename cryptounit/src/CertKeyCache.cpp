#include "CertKeyCache.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace cryptounit {

namespace {

struct Cache {
  std::mutex mutex;
  std::unordered_map<std::string, Sm2PublicKey> keys;
};

Cache& TheCache() {
  static auto* cache = new Cache();  // used until the process ends
  return *cache;
}

}  // namespace

std::optional<Sm2PublicKey> CachedCertKey(std::string_view certificate) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  const auto found = cache.keys.find(std::string(certificate));
  if (found == cache.keys.end()) return std::nullopt;
  return found->second;
}

void RememberCertKey(std::string_view certificate, const Sm2PublicKey& key) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  // Callers use a handful of certificates; a full cache starts over rather
  // than tracking which entry is oldest.
  if (cache.keys.size() >= kCertKeyCacheSize) cache.keys.clear();
  cache.keys.insert_or_assign(std::string(certificate), key);
}

}  // namespace cryptounit
