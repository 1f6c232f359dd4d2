// A process that carries the logging module itself (as the add-in does) and
// loads Tellwire.dll has two logs: each module's lines go to its own.
#include <dlfcn.h>
#include <common/rudezed/RudeZed.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_environment.h"

namespace {

// Shows that the logging functions of this process and those inside Tellwire.dll keep separate
// state. The test looks up the library's copies by symbol name, gives each copy its own folder and
// file name, writes one line through each and reads both files back. Each line must be in its own
// file and absent from the other.
std::string ReadLog(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TwoLogsTest, TellwireKeepsItsOwnLoggingModule) {
  using LogInit = void (*)(std::string, std::string, bool, unsigned int, int, int);
  using WriteLog = void (*)(std::string);
  // With RTLD_NOLOAD this only finds a library already in the process and loads nothing, so null
  // means it was not there. The handle still counts as a reference, which dlclose gives back.
  void* module = dlopen("Tellwire.dll", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr) << dlerror();
  // The mangled name spells out the parameter list (its tail "bjii" is bool, unsigned int, int,
  // int). It must agree with LogInit, because the cast itself checks nothing.
  auto tellwireInit = reinterpret_cast<LogInit>(
      dlsym(module, "_Z8log_initNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES4_bjii"));
  auto tellwireWrite =
      reinterpret_cast<WriteLog>(dlsym(module, "_Z8WritelogNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
  ASSERT_NE(tellwireInit, nullptr);
  ASSERT_NE(tellwireWrite, nullptr);
  // Equal addresses would mean that the dynamic linker had bound both names to one definition, and
  // the test would compare a log with itself.
  ASSERT_NE(reinterpret_cast<void*>(tellwireWrite), reinterpret_cast<void*>(&Writelog));

  const std::filesystem::path own = winsim::testing::Sandbox() / "own";
  const std::filesystem::path theirs = winsim::testing::Sandbox() / "tellwire";
  log_init(own.string() + "/", "host", true, 10, 2, 1);
  tellwireInit(theirs.string() + "/", "client", true, 10, 2, 1);
  Writelog("line of the host");
  tellwireWrite("line of tellwire");

  const std::string hostLog = ReadLog(own / "log" / "host_01.log");
  const std::string clientLog = ReadLog(theirs / "log" / "client_01.log");
  EXPECT_NE(hostLog.find("line of the host"), std::string::npos);
  EXPECT_EQ(hostLog.find("line of tellwire"), std::string::npos);
  EXPECT_NE(clientLog.find("line of tellwire"), std::string::npos);
  EXPECT_EQ(clientLog.find("line of the host"), std::string::npos);
  dlclose(module);
}

}  // namespace
