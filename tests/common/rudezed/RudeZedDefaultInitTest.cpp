// Writelog before any log_init sets the log up beside the executable, named
// after it. The executable's own folder is the build's, so the test runs a
// copy of itself from its sandbox.
#include <cstdlib>

#include "RudeZedTestSupport.h"
#include "common/rudezed/RudeZed.h"

namespace rudezed_test {
namespace {

TEST(RudeZedDefaultInitChild, DISABLED_WritelogBeforeInit) {
  rudezed::ResetProcessLogForTesting();
  Writelog("before init");
  Writelog("after the default set-up");
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(RudeZedDefaultInit, WritelogBeforeInitLogsBesideTheExecutableUnderItsName) {
  const fs::path bin = winsim::testing::Sandbox() / "default-init" / "Program Folder";
  fs::remove_all(bin);
  fs::create_directories(bin);
  const fs::path exe = bin / "DeviceProbe.exe";
  fs::copy_file(fs::read_symlink("/proc/self/exe"), exe, fs::copy_options::overwrite_existing);

  const fs::path err = bin / "stderr.txt";
  const std::string command = Quoted(exe) +
                              " --gtest_filter=RudeZedDefaultInitChild.DISABLED_WritelogBeforeInit"
                              " --gtest_also_run_disabled_tests > /dev/null 2> " +
                              Quoted(err);
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(err);

  const auto lines = ReadLines(bin / "log" / "DeviceProbe_01.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("         RudeZed,0011>Error: before init"));
  EXPECT_TRUE(lines[1].ends_with(">Error: after the default set-up"));
  const std::string warning = ReadFile(err);
  EXPECT_EQ(warning.find("You should call log_init() first\n"), 0u) << warning;
  EXPECT_EQ(warning.find("You should call log_init() first", 1), std::string::npos) << "warned once only";
}

}  // namespace
}  // namespace rudezed_test
