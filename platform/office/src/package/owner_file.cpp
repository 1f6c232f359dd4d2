#include "office/package/owner_file.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "office_log.h"

namespace winsim::office::package {

namespace {

std::string UserName() {
  for (const char* variable : {"USERNAME", "USER", "LOGNAME"})
    if (const char* name = std::getenv(variable); name != nullptr && *name != '\0') return name;
  return "user";
}

struct Holder {
  std::string user;
  long pid = 0;  // 0: not an owner file of ours
};

Holder ReadHolder(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Holder holder;
  std::string pid;
  if (!std::getline(in, holder.user) || !std::getline(in, pid)) return {holder.user, 0};
  char* end = nullptr;
  const long value = std::strtol(pid.c_str(), &end, 10);
  if (end == pid.c_str() || *end != '\0' || value <= 0) return {holder.user, 0};
  holder.pid = value;
  return holder;
}

bool Running(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Creates the file only when it does not exist, so two openers racing for
// one document cannot both win.
bool CreateExclusive(const std::filesystem::path& file, const std::string& content) {
  std::FILE* out = std::fopen(file.c_str(), "wx");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(content.data(), 1, content.size(), out) == content.size();
  if (std::fclose(out) != 0 || !ok) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path OwnerFilePath(const std::filesystem::path& document, OwnerNaming naming) {
  const std::u8string stem = document.stem().u8string();
  const std::u8string extension = document.extension().u8string();
  std::u8string kept = stem;
  if (naming == OwnerNaming::Word) {
    // Characters, not bytes: count UTF-8 lead bytes.
    std::size_t characters = 0;
    for (char8_t c : stem) characters += (c & 0xC0) != 0x80;
    const std::size_t drop = characters >= 8 ? 2 : characters == 7 ? 1 : 0;
    std::size_t at = 0;
    for (std::size_t dropped = 0; dropped < drop && at < kept.size();) {
      ++at;
      while (at < kept.size() && (kept[at] & 0xC0) == 0x80) ++at;
      ++dropped;
    }
    kept = kept.substr(at);
  }
  return document.parent_path() / std::filesystem::path(u8"~$" + kept + extension);
}

OwnerFile OwnerFile::Claim(const std::filesystem::path& document, OwnerNaming naming) {
  OwnerFile claim;
  const std::filesystem::path file = OwnerFilePath(document, naming);
  const std::string content = UserName() + "\n" + std::to_string(getpid()) + "\n";
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (CreateExclusive(file, content)) {
      claim.written_ = file;
      return claim;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      Log().warn("cannot write the owner file {}: {} opens without one", file.string(), document.string());
      return claim;
    }
    const Holder holder = ReadHolder(file);
    if (holder.pid != 0 && !Running(holder.pid)) {
      Log().info("owner file {} of process {} that no longer runs: taken over", file.string(), holder.pid);
      std::filesystem::remove(file, ec);
      continue;
    }
    claim.readOnly_ = true;
    claim.owner_ = holder.user.empty() ? "another user" : holder.user;
    Log().info("{} is open by {}: opened read-only", document.string(), claim.owner_);
    return claim;
  }
  claim.readOnly_ = true;
  claim.owner_ = "another user";
  return claim;
}

OwnerFile::OwnerFile(OwnerFile&& other) noexcept
    : written_(std::move(other.written_)), readOnly_(other.readOnly_), owner_(std::move(other.owner_)) {
  other.written_.clear();
}

OwnerFile& OwnerFile::operator=(OwnerFile&& other) noexcept {
  if (this != &other) {
    Release();
    written_ = std::move(other.written_);
    readOnly_ = other.readOnly_;
    owner_ = std::move(other.owner_);
    other.written_.clear();
  }
  return *this;
}

void OwnerFile::Release() {
  if (written_.empty()) return;
  // Only our own: another process may have taken a stale one over since.
  const Holder holder = ReadHolder(written_);
  std::error_code ignored;
  if (holder.pid == getpid()) std::filesystem::remove(written_, ignored);
  written_.clear();
}

}  // namespace winsim::office::package
