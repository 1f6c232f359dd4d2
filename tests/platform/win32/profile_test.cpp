/*
 * Exercises the private profile (INI) functions on a file of the simulated C: drive: lookup,
 * defaults, short buffers, writing, encodings and the parse cache. The cases put raw bytes on disk
 * and read them through the functions, or write through the functions and compare the bytes, so
 * both the parsing and the exact output are held. The Windows name kFile and the host path path_
 * mean the same file, which SetUp removes so that a case starts without one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "windows.h"
#include "winsim/machine.h"
#include "winsim/profile_testing.h"

namespace {

namespace fs = std::filesystem;

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist first, because writing a profile does not create it, as the last
    // case shows.
    SHCreateDirectoryExW(nullptr, u"C:\\cfg", nullptr);
    path_ = winsim::ToHostPath(std::u16string_view(kFile));
    fs::remove(path_);  // cases may also run one after another in one process
  }

  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next read. It also replaces the whole file.
  void WriteBytes(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

  std::string ReadBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* fallback = u"",
                            DWORD size = 260) {
    // The buffer is one unit longer than the size passed on and filled with '#', so a missing
    // terminator shows up as '#' at buffer[length].
    std::vector<char16_t> buffer(size + 1, u'#');
    const DWORD length = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, kFile);
    EXPECT_EQ(buffer[length], u'\0');
    return std::u16string(buffer.data(), length);
  }

  static constexpr const char16_t* kFile = u"C:\\cfg\\seal_config.ini";
  fs::path path_;
};

TEST_F(Profile, LooksUpWithoutRegardToCaseAndTrimsValues) {
  WriteBytes(
      "; settings\r\n"
      "[SealConfig]\r\n"
      "  Server Url =  https://seal.example  \r\n"
      "Quoted=\"  padded  \"\r\n"
      "Tabbed=\tvalue\t\r\n"
      "Empty=\r\n"
      "[EPS]\r\n"
      "Server Url=other\r\n");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  // Quotes are taken off but the blanks inside them stay. "Empty=" counts as found and gives an
  // empty text instead of the fallback, and the key that stands in both sections is answered from
  // the section asked for.
  const Case cases[] = {
      {u"SealConfig", u"Server Url", u"https://seal.example"},
      {u"sealconfig", u"SERVER URL", u"https://seal.example"},
      {u"SEALCONFIG", u"quoted", u"  padded  "},
      {u"SealConfig", u"Tabbed", u"value"},
      {u"SealConfig", u"Empty", u""},
      {u"eps", u"server url", u"other"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, u"fallback"), c.expected);
}

TEST_F(Profile, DefaultsApplyWhenTheKeySectionOrFileIsMissing) {
  // No file exists yet at this point, so this is the missing file case.
  EXPECT_EQ(Get(u"S", u"K", u"from default  "), u"from default");  // trailing blanks dropped
  WriteBytes("[S]\r\nK=v\r\n");
  EXPECT_EQ(Get(u"S", u"Other", u"d"), u"d");
  EXPECT_EQ(Get(u"T", u"K", u"d"), u"d");
  EXPECT_EQ(Get(u"T", u"K", nullptr), u"");
}

TEST_F(Profile, LongValuesAreCutToTheBuffer) {
  // A size counts the terminator: 260 leaves room for 259 characters, 301 takes all 300, and 1
  // holds nothing but the terminator.
  const std::string value(300, 'v');
  WriteBytes("[S]\r\nK=" + value + "\r\n");
  EXPECT_EQ(Get(u"S", u"K", u"", 260), std::u16string(259, u'v'));
  EXPECT_EQ(Get(u"S", u"K", u"", 301), std::u16string(300, u'v'));
  EXPECT_EQ(Get(u"S", u"K", u"", 1), u"");
}

TEST_F(Profile, NullSectionOrKeyListsTheNames) {
  WriteBytes("[One]\r\na=1\r\n;c=comment\r\nB=2\r\n[Two]\r\n");
  char16_t buffer[64];
  DWORD length = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 64, kFile);
  // The length is given because the text has zeros inside. Each name brings its own zero, 3 + 1 +
  // 3 + 1 = 8, and the answer leaves out the extra zero that ends the list.
  EXPECT_EQ(std::u16string(buffer, length), std::u16string(u"One\0Two\0", 8));
  EXPECT_EQ(buffer[length], u'\0');
  length = GetPrivateProfileStringW(u"one", nullptr, u"", buffer, 64, kFile);
  // The commented-out key is not listed, and "B" keeps the case it has in the file.
  EXPECT_EQ(std::u16string(buffer, length), std::u16string(u"a\0B\0", 4));
  EXPECT_EQ(buffer[length], u'\0');
  // Cut short: still two zeros at the end; the answer is the size less two.
  length = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 6, kFile);
  // "One" and its zero take units 0 to 3. With a size of 6 the last two units must be zeros, so
  // nothing of "Two" fits and the answer is 6 - 2 = 4.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(buffer[4], u'\0');
  EXPECT_EQ(buffer[5], u'\0');
}

TEST_F(Profile, IntegersReadLeadingDigits) {
  // Reading stops at the first character that is no digit, so "12abc" gives 12. "abc" gives 0 and
  // not the default 7, because the key exists; the default is for a missing key. The function
  // returns an unsigned number, so -3 needs the cast back.
  WriteBytes("[S]\r\nA=42\r\nB=12abc\r\nC=abc\r\nD=-3\r\nE=0x1F\r\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"A", 7, kFile), 42u);
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"B", 7, kFile), 12u);
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"C", 7, kFile), 0u);
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"S", u"D", 7, kFile)), -3);
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"E", 7, kFile), 31u);
  EXPECT_EQ(GetPrivateProfileIntW(u"S", u"Missing", 7, kFile), 7u);
}

TEST_F(Profile, WriteCreatesTheFileAsAnsi) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"SealConfig", u"名称", u"电子签章", kFile));
  // The bytes are GBK, two for each character, with no mark at the start; key and value are both
  // converted.
  EXPECT_EQ(ReadBytes(), "[SealConfig]\r\n\xC3\xFB\xB3\xC6=\xB5\xE7\xD7\xD3\xC7\xA9\xD5\xC2\r\n");
  EXPECT_EQ(Get(u"sealconfig", u"名称"), u"电子签章");
}

TEST_F(Profile, WriteChangesOnlyItsLine) {
  WriteBytes("; keep me\r\n[A]\r\nx = 1 ; not a comment\r\n\r\n[B]\ny=2\n");
  // The three writes cover the three places a line can go. A changed key stays where it was but is
  // written anew, losing its blanks and the text after the value. A new key follows the last key
  // of its section, before the blank line. A new section goes to the end. The other lines keep
  // their own endings, also the bare \n of [B].
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"X", u"9", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"new", u"n", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"z", u"3", kFile));
  EXPECT_EQ(ReadBytes(), "; keep me\r\n[A]\r\nx=9\r\nnew=n\r\n\r\n[B]\ny=2\n[C]\r\nz=3\r\n");
}

TEST_F(Profile, NullValueDeletesAKeyNullKeyDeletesASection) {
  WriteBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
  // The key is found without regard to case, and its whole line goes. The call after it removes
  // the section with its header and its keys, and leaves the neighbours untouched.
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"X", nullptr, kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, kFile));
  EXPECT_EQ(ReadBytes(), "[A]\r\ny=2\r\n[C]\r\nw=4\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"Missing", nullptr, nullptr, kFile));  // nothing to delete
  EXPECT_EQ(Get(u"A", u"x", u"gone"), u"gone");
}

TEST_F(Profile, Utf16FilesStayUtf16) {
  // FF FE marks UTF-16 with the low byte first, so the loop below writes each unit low byte, then
  // high byte.
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : std::u16string(u"[S]\r\nK=签章\r\n")) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteBytes(bytes);
  EXPECT_EQ(Get(u"S", u"K"), u"签章");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"章", kFile));
  const std::string after = ReadBytes();
  ASSERT_GE(after.size(), 2u);
  // Changing one value must not turn the file into ANSI; the mark has to survive the rewrite.
  EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(Get(u"S", u"K"), u"章");
}

TEST_F(Profile, Utf8FilesWithAMarkReadAsUtf8) {
  // The three mark bytes must not be taken for part of the first line, or the header [S] would not
  // be found.
  WriteBytes("\xEF\xBB\xBF[S]\r\nK=\xE7\xAD\xBE\r\n");
  EXPECT_EQ(Get(u"S", u"K"), u"签");
}

// Reads are answered from the file as parsed last; every way the file can
// change in between must show in the next read, also a rewrite of the same
// size within the file system clock's tick (its times do not change then:
// the step puts the time stamp back, as a coarse clock leaves it). The
// parse count holds the cache to its word: an unchanged file is not parsed
// again, a changed one is.
TEST_F(Profile, EveryChangeOfTheFileShowsInTheNextRead) {
  struct Step {
    const char* what;
    std::function<void()> change;
    const char16_t* expected;
    std::uint64_t parses;  // by the step's two reads
  };
  // With a text of the same length, size and time stamp both stay as they were, so a check of
  // those two alone would miss the change. The file must already exist, since its stamp is read
  // first.
  const auto sameTick = [this](const std::string& bytes) {
    const auto stamp = fs::last_write_time(path_);
    WriteBytes(bytes);
    fs::last_write_time(path_, stamp);
  };
  // The steps build on each other and must run in this order. A write through the functions costs
  // no parse, as the new content is already known, and a removed file leaves nothing to parse. The
  // lossy write costs one, because the file then holds something else than the text passed in.
  const Step steps[] = {
      {"first read", [this] { WriteBytes("[S]\r\nK=aaaa\r\n"); }, u"aaaa", 1},
      {"same size, same tick", [&] { sameTick("[S]\r\nK=bbbb\r\n"); }, u"bbbb", 1},
      {"unchanged", [] {}, u"bbbb", 0},
      {"written through the functions",
       [] { ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"cccc", kFile)); }, u"cccc", 0},
      {"changed behind the functions' back", [&] { sameTick("[S]\r\nK=dddd\r\n"); }, u"dddd", 1},
      {"removed", [this] { fs::remove(path_); }, u"gone", 0},
      {"made again", [this] { WriteBytes("[S]\r\nK=eeee\r\n"); }, u"eeee", 1},
      // GBK has no such character: the file holds '?' and reads so.
      {"written with a loss",
       [] { ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"\u0e01\u0e01", kFile)); }, u"??", 1},
  };
  for (const Step& step : steps) {
    step.change();
    // Taken after the change, so that a parse made by the write itself does not count against the
    // two reads.
    const std::uint64_t before = winsim::testing::ProfileParseCount();
    EXPECT_EQ(Get(u"S", u"K", u"gone"), step.expected) << step.what;
    // The second of the two reads. An expected count of 1 for both means that this one was
    // answered without parsing again.
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"Missing", 7, kFile), 7u) << step.what;
    EXPECT_EQ(winsim::testing::ProfileParseCount() - before, step.parses) << step.what;
  }
}

TEST_F(Profile, WriteToAMissingFolderFails) {
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"C:\\nowhere\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
