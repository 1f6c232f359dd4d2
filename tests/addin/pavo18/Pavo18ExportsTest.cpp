// The built PAVO18.ocx as another module sees it: exactly the COM server's
// five entries and the logging module's two, with their C++ signatures,
// writing the module's log, and the module's resources.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <windows.h>
#include <win32/resources.h>
#include <winsim/machine.h>

#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

using LogInitEntry = void (*)(std::string, std::string, bool, unsigned int, int, int);
using WritelogEntry = void (*)(std::string);

constexpr const char* kLogInitSymbol = "_Z8log_initNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_bjii";
constexpr const char* kWritelogSymbol = "_Z8WritelogNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The module's defined dynamic symbols, as the loader sees them.
std::set<std::string> DefinedDynamicSymbols(const std::string& module) {
  std::set<std::string> symbols;
  const std::string command = "nm -D --defined-only '" + module + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) symbols.insert(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(Pavo18Module, ExportsExactlyTheServerAndLoggingEntriesAndTheResourceTable) {
  EXPECT_EQ(fs::path(PAVO18_MODULE_PATH).filename(), "PAVO18.ocx");
  // The resource table is how the resource functions find the module's
  // resources; it is data, not an entry.
  const std::set<std::string> expected{kLogInitSymbol,       kWritelogSymbol,      "winsim_resource_table",
                                       "DllGetClassObject",  "DllCanUnloadNow",    "DllRegisterServer",
                                       "DllUnregisterServer", "DllInstall"};
  EXPECT_EQ(DefinedDynamicSymbols(PAVO18_MODULE_PATH), expected);
}

TEST(Pavo18Module, EntriesCalledFromOutsideWriteTheLog) {
  void* module = dlopen(PAVO18_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto logInit = reinterpret_cast<LogInitEntry>(dlsym(module, kLogInitSymbol));
  auto writelog = reinterpret_cast<WritelogEntry>(dlsym(module, kWritelogSymbol));
  ASSERT_NE(logInit, nullptr);
  ASSERT_NE(writelog, nullptr);

  const fs::path installFolder = winsim::testing::Sandbox() / "Vantrel";
  logInit(installFolder.string() + "\\", "OfficeDeviceLog", true, 10, 2, 1);
  logInit((winsim::testing::Sandbox() / "elsewhere").string() + "\\", "Other", true, 10, 2, 1);
  writelog("device list changed {0} %s");
  writelog(std::string(3000, 'k'));

  const std::string content = ReadFile(installFolder / "log" / "OfficeDeviceLog_01.log");
  const std::string stamp = R"(<\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},)";
  const std::size_t firstEnd = content.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << content;
  EXPECT_TRUE(std::regex_match(content.substr(0, firstEnd + 1),
                               std::regex(stamp + R"(         RudeZed,0011>Error: device list changed \{0\} %s\n)")))
      << content;
  const std::string second = content.substr(firstEnd + 1);
  ASSERT_EQ(second.size(), 2047u);  // cut to 2046 bytes, then the line feed
  EXPECT_TRUE(std::regex_match(second.substr(0, 50), std::regex(stamp + "         RudeZed,0011>Error: ")));
  EXPECT_EQ(second.substr(50), std::string(1996, 'k') + "\n");
  EXPECT_FALSE(fs::exists(winsim::testing::Sandbox() / "elsewhere"));
  // The module stays loaded, as in a host: its log lives until the process ends.
}

}  // namespace

// The progress window's two pictures travel inside the module as "PNG"
// resources 324 and 325.
TEST(Pavo18Module, CarriesTheProgressPicturesAsPngResources) {
  HMODULE module = LoadLibraryExW(winsim::Utf8ToUtf16(PAVO18_MODULE_PATH).c_str(), nullptr, 0);
  ASSERT_NE(module, nullptr);
  for (const WORD id : {WORD{324}, WORD{325}}) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNG");
    ASSERT_NE(resource, nullptr) << id;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(bytes, nullptr) << id;
    ASSERT_GT(SizeofResource(module, resource), 8u) << id;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 8), std::string("\x89PNG\r\n\x1a\n", 8)) << id;
  }
  FreeLibrary(module);
}
