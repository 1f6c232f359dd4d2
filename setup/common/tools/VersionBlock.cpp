// setup_versionblock: writes the version block of a setup program beside its
// file ("<file>.version", where the platform's version functions find it):
//   setup_versionblock installer|uninstaller <program file>
// ELF programs carry no resources, so the build writes the block after linking.
#include <cstdio>
#include <cstring>
#include <string>

#include "winsim/version_testing.h"

namespace {

constexpr DWORD kVersionMS = (1u << 16) | 0u;  // 1.0
constexpr DWORD kVersionLS = (0u << 16) | 2u;  // .0.2

winsim::version::testing::VersionResource Block(const std::u16string& description, const std::u16string& fileName) {
  winsim::version::testing::VersionResource resource;
  resource.fileVersionMS = resource.productVersionMS = kVersionMS;
  resource.fileVersionLS = resource.productVersionLS = kVersionLS;
  resource.translations = {{0x0804, 1200}};  // Chinese (PRC), Unicode
  resource.strings = {{u"FileDescription", description}, {u"FileVersion", u"1.0.0.2"},
                      {u"InternalName", fileName},       {u"OriginalFilename", fileName},
                      {u"ProductName", description},     {u"ProductVersion", u"1.0.0.2"}};
  return resource;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: setup_versionblock installer|uninstaller <program file>\n");
    return 2;
  }
  winsim::version::testing::VersionResource resource;
  if (std::strcmp(argv[1], "installer") == 0) {
    resource = Block(u"安装程序", u"VantrelInstall.exe");
  } else if (std::strcmp(argv[1], "uninstaller") == 0) {
    resource = Block(u"卸载程序", u"CorvaneUnInstall.exe");
  } else {
    std::fprintf(stderr, "unknown program kind %s\n", argv[1]);
    return 2;
  }
  winsim::version::testing::WriteVersionResource(argv[2], winsim::version::testing::BuildVersionResource(resource));
  return 0;
}
