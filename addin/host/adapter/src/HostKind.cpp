#include <algorithm>

#include "host/adapter/HostIdentity.h"
#include "win32/module.h"

namespace host_adapter {

OfficeHostKind HostKindOfExecutablePath(std::u16string_view path) {
  std::u16string lower(path);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  static constexpr struct {
    std::u16string_view name;
    OfficeHostKind kind;
  } kHosts[] = {{u"word.exe", kHostWord}, {u"excel.exe", kHostExcel}, {u"wps.exe", kHostWPS}, {u"et.exe", kHostET}};
  for (const auto& host : kHosts) {
    const std::size_t at = lower.find(host.name);
    if (at != std::u16string::npos && at > 0) return host.kind;
  }
  return kHostNone;
}

std::u16string ExecutablePath() {
  WCHAR buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::u16string(buffer, std::min<DWORD>(length, MAX_PATH));
}

std::string HostDisplayName(std::int32_t kind) {
  switch (kind) {
    case kHostWord:
      return "Microsoft Word";
    case kHostExcel:
      return "Microsoft Excel";
    case kHostWPS:
      return "Kingsoft WPS";
    case kHostET:
      return "Kingsoft ET";
    default:
      return {};
  }
}

}  // namespace host_adapter
