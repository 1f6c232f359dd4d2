#include <cstdio>

#include <foundation/codec/FileVersion.h>
#include <foundation/text/StringUtility.h>

#include "host/adapter/HostIdentity.h"
#include "host/adapter/WideFormat.h"
#include "objbase.h"

namespace host_adapter {

std::string FormatGuidText(const GUID& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

std::string NewGuidText() {
  GUID guid{};
  if (CoCreateGuid(&guid) < 0) return {};
  return FormatGuidText(guid);
}

std::string FormatHostVersionText(std::u16string_view applicationVersion, const VS_FIXEDFILEINFO& info) {
  const auto high = [](DWORD value) { return static_cast<std::int32_t>(value >> 16); };
  const auto low = [](DWORD value) { return static_cast<std::int32_t>(value & 0xFFFF); };
  const std::u16string text =
      FormatWide(u"%s %d.%d.%d", {applicationVersion, high(info.dwFileVersionMS), high(info.dwFileVersionLS),
                                  low(info.dwFileVersionLS)});
  return GetStringUtility().WideToMultiByte(CP_ACP, text);
}

VS_FIXEDFILEINFO ReadExecutableFileInfo() {
  const std::u16string path = ExecutablePath();
  CGetFileVersion version;
  version.Open(path.c_str());
  return version.GetFixedFileInfo();
}

}  // namespace host_adapter
