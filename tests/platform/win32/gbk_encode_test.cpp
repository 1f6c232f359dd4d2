// UTF-16 -> GBK through WideCharToMultiByte gives, for every code unit and
// for the surrogate cases, exactly the bytes iconv's CP936 gives: digests of
// documents are taken over these bytes, so a single differing unit would make
// a sealed document fail to verify.
#include <iconv.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "windows.h"

namespace {

// iconv's own answer for a text it can convert whole; nothing when it
// cannot (a unit GBK does not hold, a surrogate).
std::optional<std::string> IconvGbk(std::u16string_view text) {
  const iconv_t cd = iconv_open("CP936", "UTF-16LE");
  EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
  std::string out(text.size() * 4 + 4, '\0');
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  std::size_t inLeft = text.size() * sizeof(char16_t);
  char* target = out.data();
  std::size_t targetLeft = out.size();
  const bool converted = iconv(cd, &in, &inLeft, &target, &targetLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!converted) return std::nullopt;
  out.resize(out.size() - targetLeft);
  return out;
}

std::string Gbk(std::u16string_view text, const char* defaultChar, bool& used) {
  std::string out(text.size() * 2 + 2, '\0');
  BOOL usedDefault = FALSE;
  const int written = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                          static_cast<int>(out.size()), defaultChar, &usedDefault);
  EXPECT_GT(written, 0);
  out.resize(static_cast<std::size_t>(std::max(written, 0)));
  used = usedDefault == TRUE;
  return out;
}

TEST(GbkEncode, EveryCodeUnitConvertsAsIconvConvertsIt) {
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const std::u16string unit(1, static_cast<char16_t>(u));
    const std::optional<std::string> expected = IconvGbk(unit);
    bool used = false;
    const std::string got = Gbk(unit, "#", used);
    if (expected) {
      ASSERT_EQ(*expected, got) << "U+" << std::hex << u;
      ASSERT_FALSE(used) << "U+" << std::hex << u;
    } else {
      ASSERT_EQ("#", got) << "U+" << std::hex << u << " is not GBK";
      ASSERT_TRUE(used) << "U+" << std::hex << u;
    }
  }
}

TEST(GbkEncode, SurrogatesBecomeOneDefaultPerCharacter) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const char16_t high = 0xD83D, low = 0xDE00;  // together: U+1F600
  const Case cases[] = {
      {{u'a', high, low, u'b'}, "a?b"},               // a pair is one character GBK does not hold
      {{u'a', high}, "a?"},                           // a high surrogate at the end
      {{high, u'a'}, "?a"},                           // a high surrogate before a plain unit
      {{low, u'a'}, "?a"},                            // a lone low surrogate
      {{high, high, low}, "??"},                      // a lone high, then a pair
      {{u'中', high, low, u'文'}, "\xD6\xD0?\xCE\xC4"},  // between double-byte characters
  };
  for (const Case& c : cases) {
    bool used = false;
    EXPECT_EQ(c.expected, Gbk(c.text, nullptr, used)) << testing::PrintToString(c.expected);
    EXPECT_TRUE(used);
  }
}

TEST(GbkEncode, LongMixedTextsMatchIconvWhole) {
  // Units drawn from ASCII, CJK and the symbols GBK holds, so iconv converts
  // the whole text in one call.
  std::mt19937 random(17);
  std::u16string text;
  while (text.size() < 100000) {
    const auto u = static_cast<char16_t>(random() % 0x10000);
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    if (IconvGbk(std::u16string(1, u))) text.push_back(u);
  }
  bool used = true;
  EXPECT_EQ(*IconvGbk(text), Gbk(text, nullptr, used));
  EXPECT_FALSE(used);
}

}  // namespace
