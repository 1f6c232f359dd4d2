/*
 * Checks the conversions between UTF-16 and the GBK and UTF-8 code pages: exact bytes, length
 * rules, error codes, replacement characters and use from several threads. Two helpers do
 * whole-string conversions and return only the text. Tests that care about a return value, a last
 * error or the space in a buffer call the API directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace {

// Converts in two passes: the first, without a buffer, returns the number of UTF-16 units, and the
// second fills a string of that size. A failed first pass returns 0 and so gives an empty string,
// as does empty input, because the API rejects a length of 0. A caller that must tell these apart
// has to call the API itself.
std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0) {
  const int size = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(size), u'\0');
  if (size > 0) MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

// The reverse of ToWide, with the same two passes and the same empty result on failure. No default
// character is passed, so the code page's own substitute is used.
std::string ToNarrow(UINT codePage, const std::u16string& wide) {
  const int size =
      WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0)
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// One text in both encodings; each side serves as input for one direction and as the expected
// result for the other.
struct GbkCase {
  const char16_t* text;
  const char* gbk;
};

// Bytes checked with iconv -t CP936. "乗" and "俓" end in 0x5C, the byte of
// "\": code that scans GBK bytes for separators breaks on them.
const GbkCase kGbkCases[] = {
    {u"表", "\xB1\xED"},
    {u"ソ", "\xA5\xBD"},
    {u"十", "\xCA\xAE"},
    {u"乗", "\x81\x5C"},
    {u"俓x", "\x82\x5Cx"},
    {u"电子签章", "\xB5\xE7\xD7\xD3\xC7\xA9\xD5\xC2"},
    {u"C:\\乗\\a.txt", "C:\\\x81\x5C\\a.txt"},
    {u"plain ascii", "plain ascii"},
};

class GbkRoundTrip : public ::testing::TestWithParam<GbkCase> {};

TEST_P(GbkRoundTrip, EveryAnsiAliasConvertsBothWays) {
  const GbkCase& c = GetParam();
  // The three aliases must resolve to the same code page as CP_GBK, so one expected byte string
  // serves all four.
  for (const UINT codePage : {CP_ACP, CP_THREAD_ACP, CP_OEMCP, CP_GBK}) {
    EXPECT_EQ(ToNarrow(codePage, c.text), c.gbk) << "code page " << codePage;
    EXPECT_EQ(ToWide(codePage, c.gbk), c.text) << "code page " << codePage;
  }
}

// Tests are named by index, Case0 onwards, because a test name may hold only ASCII letters, digits
// and underscores, which most of these texts would break.
INSTANTIATE_TEST_SUITE_P(Texts, GbkRoundTrip, ::testing::ValuesIn(kGbkCases),
                         [](const ::testing::TestParamInfo<GbkCase>& info) { return "Case" + std::to_string(info.index); });

TEST(CodePage, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(GetOEMCP(), 936u);
}

TEST(CodePage, MinusOneLengthIncludesTheTerminator) {
  // With -1 the source is read up to its zero, which is counted as well: "abc" gives 4, and one
  // two-byte GBK character gives 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"表", -1, nullptr, 0, nullptr, nullptr), 3);
  char16_t wide[8];
  ASSERT_EQ(MultiByteToWideChar(CP_GBK, 0, "\xB1\xED", -1, wide, 8), 2);
  EXPECT_EQ(wide[0], u'表');
  EXPECT_EQ(wide[1], u'\0');
  // Filled beforehand so that the string comparison below fails if the terminator is not written
  // after the two bytes of the UTF-8 character.
  char narrow[8] = {'x', 'x', 'x', 'x'};
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"é", -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(narrow, "\xC3\xA9");
}

TEST(CodePage, ExplicitLengthStopsWithoutTerminator) {
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcd", 2, wide, 4), 2);
  EXPECT_EQ(wide[2], u'x');  // nothing written past the converted text
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer) {
  char16_t wide[2];
  // Resetting the last error first ensures that the code checked below was set by this call and is
  // not left over from an earlier one.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char narrow[3];
  SetLastError(0);
  // The two characters take 4 bytes and the terminator a fifth, so 3 bytes are too few.
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"电子", -1, narrow, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArgumentsAndUnknownCodePagesFailWithInvalidParameter) {
  char16_t wide[4];
  struct Case {
    UINT codePage;
    const char* source;
    int bytes;
    int chars;
  };
  // Each case spoils one argument of an otherwise valid call: the code page, a length of 0, a null
  // source, a negative length other than -1, and a negative buffer size.
  for (const Case c : {Case{1252, "a", 1, 4}, Case{CP_UTF8, "a", 0, 4}, Case{CP_UTF8, nullptr, 1, 4},
                       Case{CP_UTF8, "a", -2, 4}, Case{CP_UTF8, "a", 1, -1}}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.source, c.bytes, wide, c.chars), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.codePage;
  }
  BOOL used = FALSE;
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);  // no default char in UTF-8
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, InvalidBytesFailStrictlyOrBecomeReplacementCharacters) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string lenient;
  };
  // The literals are split after \xFF because a hex escape would otherwise take the following b as
  // another digit. The expected texts also fix how many replacements appear: the three bytes of an
  // encoded surrogate give three, while a lone lead byte gives one.
  const Case cases[] = {
      {CP_UTF8, "a\xFF" "b", u"a\uFFFDb"},
      {CP_UTF8, "\xC3", u"\uFFFD"},                // cut short
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong
      {CP_GBK, "a\xFF" "b", u"a\uFFFDb"},
      {CP_GBK, "\xB1", u"\uFFFD"},                 // lead byte without its trail
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(c.codePage, c.bytes), c.lenient) << c.codePage << " " << c.bytes;
    SetLastError(0);
    // Strict mode already fails while measuring, so no buffer is needed to see the error.
    EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                  nullptr, 0),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
}

TEST(CodePage, CharactersGbkCannotHoldUseTheDefaultCharacter) {
  const std::u16string text = u"a\u0E01b";  // Thai: not in GBK
  char narrow[8] = {};
  BOOL used = FALSE;
  ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, text.data(), 3, narrow, 8, nullptr, &used), 3);
  EXPECT_EQ(std::string(narrow, 3), "a?b");
  EXPECT_TRUE(used);
  ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, text.data(), 3, narrow, 8, "#", &used), 3);
  EXPECT_EQ(std::string(narrow, 3), "a#b");
  // The flag is still TRUE from the call before, so the check below shows that a conversion
  // without substitutions resets it.
  ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, u"ab", 2, narrow, 8, nullptr, &used), 2);
  EXPECT_FALSE(used);
}

TEST(CodePage, LoneSurrogatesBecomeReplacementsInUtf8) {
  const std::u16string text = {u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(ToNarrow(CP_UTF8, text), "a\xEF\xBF\xBD" "b");
  // A proper surrogate pair must be joined into one four-byte sequence; handled unit by unit it
  // would become two replacements of three bytes each.
  EXPECT_EQ(ToNarrow(CP_UTF8, u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(ToWide(CP_UTF8, "\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(CodePage, Utf8ByteOrderMarkPassesThrough) {
  // Stripping the mark is the caller's business.
  EXPECT_EQ(ToWide(CP_UTF8, "\xEF\xBB\xBFok"), u"\uFEFFok");
}

TEST(CodePage, ConvertsConcurrentlyOnManyThreads) {
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed, and the counts are read only
  // after the joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        if (ToWide(CP_GBK, "\xB5\xE7\xD7\xD3\x81\x5C") != u"电子乗") ++failures[t];
        if (ToNarrow(CP_GBK, u"签章") != "\xC7\xA9\xD5\xC2") ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int failed : failures) EXPECT_EQ(failed, 0);
}

}  // namespace
