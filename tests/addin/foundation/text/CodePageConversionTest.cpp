/*
 * Checks the conversions between UTF-16 and the ANSI or UTF-8 code page, in both directions. The
 * expected GBK bytes are given in hex, so they do not depend on how this source is encoded. Input
 * that cannot be converted gives an empty text instead of an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/StringUtility.h"

namespace {

// Reads two digits per byte, so "b5e7" gives B5 and E7. A single digit left at the end is ignored.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

TEST(CodePageConversion, GbkTextsRoundTrip) {
  const struct {
    std::u16string wide;
    const char* gbkHex;
  } kTexts[] = {
      {u"电子签章", "b5e7d7d3c7a9d5c2"},
      {u"无法创建缓存目录", "cedeb7a8b4b4bda8bbbab4e6c4bfc2bc"},
      {u"未检测到签章操作，请重试！", "ceb4bcecb2e2b5bdc7a9d5c2b2d9d7f7a3acc7ebd6d8cad4a3a1"},
      {u"WLSD&32010000_001 撤消签章", "574c53442633323031303030305f30303120b3b7cffbc7a9d5c2"},
  };
  const CStringUtility& text = GetStringUtility();
  for (const auto& entry : kTexts) {
    const std::string gbk = FromHex(entry.gbkHex);
    // CP_ACP stands for GBK here, so each text is checked one way out and two ways back.
    EXPECT_EQ(text.WideToMultiByte(CP_ACP, entry.wide.c_str()), gbk);
    EXPECT_EQ(text.StringToWide(gbk, CP_ACP), entry.wide);
    EXPECT_EQ(text.MultiByteToWide(CP_ACP, gbk.data(), static_cast<int>(gbk.size())), entry.wide);
  }
}

TEST(CodePageConversion, Utf8RoundTripsAndDropsALeadingByteOrderMark) {
  const CStringUtility& text = GetStringUtility();
  const std::string utf8 = "\xEF\xBB\xBF" "电子签章 seal";
  EXPECT_EQ(text.MultiByteToWide(CP_UTF8, utf8.data(), static_cast<int>(utf8.size())), u"电子签章 seal");
  // substr(3) skips the three bytes of the mark: converting to UTF-8 does not add one.
  EXPECT_EQ(text.WideToMultiByte(CP_UTF8, u"电子签章 seal"), utf8.substr(3));
  // Only a leading mark goes; one inside the text stays.
  const std::string inner = "a\xEF\xBB\xBF";
  EXPECT_EQ(text.StringToWide(inner, CP_UTF8), u"a\uFEFF");
}

TEST(CodePageConversion, NothingToConvertGivesEmptyText) {
  const CStringUtility& text = GetStringUtility();
  EXPECT_EQ(text.MultiByteToWide(CP_ACP, "abc", 0), u"");
  // A null pointer has to be caught before the count of 3 is used.
  EXPECT_EQ(text.MultiByteToWide(CP_ACP, nullptr, 3), u"");
  EXPECT_EQ(text.StringToWide("", CP_ACP), u"");
  EXPECT_EQ(text.WideToMultiByte(CP_ACP, u""), "");
  EXPECT_EQ(text.WideToMultiByte(CP_ACP, static_cast<const WCHAR*>(nullptr)), "");
  EXPECT_EQ(text.MultiByteToWide(CP_UTF8, "\xEF\xBB\xBF", 3), u"");  // only the mark
}

TEST(CodePageConversion, ANegativeCountReadsUpToTheTerminatingZero) {
  // The literal goes on after its zero, so "tail" would show up if the whole array were read.
  EXPECT_EQ(GetStringUtility().MultiByteToWide(CP_ACP, "seal\0tail", -1), u"seal");
}

TEST(CodePageConversion, UnknownCodePageGivesEmptyText) {
  const CStringUtility& text = GetStringUtility();
  // No code page has this number, and both directions have to cope with the failed conversion.
  EXPECT_EQ(text.MultiByteToWide(12345, "abc", 3), u"");
  EXPECT_EQ(text.WideToMultiByte(12345, u"abc"), "");
}

}  // namespace
