// Reading and writing INI files in the encoding they already have: a file
// that starts with a UTF-16LE byte-order mark stays UTF-16LE, one with a UTF-8
// mark stays UTF-8, everything else (and every new file) is ANSI (GBK).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "win32/types.h"

namespace winsim::detail {

enum class ProfileEncoding { Ansi, Utf16Le, Utf8 };

struct ProfileText {
  std::u16string text;
  ProfileEncoding encoding = ProfileEncoding::Ansi;
};

// The file's bytes; null when the file is missing or unreadable.
std::optional<std::string> ReadProfileBytes(const std::filesystem::path& path);
ProfileText DecodeProfileText(std::string_view bytes);
// lossy, when given, tells whether some characters could not be stored
// (written as '?' in an ANSI file).
std::string EncodeProfileText(const ProfileText& content, bool* lossy = nullptr);

// Replaces the file atomically (temporary file, then rename); on failure
// answers the Win32 code.
DWORD WriteProfileBytes(const std::filesystem::path& path, const std::string& bytes);

// INI names without a folder live in the Windows folder, as on Windows.
std::filesystem::path ProfilePath(std::u16string_view fileName);

}  // namespace winsim::detail
