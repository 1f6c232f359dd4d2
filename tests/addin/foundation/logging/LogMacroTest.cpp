// WL_LOG: the level by name, the source and line without anyone typing them.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RudeZedTestSupport.h"
#include "foundation/logging/Log.h"

namespace log_macro_test {
void WriteFromDeclaredSource();
}

namespace rudezed_test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;

class LogMacroTest : public LogFolderTest {
 protected:
  void SetUp() override {
    LogFolderTest::SetUp();
    GetThreadLogManager().OpenLogFile(root_.string(), "PAVO18");
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : fs::directory_iterator(root_)) {
      for (const std::string& line : ReadLines(entry.path())) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(LogMacroTest, AFileWithoutADeclaredSourceCarriesItsOwnName) {
  const int first = __LINE__ + 1;
  WL_LOG(Debug, "value %d", 7);
  WL_LOG(Info, "literal {} stays");
  WL_LOG(Warning, "%s", "warned");
  WL_LOG(Error, "failed");
  const auto source = [](int offset) { return "] [LogMacroTest.cpp " + std::to_string(first + offset) + "] "; };
  EXPECT_THAT(
      Lines(),
      ElementsAre(EndsWith("[debug" + source(0) + "value 7"), EndsWith("[info" + source(1) + "literal {} stays"),
                  EndsWith("[warning" + source(2) + "warned"), EndsWith("[error" + source(3) + "failed")));
}

TEST_F(LogMacroTest, ADeclaredSourceAndAFixedLineAreKept) {
  log_macro_test::WriteFromDeclaredSource();
  EXPECT_THAT(Lines(), ElementsAre(EndsWith("[warning] [CDeclaredSource 10] declared source"),
                                   EndsWith("[debug] [CDeclaredSource 639] line 639 kept")));
}

TEST_F(LogMacroTest, LinesOfAThreadWithoutTheFileAreDropped) {
  std::thread([] { WL_LOG(Error, "elsewhere"); }).join();
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace rudezed_test
