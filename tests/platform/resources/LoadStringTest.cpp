/*
 * Checks LoadStringW against the probe module's string table: full copies, truncation, access to
 * the stored text, and missing ids. String tables hold blocks of 16 ids, so 15 and 16 lie on
 * either side of a block border.
 */
#include "ProbeModule.h"

namespace {

using LoadStrings = ProbeModule;

TEST_F(LoadStrings, CopiesTheStringOfTheId) {
  struct Case {
    UINT id;
    std::u16string text;
  };
  const Case cases[] = {
      {1, u"one"},
      {15, u"last of the first block"},
      {16, u"first of the second block"},
      {100, u"第一行 first line"},  // from a file, without its final line break
  };
  for (const Case& c : cases) {
    WCHAR buffer[64] = {};
    EXPECT_EQ(LoadStringW(module_, c.id, buffer, 64), static_cast<int>(c.text.size())) << c.id;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
  }
}

TEST_F(LoadStrings, TruncatesToTheBufferAndTerminates) {
  WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
  // Four units hold three characters and the terminator, which the result does not count.
  EXPECT_EQ(LoadStringW(module_, 15, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"las");
  WCHAR one[1] = {u'x'};
  EXPECT_EQ(LoadStringW(module_, 15, one, 1), 0);
  EXPECT_EQ(one[0], 0);
}

TEST_F(LoadStrings, BufferSizeZeroHandsOutTheModulesCopy) {
  const WCHAR* text = nullptr;
  // With size 0 the buffer argument is really the address of a pointer. Stored strings need not
  // end in a null, so the length must bound the read.
  const int length = LoadStringW(module_, 16, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(length, 25);
  EXPECT_EQ(std::u16string(text, length), u"first of the second block");
}

TEST_F(LoadStrings, MissingStringsGiveZero) {
  // 2 is an empty slot, 3 an unused slot of a present block, 40 a missing block.
  for (UINT id : {2u, 3u, 40u, 65535u}) {
    WCHAR buffer[8] = {u'x'};
    SetLastError(0);
    EXPECT_EQ(LoadStringW(module_, id, buffer, 8), 0) << id;
    EXPECT_EQ(buffer[0], 0) << id;
    EXPECT_NE(GetLastError(), 0u) << id;
  }
}

}  // namespace
