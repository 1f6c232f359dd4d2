#include "profile_cache.h"

#include "winsim/profile_testing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace winsim::detail {

namespace {

// A process reads a handful of INI files; past this many the one used
// longest ago is forgotten, so the memory stays that of a few files.
constexpr std::size_t kMaxFiles = 8;

struct Entry {
  std::string bytes;
  std::shared_ptr<const ParsedProfile> parsed;
  std::uint64_t lastUse = 0;
};

class ProfileCache {
 public:
  std::shared_ptr<const ParsedProfile> Find(const std::string& key, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.bytes != bytes) return nullptr;
    found->second.lastUse = ++clock_;
    return found->second.parsed;
  }

  void Store(const std::string& key, std::string bytes, std::shared_ptr<const ParsedProfile> parsed) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxFiles && !entries_.contains(key)) {
      auto oldest = entries_.begin();
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse) oldest = it;
      entries_.erase(oldest);
    }
    entries_[key] = Entry{std::move(bytes), std::move(parsed), ++clock_};
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::uint64_t clock_ = 0;
};

std::atomic<std::uint64_t> parses{0};

ProfileCache& Cache() {
  static ProfileCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const ParsedProfile> LoadProfile(const std::filesystem::path& path) {
  std::optional<std::string> bytes = ReadProfileBytes(path);
  if (!bytes) return nullptr;
  const std::string key = path.lexically_normal().string();
  if (auto parsed = Cache().Find(key, *bytes)) return parsed;
  ++parses;
  const ProfileText text = DecodeProfileText(*bytes);
  auto parsed = std::make_shared<const ParsedProfile>(ParsedProfile{text.encoding, ProfileDocument::Parse(text.text)});
  Cache().Store(key, std::move(*bytes), parsed);
  return parsed;
}

void RememberProfile(const std::filesystem::path& path, std::string bytes, ParsedProfile parsed) {
  Cache().Store(path.lexically_normal().string(), std::move(bytes),
                std::make_shared<const ParsedProfile>(std::move(parsed)));
}

}  // namespace winsim::detail

std::uint64_t winsim::testing::ProfileParseCount() { return detail::parses; }
