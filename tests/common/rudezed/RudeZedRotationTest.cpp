// The switch from the first file to the second, the idle reopen and the
// failures the log lives through.
#include <unistd.h>

#include "RudeZedTestSupport.h"
#include "common/rudezed/HLogFile.h"
#include "common/rudezed/RudeZed.h"

namespace rudezed_test {
namespace {

constexpr std::int64_t kLimit = HLogFile::kSizeLimit;

// A line of the text "<n>" written through Writelog: 50 bytes of prefix,
// the text and the line feed.
constexpr std::int64_t LineSize(const std::string& text) { return 50 + static_cast<std::int64_t>(text.size()) + 1; }

void MakeSparse(const fs::path& path, std::int64_t size) {
  { std::ofstream create(path, std::ios::binary | std::ios::app); }
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

struct SwitchCase {
  const char* label;
  std::int64_t sizeAfterFirstLine;
  bool switches;
};

class RotationTest : public LogFolderTest, public ::testing::WithParamInterface<SwitchCase> {};

// The first line finds the file as it is and appends; the second line sees
// the size the first left behind.
TEST_P(RotationTest, FirstFileBecomesTheSecondOncePastTheLimit) {
  const SwitchCase& c = GetParam();
  log_init(Folder(), "rot", true, 10, 2, 1);
  fs::create_directories(LogFolder());
  { std::ofstream(Second("rot"), std::ios::binary) << "previous second file\n"; }
  MakeSparse(First("rot"), c.sizeAfterFirstLine - LineSize("first"));

  Writelog("first");
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(First("rot"))), c.sizeAfterFirstLine);
  Writelog("second");

  if (c.switches) {
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(Second("rot"))), c.sizeAfterFirstLine);
    const auto lines = ReadLines(First("rot"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(">Error: second"));
    EXPECT_EQ(rudezed::ProcessLog()->BytesWritten(), LineSize("second"));
  } else {
    EXPECT_EQ(ReadFile(Second("rot")), "previous second file\n");
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(First("rot"))), c.sizeAfterFirstLine + LineSize("second"));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RotationTest,
                         ::testing::Values(SwitchCase{"AtTheLimit", kLimit, false},
                                           SwitchCase{"OneByteOver", kLimit + 1, true},
                                           // Past 4 GiB a 32-bit count would wrap and never switch again.
                                           SwitchCase{"PastFourGiB", (std::int64_t{4} << 30) + 7, true}),
                         [](const auto& info) { return std::string(info.param.label); });

using RotationFailureTest = LogFolderTest;

TEST_F(RotationFailureTest, FailedSwitchKeepsWritingAndRetriesBeforeEachLine) {
  log_init(Folder(), "stuck", true, 10, 2, 1);
  fs::create_directories(Second("stuck") / "in-the-way");  // neither deletable nor a rename target
  MakeSparse(First("stuck"), kLimit + 1);

  Writelog("a");
  Writelog("b");  // the switch fails: the first file keeps growing
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(First("stuck"))), kLimit + 1 + 2 * LineSize("a"));

  fs::remove_all(Second("stuck"));
  Writelog("c");  // tried again, now it works
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(Second("stuck"))), kLimit + 1 + 2 * LineSize("a"));
  const auto lines = ReadLines(First("stuck"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(">Error: c"));
}

using IdleReopenTest = LogFolderTest;

// The file stays open between lines; after more than 15 seconds of silence it
// is opened again by path. A file removed behind the log's back shows which
// one the line went to.
TEST_F(IdleReopenTest, FileIsReopenedOnlyAfterMoreThanFifteenSeconds) {
  log_init(Folder(), "idle", true, 10, 2, 1);
  UseFakeClock();
  Writelog("a");
  fs::remove(First("idle"));

  g_now += 15;
  Writelog("b");  // exactly 15 s: still the open (now unlinked) file
  EXPECT_FALSE(fs::exists(First("idle")));

  g_now += 16;
  Writelog("c");
  const auto lines = ReadLines(First("idle"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(">Error: c"));
}

TEST_F(IdleReopenTest, SizeIsReadAgainFromTheReopenedFile) {
  log_init(Folder(), "resize", true, 10, 2, 1);
  UseFakeClock();
  Writelog("a");
  MakeSparse(First("resize"), kLimit + 5);  // another writer made it grow meanwhile

  g_now += 16;
  Writelog("b");
  EXPECT_EQ(rudezed::ProcessLog()->BytesWritten(), kLimit + 5 + LineSize("b"));
  Writelog("c");  // so the next line switches
  EXPECT_TRUE(fs::exists(Second("resize")));
  EXPECT_EQ(ReadLines(First("resize")).size(), 1u);
}

using OpenFailureTest = LogFolderTest;

TEST_F(OpenFailureTest, UnopenableFileIsReportedOnStandardOutputAndRetried) {
  { std::ofstream(root_ / "log", std::ios::binary) << "a file where the folder should be"; }
  log_init(Folder(), "blocked", true, 10, 2, 1);

  ::testing::internal::CaptureStdout();
  Writelog("lost");
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "open log file failed,filename:" + Folder() + "log/blocked_01.log");

  fs::remove(root_ / "log");
  fs::create_directories(LogFolder());
  Writelog("kept");
  const auto lines = ReadLines(First("blocked"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(">Error: kept"));
}

}  // namespace
}  // namespace rudezed_test
