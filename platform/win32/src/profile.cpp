// The private-profile functions over real INI files.
#include <mutex>
#include <string>
#include <vector>

#include "log.h"
#include "profile_cache.h"
#include "text.h"
#include "win32/kernel.h"
#include "win32/profile.h"

namespace {

using winsim::detail::ProfileDocument;

// Writes read, change and replace the file: one at a time in this process.
std::mutex g_writeMutex;

const ProfileDocument& NoFile() {
  static const ProfileDocument empty;
  return empty;
}

// Names separated by zeros and ended by a second zero. When they do not fit,
// the list is cut and still ends in two zeros; the answer is then
// bufferChars - 2, as on Windows.
DWORD CopyNameList(const std::vector<std::u16string>& names, LPWSTR buffer, DWORD bufferChars) {
  if (bufferChars < 2) {
    if (bufferChars == 1) buffer[0] = u'\0';
    return 0;
  }
  std::u16string list;
  for (const auto& name : names) {
    list += name;
    list.push_back(u'\0');
  }
  if (list.size() + 1 <= bufferChars) {
    list.copy(buffer, list.size());
    buffer[list.size()] = u'\0';
    if (list.empty()) buffer[1] = u'\0';
    return static_cast<DWORD>(list.size());
  }
  list.copy(buffer, bufferChars - 2);
  buffer[bufferChars - 2] = u'\0';
  buffer[bufferChars - 1] = u'\0';
  return bufferChars - 2;
}

DWORD CopyValue(std::u16string_view value, LPWSTR buffer, DWORD bufferChars) {
  const std::size_t count = std::min<std::size_t>(value.size(), bufferChars - 1);
  value.copy(buffer, count);
  buffer[count] = u'\0';
  return static_cast<DWORD>(count);
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                          DWORD bufferChars, LPCWSTR fileName) {
  if (buffer == nullptr || bufferChars == 0) return 0;
  if (fileName == nullptr || *fileName == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    buffer[0] = u'\0';
    return 0;
  }
  const auto parsed = winsim::detail::LoadProfile(winsim::detail::ProfilePath(fileName));
  const ProfileDocument& document = parsed ? parsed->document : NoFile();
  if (section == nullptr) return CopyNameList(document.SectionNames(), buffer, bufferChars);
  if (key == nullptr) return CopyNameList(document.KeyNames(section), buffer, bufferChars);
  if (const auto value = document.Value(section, key)) return CopyValue(*value, buffer, bufferChars);
  std::u16string_view fallback = winsim::detail::WideView(defaultValue);
  while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyValue(fallback, buffer, bufferChars);
}

extern "C" UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return static_cast<UINT>(defaultValue);
  const auto parsed = winsim::detail::LoadProfile(winsim::detail::ProfilePath(fileName));
  if (!parsed) return static_cast<UINT>(defaultValue);
  const auto value = parsed->document.Value(section, key);
  if (!value) return static_cast<UINT>(defaultValue);
  // Leading digits only, as on Windows: "12abc" reads 12, "abc" reads 0;
  // "0x" starts a hexadecimal number.
  std::u16string_view text = *value;
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  std::uint32_t result = 0;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    for (const char16_t c : text.substr(2)) {
      const int digit = (c >= u'0' && c <= u'9') ? c - u'0'
                        : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                        : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                   : -1;
      if (digit < 0) break;
      result = result * 16u + static_cast<std::uint32_t>(digit);
    }
  } else {
    for (const char16_t c : text) {
      if (c < u'0' || c > u'9') break;
      result = result * 10u + static_cast<std::uint32_t>(c - u'0');
    }
  }
  return negative ? 0u - result : result;
}

extern "C" BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (fileName == nullptr || *fileName == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (section == nullptr) {
    // All null asks to flush the cache; there is none to flush.
    if (key == nullptr && value == nullptr) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::filesystem::path path = winsim::detail::ProfilePath(fileName);
  std::lock_guard lock(g_writeMutex);
  const auto read = winsim::detail::LoadProfile(path);
  const bool existed = read != nullptr;
  winsim::detail::ParsedProfile changed = read ? *read : winsim::detail::ParsedProfile{};
  ProfileDocument& document = changed.document;
  if (key == nullptr) {
    if (!document.HasSection(section)) return TRUE;
    document.DeleteSection(section);
  } else if (value == nullptr) {
    if (!document.Value(section, key)) return TRUE;
    document.DeleteKey(section, key);
  } else {
    document.SetValue(section, key, value);
  }
  bool lossy = false;
  std::string bytes = winsim::detail::EncodeProfileText({document.Serialize(), changed.encoding}, &lossy);
  if (const DWORD error = winsim::detail::WriteProfileBytes(path, bytes); error != ERROR_SUCCESS) {
    winsim::detail::Log().warn("WritePrivateProfileStringW: cannot {} {} (error {})", existed ? "update" : "create",
                               path.string(), error);
    SetLastError(error);
    return FALSE;
  }
  // A file that lost characters reads back otherwise than it was meant:
  // the next read parses what was stored.
  if (!lossy) winsim::detail::RememberProfile(path, std::move(bytes), std::move(changed));
  return TRUE;
}
