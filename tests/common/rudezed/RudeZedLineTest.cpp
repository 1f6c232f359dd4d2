// What one Writelog line looks like and where it goes.
#include <regex>

#include "RudeZedTestSupport.h"
#include "common/rudezed/HLogFile.h"
#include "common/rudezed/RudeZed.h"
#include "winsim/machine.h"

namespace rudezed_test {
namespace {

// The parts add up to 21 bytes of stamp, 16 of source field, 6 for ",0011>" and 7 for "Error: ",
// 50 in all. The length cases below build on this sum, so a change to the line layout has to
// change it too.
constexpr std::size_t kWritelogPrefix = 50;  // "<date time," + 16 + ",0011>" + "Error: "

using WritelogLineTest = LogFolderTest;

TEST_F(WritelogLineTest, LineHasStampSourceLineNumberLevelAndText) {
  log_init(Folder(), "OfficeDeviceLog", true, 10, 2, 1);
  // The braces and percent signs must come out unchanged. A log that used the text as a format
  // string would alter them or read arguments that were never passed.
  Writelog("device arrived: {0} %s %n");

  const std::string content = ReadFile(First("OfficeDeviceLog"));
  // regex_match has to cover the whole file, so this also proves that one call leaves a single
  // line, ended by one line feed. "RudeZed" has 7 characters, hence the 9 spaces that fill the
  // 16-wide source field.
  static const std::regex line(
      R"(<\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},         RudeZed,0011>Error: device arrived: \{0\} %s %n\n)");
  EXPECT_TRUE(std::regex_match(content, line)) << content;
}

TEST_F(WritelogLineTest, StampIsTheLocalTimeOfTheClock) {
  log_init(Folder(), "clock", true, 10, 2, 1);
  // The clock belongs to the process log, which exists only once log_init has run. Swapping these
  // two calls would fail the null check in UseFakeClock. The expected stamp goes through
  // localtime_r as well, so the test holds in whatever time zone it runs.
  UseFakeClock();
  g_now = 1718000000;
  Writelog("a");
  EXPECT_EQ(ReadFile(First("clock")), ExpectedStamp(1718000000) + "         RudeZed,0011>Error: a\n");
}

TEST_F(WritelogLineTest, LinesAreAppendedToAnExistingFile) {
  // The log has not made its folder yet, so the test makes it. The stream in the inner block is
  // closed, and its line flushed, before log_init runs.
  fs::create_directories(LogFolder());
  { std::ofstream(First("keep"), std::ios::binary) << "earlier line\n"; }
  // Even with false and zeros for the settings, both lines can be read back as soon as Writelog
  // returns, with no flush in between.
  log_init(Folder(), "keep", false, 0, 0, 0);
  Writelog("one");
  Writelog("two");
  const auto lines = ReadLines(First("keep"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier line");
  EXPECT_TRUE(lines[1].ends_with(">Error: one"));
  EXPECT_TRUE(lines[2].ends_with(">Error: two"));
}

TEST_F(WritelogLineTest, EmptyNameWritesToApp) {
  log_init(Folder(), "", true, 10, 2, 1);
  Writelog("x");
  EXPECT_TRUE(fs::exists(First("app")));
  // The second file comes into being at a switch, not at start-up.
  EXPECT_FALSE(fs::exists(Second("app")));
}

TEST_F(WritelogLineTest, WindowsSeparatorsInTheFolderAreAccepted) {
  // The path mixes the root's forward slashes with backslashes, and neither nested folder exists
  // beforehand, so the log has to convert the separators and create the whole chain.
  std::string folder = root_.string() + "\\nested\\deeper\\";
  log_init(folder, "win", true, 10, 2, 1);
  Writelog("x");
  EXPECT_TRUE(fs::exists(root_ / "nested" / "deeper" / "log" / "win_01.log"));
}

TEST_F(WritelogLineTest, FolderIsAnsiText) {
  // Each pair of bytes is one character. The folder has to be converted from GBK before it becomes
  // a host path, or the directory would carry the raw bytes as its name and the UTF-8 lookup below
  // would miss it.
  log_init(Folder() + "\xC9\xE8\xB1\xB8\\", "gbk", true, 10, 2, 1);  // "设备" in GBK
  Writelog("x");
  EXPECT_TRUE(fs::exists(root_ / u8"设备" / "log" / "gbk_01.log"));
}

TEST_F(WritelogLineTest, DriveLetterFolderLandsInTheSimulatedMachine) {
  const fs::path expected = winsim::ToHostPath(std::string_view("C:\\Program Files\\Vantrel\\log\\OfficeDeviceLog_01.log"));
  // This path lies outside root_, which SetUp empties. Without the removal, a line left by an
  // earlier run would be counted as well.
  fs::remove(expected);
  log_init("C:\\Program Files\\Vantrel\\", "OfficeDeviceLog", true, 10, 2, 1);
  Writelog("x");
  EXPECT_EQ(ReadLines(expected).size(), 1u) << expected;
}

TEST_F(WritelogLineTest, SecondInitChangesNothing) {
  const fs::path other = root_ / "other";
  log_init(Folder(), "first", true, 10, 2, 1);
  // Folder, name and settings all differ from the first call. The last check shows that the second
  // call does not even create its folder.
  log_init(other.string() + "/", "second", false, 1, 1, 2);
  Writelog("still first");
  EXPECT_EQ(ReadLines(First("first")).size(), 1u);
  EXPECT_FALSE(fs::exists(other));
}

struct LengthCase {
  std::size_t textLength;
  std::size_t lineLength;  // without the line feed
};

class WritelogLengthTest : public LogFolderTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(WritelogLengthTest, LongLinesAreCutTo2046BytesPlusLineFeed) {
  log_init(Folder(), "len", true, 10, 2, 1);
  Writelog(std::string(GetParam().textLength, 'x'));
  const std::string content = ReadFile(First("len"));
  // Together the three checks pin the cut: the size includes the line feed, the last byte is that
  // line feed, and no earlier one exists.
  ASSERT_EQ(content.size(), GetParam().lineLength + 1);
  EXPECT_EQ(content.back(), '\n');
  EXPECT_EQ(content.find('\n'), GetParam().lineLength);
}

// The 50-byte prefix leaves 1996 bytes for text, so 1996 just fits and 1997 is the first length to
// lose a byte. Test names come from textLength, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Lengths, WritelogLengthTest,
                         ::testing::Values(LengthCase{0, kWritelogPrefix}, LengthCase{1996, 2046},
                                           LengthCase{1997, 2046}, LengthCase{3000, 2046},
                                           LengthCase{100000, 2046}),
                         [](const auto& info) { return "Text" + std::to_string(info.param.textLength); });

TEST_F(WritelogLineTest, TextEndsAtItsFirstZeroByte) {
  log_init(Folder(), "nul", true, 10, 2, 1);
  // The explicit length of 12 (6 + 1 + 5) keeps the zero byte inside the string; building it from
  // the literal alone would already stop at "before".
  Writelog(std::string("before\0after", 12));
  EXPECT_TRUE(ReadFile(First("nul")).ends_with(">Error: before\n"));
}

struct ComposeCase {
  int level;
  const char* source;
  int line;
  const char* expectedMiddle;  // between the stamp and the text
};

class ComposeLineTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeLineTest, SourceFieldLineNumberAndLevelWord) {
  const ComposeCase& c = GetParam();
  char buffer[HLogFile::kLineBufferSize];
  // ComposeLine is static and touches no file, so these tests need no log folder. The returned
  // length counts the line feed, and the comparison relies on it rather than on a terminator.
  const std::int32_t length = HLogFile::ComposeLine(buffer, 1700000000, c.level, c.source, c.line, "t");
  EXPECT_EQ(std::string(buffer, length), ExpectedStamp(1700000000) + c.expectedMiddle + "t\n");
}

// The source loses everything up to its last slash or backslash, keeps its first 16 characters and
// is right-aligned. "dir/" therefore leaves a blank field, just like null. Line numbers get at
// least four digits with the sign on top, so -5 becomes -0005 and 12345 stays whole. Levels
// outside 1 to 4 read as Error.
INSTANTIATE_TEST_SUITE_P(
    Fields, ComposeLineTest,
    ::testing::Values(ComposeCase{4, "RudeZed", 11, "         RudeZed,0011>Error: "},
                      ComposeCase{4, "C:\\work\\src\\RudeZed.cpp", 11, "     RudeZed.cpp,0011>Error: "},
                      ComposeCase{4, "/src/a/SixteenCharsLong", 7, "SixteenCharsLong,0007>Error: "},
                      ComposeCase{4, "src/PeripheralManagerThread.cpp", 123, "PeripheralManage,0123>Error: "},
                      ComposeCase{4, "", 0, "                ,0000>Error: "},
                      ComposeCase{4, nullptr, 0, "                ,0000>Error: "},
                      ComposeCase{4, "dir/", 12345, "                ,12345>Error: "},
                      ComposeCase{4, "x", -5, "               x,-0005>Error: "},
                      ComposeCase{1, "x", 1, "               x,0001>Debug: "},
                      ComposeCase{2, "x", 1, "               x,0001>Info: "},
                      ComposeCase{3, "x", 1, "               x,0001>Warning: "},
                      ComposeCase{0, "x", 1, "               x,0001>Error: "},
                      ComposeCase{9, "x", 1, "               x,0001>Error: "}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(WritelogLineTest, LinesBelowTheMinimumLevelAreDropped) {
  // Writelog takes no level and its lines say Error, so lower levels need an HLogFile of their
  // own. Level 1 is dropped and level 2 kept, which puts the threshold itself on the written side.
  HLogFile log;
  ASSERT_TRUE(log.Init(Folder(), "levels", true, 10, 2, HLogFile::kToFile));
  log.Write(1, "src", 1, "debug");
  log.Write(2, "src", 2, "info");
  log.Write(3, "src", 3, "warning");
  const auto lines = ReadLines(First("levels"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(">Info: info"));
  EXPECT_TRUE(lines[1].ends_with(">Warning: warning"));
}

}  // namespace
}  // namespace rudezed_test
