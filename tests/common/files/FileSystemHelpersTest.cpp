/*
 * Runs the file helpers against a sandbox folder on a simulated Windows machine and checks the
 * outcome with std::filesystem, so a helper's answer is compared with what is really on disk.
 * Paths go in with Windows separators, GBK bytes or drive letters, and are looked up again under
 * their host names. Within a test the steps build on each other: a folder made by one call is the
 * "already there" case of the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/files/FileHelpers.h"
#include "test_environment.h"
#include "winsim/machine.h"

namespace fs = std::filesystem;

namespace {

class FileSystemHelpersTest : public ::testing::Test {
 protected:
  // A narrow path inside this test's sandbox (plain ASCII on the host).
  static std::string InSandbox(const std::string& relative) {
    // An empty relative path yields "work/", the working folder itself with a trailing separator,
    // which several tests use as a folder that can be made or opened.
    return (winsim::testing::Sandbox() / "work").string() + "/" + relative;
  }
  static void WriteFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before a helper reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
  }
};

TEST_F(FileSystemHelpersTest, EnsureDirectoryTreeAnswersItsCodes) {
  WriteFile(InSandbox("file"), "x");
  const std::string longName(300, 'n');  // longer than a file name may be
  const struct {
    std::string path;
    int expected;
  } kCases[] = {
      {InSandbox("a\\b/c\\\\"), kDirectoryTreeOk},             // made, mixed and trailing separators
      {InSandbox("a/b/c"), kDirectoryTreeOk},                  // already there
      {InSandbox("file"), kDirectoryTreeIsFile},
      {InSandbox("file\\sub\\leaf"), kDirectoryTreePrefixIsFile},
      {InSandbox(longName + "\\leaf"), kDirectoryTreePrefixFailed},
      {InSandbox("ok\\" + longName), kDirectoryTreeLeafFailed},
      {"", kDirectoryTreeEmptyPath},
  };
  // The order counts: the first entry creates a/b/c and the second finds it there. An overlong
  // name fails as a prefix when a leaf follows it, and as the leaf when it comes last, with a
  // different code for each.
  for (const auto& entry : kCases) {
    EXPECT_EQ(EnsureDirectoryTree(entry.path.c_str()), entry.expected) << entry.path;
  }
  bool isDirectory = false;
  EXPECT_TRUE(IsDirectory(InSandbox("a/b/c"), isDirectory));
  EXPECT_TRUE(isDirectory);
  // Checked apart from the table because its paths are std::string, which cannot stand for a null
  // pointer.
  EXPECT_EQ(EnsureDirectoryTree(nullptr), kDirectoryTreeNullPath);
}

TEST_F(FileSystemHelpersTest, EnsureDirectoryTreeRefusesLongPathsWithoutTouchingTheDisk) {
  const std::string path = InSandbox("deep\\" + std::string(1040, 'x'));
  // Cut to exactly 1040 characters, which is already refused. The next call passes the longer text
  // with a length of 1040, so the given length is judged by the same limit.
  const std::string exact = path.substr(0, 1040);
  EXPECT_EQ(EnsureDirectoryTree(exact.c_str()), kDirectoryTreeTooLong);
  EXPECT_EQ(EnsureDirectoryTree(path.c_str(), 1040), kDirectoryTreeTooLong);
  // The missing "deep" folder shows that the length is checked before the first prefix is created.
  EXPECT_FALSE(fs::exists(InSandbox("deep")));
}

TEST_F(FileSystemHelpersTest, EnsureDirectoryTreeHonoursAGivenLength) {
  const std::string path = InSandbox("first\\second");
  // Taking off the 7 characters of "\second" ends the length right after "first". The text itself
  // runs on past that point, so the helper must go by the count and not by the terminating zero.
  const int firstOnly = static_cast<int>(path.size() - std::string("\\second").size());
  EXPECT_EQ(EnsureDirectoryTree(path.c_str(), firstOnly), kDirectoryTreeOk);
  EXPECT_TRUE(fs::is_directory(InSandbox("first")));
  EXPECT_FALSE(fs::exists(InSandbox("first/second")));
}

TEST_F(FileSystemHelpersTest, GbkPathsReachTheirUnicodeNames) {
  // "乗" is 0x81 0x5C in GBK: its second byte must not split the name.
  const std::string gbk = InSandbox("\xB5\xE7\xD7\xD3\\\x81\x5C\\log");
  EXPECT_EQ(EnsureDirectoryTree(gbk.c_str()), kDirectoryTreeOk);
  const fs::path expected = winsim::ToHostPath(std::string_view(gbk));
  EXPECT_TRUE(fs::is_directory(expected)) << expected;
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(InSandbox("")) / "电子"), fs::directory_iterator()), 1);

  std::string folder, name;
  // The last byte has the value of a backslash but is the second half of a character. The split
  // therefore falls on the real separator at index 2, and the name keeps both bytes.
  ASSERT_TRUE(SplitPath("C:\\\x81\x5C", folder, name, false));
  EXPECT_EQ(folder, "C:");
  EXPECT_EQ(name, "\x81\x5C");
  std::string trailing = "C:\\\x81\x5C";
  // Although the text ends in byte 0x5C, that is no separator, so one is still added.
  EnsureTrailingSeparator(trailing, true);
  EXPECT_EQ(trailing, "C:\\\x81\x5C\\");
  std::string slashes = "a\\\x81\x5C";
  ToForwardSlashes(slashes);
  EXPECT_EQ(slashes, "a/\x81\x5C");
}

TEST_F(FileSystemHelpersTest, DriveLettersReachTheSimulatedMachine) {
  EXPECT_EQ(EnsureDirectoryTree("C:\\Users\\Seal\\AppData\\Local\\Temp\\WL_ESeal\\Log"), kDirectoryTreeOk);
  EXPECT_TRUE(fs::is_directory(winsim::MachineRoot() / "drive_c/Users/Seal/AppData/Local/Temp/WL_ESeal/Log"));
}

TEST_F(FileSystemHelpersTest, MakeDirectoryMakesOneLevel) {
  // Has to come first: MakeDirectory creates one level only, so "one" needs its parent to be
  // there.
  EXPECT_EQ(MakeDirectory(InSandbox("")), kMakeDirectoryOk);  // "work/" itself
  EXPECT_EQ(MakeDirectory(InSandbox("one")), kMakeDirectoryOk);
  EXPECT_EQ(MakeDirectory(InSandbox("one")), kMakeDirectoryOk);  // already there
  EXPECT_EQ(MakeDirectory(InSandbox("missing/two")), kMakeDirectoryFailed);
  WriteFile(InSandbox("plain"), "x");
  EXPECT_EQ(MakeDirectory(InSandbox("plain")), kMakeDirectoryFailed);  // a file is not a folder
}

TEST_F(FileSystemHelpersTest, IsDirectoryAndFileExistTellWhatIsThere) {
  WriteFile(InSandbox("dir/file.txt"), "x");
  // Starts as true so that the false expected below must have been written by the helper.
  bool isDirectory = true;
  EXPECT_TRUE(IsDirectory(InSandbox("dir/file.txt"), isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(IsDirectory(InSandbox("dir"), isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(IsDirectory(InSandbox("nothing"), isDirectory));
  EXPECT_TRUE(FileExists(InSandbox("dir\\file.txt")));
  // FileExists answers for folders too; only IsDirectory tells the two apart.
  EXPECT_TRUE(FileExists(InSandbox("dir")));
  EXPECT_FALSE(FileExists(InSandbox("nothing")));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FileSystemHelpersTest, RenameAndDeleteFiles) {
  WriteFile(InSandbox("log/RudeZed_01.log"), "line");
  EXPECT_EQ(RenameFile(InSandbox("log\\RudeZed_01.log"), InSandbox("log\\RudeZed_02.log")), 0);
  EXPECT_TRUE(fs::exists(InSandbox("log/RudeZed_02.log")));
  // RenameFile reports 0 or -1, while DeleteFileIfPresent reports a bool and counts a file already
  // gone as success.
  EXPECT_EQ(RenameFile(InSandbox("log\\missing"), InSandbox("log\\other")), -1);
  EXPECT_TRUE(DeleteFileIfPresent(InSandbox("log\\RudeZed_02.log")));
  EXPECT_FALSE(fs::exists(InSandbox("log/RudeZed_02.log")));
  EXPECT_TRUE(DeleteFileIfPresent(InSandbox("log\\RudeZed_02.log")));  // already gone
  EXPECT_FALSE(DeleteFileIfPresent(InSandbox("log")));                 // a folder is not deleted
}

TEST_F(FileSystemHelpersTest, ReadWholeFileEndsTheContentWithAZero) {
  // The length is given because construction from a plain literal would stop at the inner zero and
  // keep only "pwd".
  const std::string content("pwd\0data", 8);
  WriteFile(InSandbox("pwd.dat"), content);
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  ASSERT_TRUE(ReadWholeFile(InSandbox("pwd.dat"), bytes, size));
  EXPECT_EQ(size, 8u);
  // Reads 9 bytes, one past the reported size of 8: the closing zero is in the buffer but not
  // counted. An empty file therefore still yields one readable byte.
  EXPECT_EQ(std::string(bytes.get(), 9), content + '\0');

  WriteFile(InSandbox("empty"), "");
  ASSERT_TRUE(ReadWholeFile(InSandbox("empty"), bytes, size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(bytes[0], '\0');

  EXPECT_FALSE(ReadWholeFile(InSandbox("missing"), bytes, size));
  EXPECT_FALSE(ReadWholeFile(InSandbox(""), bytes, size));  // a folder
}

TEST_F(FileSystemHelpersTest, CreateDirectoryIfMissingTakesWidePaths) {
  const std::u16string path = winsim::Utf8ToUtf16(InSandbox("缓存"));
  fs::create_directories(InSandbox(""));
  EXPECT_TRUE(CreateDirectoryIfMissing(path));
  EXPECT_TRUE(fs::is_directory(InSandbox("缓存")));
  EXPECT_TRUE(CreateDirectoryIfMissing(path));
  EXPECT_FALSE(CreateDirectoryIfMissing(path + u"/a/b"));  // one level only
  EXPECT_FALSE(CreateDirectoryIfMissing(u""));
}

TEST_F(FileSystemHelpersTest, ModuleFilePathIsTheProgramsForTheNullModule) {
  const std::string path = GetModuleFilePath(nullptr);
  // Tied to the name of the test program, so renaming the build target means changing this text.
  EXPECT_EQ(fs::path(path).filename(), "test_common_files");
}

}  // namespace
