#include "VersionResource.h"

#include <array>
#include <sstream>

#include "winsim/machine.h"
#include "winsim/version_testing.h"

namespace hostrunner {

bool WriteVersionResource(const std::filesystem::path& executable, winsim::office::HostKind kind,
                          const std::string& fileVersion) {
  std::array<unsigned long, 4> parts{};
  std::string text = fileVersion;
  for (char& c : text)
    if (c == ',' || c == '.') c = ' ';
  std::istringstream in(text);
  for (unsigned long& part : parts)
    if (!(in >> part) || part > 0xFFFF) return false;
  std::string rest;
  if (in >> rest) return false;
  winsim::version::testing::VersionResource resource;
  resource.fileVersionMS = static_cast<DWORD>(parts[0] << 16 | parts[1]);
  resource.fileVersionLS = static_cast<DWORD>(parts[2] << 16 | parts[3]);
  resource.productVersionMS = resource.fileVersionMS;
  resource.productVersionLS = resource.fileVersionLS;
  const std::u16string dotted = winsim::Utf8ToUtf16(std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
                                                    std::to_string(parts[2]) + "." + std::to_string(parts[3]));
  const bool kingsoft = kind == winsim::office::HostKind::WpsWriter || kind == winsim::office::HostKind::Et;
  resource.strings = {{u"CompanyName", kingsoft ? u"Kingsoft Corporation" : u"Microsoft Corporation"},
                      {u"FileDescription", std::u16string(winsim::office::HostName(kind))},
                      {u"FileVersion", dotted},
                      {u"OriginalFilename", std::u16string(winsim::office::ExecutableName(kind))},
                      {u"ProductVersion", dotted}};
  winsim::version::testing::WriteVersionResource(executable, winsim::version::testing::BuildVersionResource(resource));
  return true;
}

}  // namespace hostrunner
