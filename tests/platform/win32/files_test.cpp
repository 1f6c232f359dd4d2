/*
 * Exercises the Win32 file calls against real files on the host, checking results, last-error
 * codes and what is left on disk. The fixture gives each test a fresh C:\data and reaches it
 * through the host file system, so files are prepared and read back without the calls being
 * tested. Most checks follow one path: prepare a file, make the call, then read GetLastError
 * before another call can change it. Where a failure is expected, the last error is often reset
 * first so that a stale code cannot pass for the right one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "windows.h"
#include "winsim/machine.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Host(u"C:\\data"));  // cases may also run one after another in one process
    // An ASSERT rather than an EXPECT, because a failure here stops the test body from running
    // without its folder.
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\data", nullptr), ERROR_SUCCESS);
  }

  // Translates a Windows path to the place where the simulation keeps it, so that std::filesystem
  // and streams can act on the same file.
  static fs::path Host(const char16_t* path) { return winsim::ToHostPath(std::u16string_view(path)); }

  // The stream is a temporary that is closed at the end of the statement, so the content is on
  // disk before the next call looks at it. Binary mode keeps the byte count exact.
  static void Write(const char16_t* path, const std::string& content) {
    std::ofstream(Host(path), std::ios::binary) << content;
  }

  // Gives an empty string both for an empty file and for one that cannot be opened, so it cannot
  // serve as a test for existence.
  static std::string Read(const char16_t* path) {
    std::ifstream in(Host(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(Files, ShCreateDirectoryExAnswersTheSystemCodes) {
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\data\\a\\b\\c", nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(Host(u"C:\\data\\a\\b\\c")));
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\data\\a\\b\\c", nullptr), ERROR_ALREADY_EXISTS);
  Write(u"C:\\data\\file", "x");
  // A file in the way gives a different code from an existing folder, whether it is the last part
  // of the path or, as in the next check, a parent of it.
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\data\\file", nullptr), ERROR_FILE_EXISTS);
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, u"C:\\data\\file\\below", nullptr), ERROR_FILE_EXISTS);
}

TEST_F(Files, CreateAndRemoveDirectory) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\data\\one", nullptr));
  SetLastError(0);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\data\\one", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // CreateDirectoryW makes just the last folder, so a missing parent is an error here, while
  // SHCreateDirectoryExW above creates the whole chain.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\data\\missing\\two", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  Write(u"C:\\data\\one\\f", "x");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\data\\one"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(DeleteFileW(u"C:\\data\\one\\f"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\data\\one"));
}

TEST_F(Files, CopyHonoursFailIfExistsAndKeepsTheWriteTime) {
  Write(u"C:\\data\\src.txt", "source");
  Write(u"C:\\data\\dst.txt", "old");
  SetLastError(0);
  EXPECT_FALSE(CopyFileW(u"C:\\data\\src.txt", u"C:\\data\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // A refused copy must leave the target untouched; an implementation that truncates before
  // checking would fail here.
  EXPECT_EQ(Read(u"C:\\data\\dst.txt"), "old");
  EXPECT_TRUE(CopyFileW(u"C:\\data\\src.txt", u"C:\\data\\dst.txt", FALSE));
  EXPECT_EQ(Read(u"C:\\data\\dst.txt"), "source");
  WIN32_FILE_ATTRIBUTE_DATA source{}, copy{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\data\\src.txt", GetFileExInfoStandard, &source));
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\data\\dst.txt", GetFileExInfoStandard, &copy));
  // The copy takes over the source's write time instead of the time of copying. The comparison is
  // exact, to the 100-nanosecond unit of FILETIME.
  EXPECT_EQ(CompareFileTime(&source.ftLastWriteTime, &copy.ftLastWriteTime), 0);
  EXPECT_FALSE(CopyFileW(u"C:\\data\\nothing", u"C:\\data\\x", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, MoveReplacesOnlyWhenAsked) {
  Write(u"C:\\data\\a", "A");
  Write(u"C:\\data\\b", "B");
  SetLastError(0);
  EXPECT_FALSE(MoveFileExW(u"C:\\data\\a", u"C:\\data\\b", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(u"C:\\data\\a", u"C:\\data\\b", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read(u"C:\\data\\b"), "A");
  // Shows that the move left nothing behind under the old name, which a plain copy would.
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\a"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(MoveFileW(u"C:\\data\\b", u"C:\\data\\c"));
  EXPECT_EQ(Read(u"C:\\data\\c"), "A");
}

TEST_F(Files, DeleteRefusesFoldersAndReadOnlyFiles) {
  Write(u"C:\\data\\ro", "x");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\ro", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\ro"), FILE_ATTRIBUTE_READONLY);
  SetLastError(0);
  EXPECT_FALSE(DeleteFileW(u"C:\\data\\ro"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Setting NORMAL clears the read-only flag, and only then does the delete below succeed.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\ro", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\ro"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"C:\\data\\ro"));
  EXPECT_FALSE(DeleteFileW(u"C:\\data"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Two kinds of missing: here the folder exists and the file does not, which gives
  // FILE_NOT_FOUND. With the folder itself missing, as in the next call, the code is
  // PATH_NOT_FOUND.
  EXPECT_FALSE(DeleteFileW(u"C:\\data\\ro"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(u"C:\\nowhere\\ro"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The second byte of this character in GBK is 0x5C, the same as a backslash. The narrow path must
// be decoded before it is split at separators, or the name would break in two after 0x81.
TEST_F(Files, AnsiPathsAreGbk) {
  Write(u"C:\\data\\乗.txt", "x");
  EXPECT_EQ(GetFileAttributesA("C:\\data\\\x81\x5C.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileA("C:\\data\\\x81\x5C.txt"));
}

TEST_F(Files, AttributesCarryTimesAndSize) {
  Write(u"C:\\data\\sized", std::string(1234, 'z'));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\data\\sized", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 1234u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // Joins the two halves into one count of 100-nanosecond units. The high half is widened before
  // the shift, since shifting a 32-bit value by 32 is undefined.
  const auto value = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  EXPECT_LE(value(data.ftLastWriteTime), value(now));
  // One second is 10,000,000 units, so 600 of them accept a write time up to ten minutes old. This
  // catches a wrong epoch or unit without depending on the speed of the machine.
  EXPECT_GT(value(data.ftLastWriteTime), value(now) - 600ull * 10'000'000ull);
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\data", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  SetLastError(0);
  EXPECT_FALSE(GetFileAttributesExW(u"C:\\data\\none", GetFileExInfoStandard, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, HandleReadWriteSeekSizeAndTimes) {
  HANDLE file = CreateFileW(u"C:\\data\\h.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  // Starts at a value other than zero so that the check below proves GetFileSize wrote the high
  // half.
  DWORD high = 9;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  // Asks for 16 bytes with 5 left after offset 6 of 11. A short read is a success, and `done`
  // alone tells how much of the buffer is valid.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);  // end of file is success with no bytes
  // Five back from the end at 11 is offset 6.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  SetLastError(0);
  // From offset 6, moving by -100 would land at -94, before the start of the file.
  // INVALID_SET_FILE_POINTER can also be the low half of a valid offset, so the last error is what
  // settles that the seek failed.
  EXPECT_EQ(SetFilePointer(file, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

  // 2001-01-01 00:00:00 UTC.
  const ULONGLONG stamp = 126227808000000000ull;
  const FILETIME written{static_cast<DWORD>(stamp & 0xFFFFFFFF), static_cast<DWORD>(stamp >> 32)};
  // The null creation and access times mean that those two are not to be changed; GetFileTime
  // below likewise skips what it is given null for.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  FILETIME read{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &read));
  EXPECT_EQ(CompareFileTime(&read, &written), 0);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Runs each disposition with and without an existing file. CREATE_ALWAYS and OPEN_ALWAYS on an
// existing file succeed and still report ERROR_ALREADY_EXISTS, so the error alone does not tell
// whether the open failed.
TEST_F(Files, CreateDispositionsFollowTheSystem) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS},         {CREATE_NEW, true, false, ERROR_FILE_EXISTS},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS},      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND}, {OPEN_EXISTING, true, true, ERROR_SUCCESS},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS},        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND}, {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // Removes what the case before left; the result is ignored because there may be no file.
    DeleteFileW(u"C:\\data\\d");
    if (c.exists) Write(u"C:\\data\\d", "content");
    // A value that no case expects, so a successful open has to set the last error itself, to zero
    // where the table says ERROR_SUCCESS.
    SetLastError(12345);
    const HANDLE file = CreateFileW(u"C:\\data\\d", GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " exists=" << c.exists;
    EXPECT_EQ(GetLastError(), c.error) << c.disposition << " exists=" << c.exists;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  const HANDLE missingFolder =
      CreateFileW(u"C:\\nowhere\\d", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(missingFolder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Collects the names a pattern matches, in the order the search gives them. When the search cannot
// start, the list is empty and there is no handle to close.
std::vector<std::u16string> FindAll(const char16_t* pattern) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data{};
  const HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  // Checked before FindClose, which could change the last error. It tells a search that ran to its
  // end from one that broke off.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return names;
}

TEST_F(Files, FindMatchesPatternsInNameOrder) {
  SHCreateDirectoryExW(nullptr, u"C:\\data\\find\\Sub", nullptr);
  for (const char16_t* name : {u"C:\\data\\find\\b.INI", u"C:\\data\\find\\a.ini", u"C:\\data\\find\\c.txt",
                               u"C:\\data\\find\\noext"})
    Write(name, "x");
  using Names = std::vector<std::u16string>;
  // The order ignores case: "Sub" comes after "noext", where a plain comparison of code units
  // would put the capital S before "a.ini".
  EXPECT_EQ(FindAll(u"C:\\data\\find\\*"), (Names{u".", u"..", u"a.ini", u"b.INI", u"c.txt", u"noext", u"Sub"}));
  EXPECT_EQ(FindAll(u"C:\\data\\find\\*.ini"), (Names{u"a.ini", u"b.INI"}));
  EXPECT_EQ(FindAll(u"C:\\data\\find\\?.txt"), (Names{u"c.txt"}));
  // Matching ignores case too, but the name comes back as it is stored on disk, not as the pattern
  // spells it.
  EXPECT_EQ(FindAll(u"C:\\data\\find\\A.INI"), (Names{u"a.ini"}));

  WIN32_FIND_DATAW data{};
  const HANDLE sub = FindFirstFileW(u"C:\\data\\find\\sub", &data);
  ASSERT_NE(sub, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(sub);

  SetLastError(0);
  // An existing folder without a match gives FILE_NOT_FOUND; a missing folder, as below, gives
  // PATH_NOT_FOUND.
  EXPECT_EQ(FindFirstFileW(u"C:\\data\\find\\*.none", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileW(u"C:\\data\\nowhere\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
