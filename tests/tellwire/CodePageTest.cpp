// The two conversions between GBK and UTF-8, bad input included.
#include <gtest/gtest.h>

#include "CodePage.h"

namespace {

TEST(CodePageTest, GbkAndUtf8RoundTrip) {
  const struct {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xC7\xA9\xD5\xC2", "\xE7\xAD\xBE\xE7\xAB\xA0"},         // 签章
      {"\x81\x5C" "\\", "\xE4\xB9\x97\\"},                     // 乗 and a real backslash
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tellwire::AnsiToUtf8(c.gbk), c.utf8);
    EXPECT_EQ(tellwire::Utf8ToAnsi(c.utf8), c.gbk);
  }
}

TEST(CodePageTest, BadInputBecomesReplacementCharacters) {
  EXPECT_EQ(tellwire::AnsiToUtf8("a\x81"), "a\xEF\xBF\xBD");          // a lead byte without its trail
  EXPECT_EQ(tellwire::AnsiToUtf8("\xFF" "b"), "\xEF\xBF\xBD" "b");
  EXPECT_EQ(tellwire::Utf8ToAnsi("\xF0\x9F\x98\x80!"), "?!");         // not in GBK
  EXPECT_EQ(tellwire::Utf8ToAnsi("x\xC3"), "x?");                    // cut-off sequence
  EXPECT_EQ(tellwire::Utf8ToAnsi("\xE7\xAD" "A"), "?A");              // broken sequence, next character kept
}

}  // namespace
