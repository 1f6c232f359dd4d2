// The INI files the private-profile functions parsed last. A program reads
// its settings one key at a time; parsing a large file again for every key
// made a start take seconds. A file is parsed again only when its bytes
// differ from those parsed before: the bytes are compared rather than the
// file's times, which stay the same for two writes within one tick of the
// file system's clock. A write through these functions leaves its result
// here, so the next read does not parse either.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "profile_document.h"
#include "profile_file.h"

namespace winsim::detail {

struct ParsedProfile {
  ProfileEncoding encoding = ProfileEncoding::Ansi;
  ProfileDocument document;
};

// Null when the file is missing or unreadable.
std::shared_ptr<const ParsedProfile> LoadProfile(const std::filesystem::path& path);

// What a write just stored in the file, as bytes and parsed.
void RememberProfile(const std::filesystem::path& path, std::string bytes, ParsedProfile parsed);

}  // namespace winsim::detail
