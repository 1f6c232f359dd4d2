/*
 * Checks how Windows paths turn into host paths under the machine root and back, and that the temp
 * path and the current directory are answered in matching terms. A drive letter becomes a drive_x
 * folder below MachineRoot, while a path without a drive is not placed under the root. The root
 * and the current directory belong to the whole process, so the cases that change them save the
 * old value and put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_environment.h"
#include "windows.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace {

namespace fs = std::filesystem;

TEST(MachinePaths, RootComesFromWinsimRoot) {
  EXPECT_EQ(winsim::MachineRoot(), winsim::testing::Sandbox() / "machine");
  const fs::path original = winsim::MachineRoot();
  // Nothing here creates this folder, so finding it afterwards shows that SetMachineRoot makes it.
  const fs::path other = winsim::testing::Sandbox() / "other-machine";
  winsim::testing::SetMachineRoot(other);
  EXPECT_EQ(winsim::MachineRoot(), other);
  EXPECT_TRUE(fs::is_directory(other));
  winsim::testing::SetMachineRoot(original);
}

TEST(MachinePaths, DriveLettersMapIntoTheMachineAndBack) {
  const fs::path root = winsim::MachineRoot();
  struct Case {
    const char16_t* windows;
    fs::path host;
  };
  // The rows cover either kind of slash, a letter in either case, a second drive, a bare drive
  // root, and absolute and relative paths without a drive.
  const Case cases[] = {
      {u"C:\\Program Files\\Vantrel\\PAVO18.ocx", root / "drive_c/Program Files/Vantrel/PAVO18.ocx"},
      {u"c:/Users/a.txt", root / "drive_c/Users/a.txt"},
      {u"E:\\key\\乗.dat", root / "drive_e/key/乗.dat"},
      {u"C:\\", root / "drive_c"},
      {u"/usr/lib/x.so", "/usr/lib/x.so"},
      {u"relative\\file.txt", "relative/file.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(winsim::ToHostPath(std::u16string_view(c.windows)), c.host);
  EXPECT_EQ(winsim::FromHostPath(root / "drive_c/Program Files/Vantrel/PAVO18.ocx"),
            u"C:\\Program Files\\Vantrel\\PAVO18.ocx");
  // A drive root comes back with its backslash, since "E:" alone would mean the current directory
  // on that drive.
  EXPECT_EQ(winsim::FromHostPath(root / "drive_e"), u"E:\\");
  EXPECT_EQ(winsim::FromHostPath("/usr/lib/x.so"), u"/usr/lib/x.so");
}

TEST(MachinePaths, GbkPathsConvertBeforeSeparatorsAreSplit) {
  // 0x81 0x5C is "乗": its second byte must not become a separator.
  EXPECT_EQ(winsim::ToHostPath(std::string_view("C:\\\x81\x5C\\a.txt")),
            winsim::MachineRoot() / "drive_c/乗/a.txt");
}

TEST(MachinePaths, TempPathIsTmpdirWithATrailingSeparator) {
  char16_t buffer[MAX_PATH];
  // On success the length leaves out the terminator; when the buffer is too small the answer
  // counts it, hence the + 1 below.
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  const std::u16string expected = winsim::Utf8ToUtf16((winsim::testing::Sandbox() / "tmp").string()) + u"/";
  EXPECT_EQ(std::u16string(buffer, length), expected);
  EXPECT_EQ(GetTempPathW(2, buffer), expected.size() + 1);  // too small: the size needed
}

TEST(MachinePaths, CurrentDirectoryRoundTrips) {
  const fs::path folder = winsim::MachineRoot() / "drive_c/work";
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\work"));
  char16_t buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer, length), u"C:\\work");
  // Put back before the failing call, so the process does not stay in the work folder.
  fs::current_path(before);
  SetLastError(0);
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
