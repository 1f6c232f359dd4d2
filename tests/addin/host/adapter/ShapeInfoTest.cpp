// ShapesInfo and InlineShapesInfo: their text form, parsing back, orders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/adapter/ShapeInfo.h"

namespace {

using namespace host_adapter;

TEST(ShapeInfoText, TextBoxRecordInBothHostForms) {
  std::u16string word;
  AppendShapeRecord(word, u"TB", 17, 10.0f, 20.0f, 100.5f, 50.0f, u"");
  EXPECT_EQ(u"TB,17,10.000000,20.000000,100.500000,50.000000,", word);
  std::u16string sheet = word;
  DropTrailingComma(sheet);
  EXPECT_EQ(u"TB,17,10.000000,20.000000,100.500000,50.000000", sheet);

  std::vector<ShapeInfoEntry> entries;
  ParseShapesInfoText("TB,17,10.000000,20.000000,100.500000,50.000000", entries);
  EXPECT_TRUE(entries.empty()) << "six pieces make no whole record";
  ParseShapesInfoText("TB,17,10.000000,20.000000,100.500000,50.000000,", entries);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(u"TB", entries[0].name);
  EXPECT_EQ(17, entries[0].type);
  EXPECT_EQ(100.5f, entries[0].width);
  EXPECT_EQ(u"", entries[0].alternativeText);
}

TEST(ShapeInfoText, RecordsJoinWithCommas) {
  std::u16string text;
  AppendShapeRecord(text, u"A", 13, 1.25f, 2.0f, 3.0f, 4.0f, u"alt");
  AppendShapeRecord(text, kUnnamedShape, 1, 0.0f, 0.0f, 0.0f, 0.0f, u"");
  EXPECT_EQ(u"A,13,1.250000,2.000000,3.000000,4.000000,alt,UnnamedShape,1,0.000000,0.000000,0.000000,0.000000,",
            text);
  std::u16string inlineText;
  AppendInlineShapeRecord(inlineText, 3, 200.0f, 100.0f);
  EXPECT_EQ(u"3,0.000000,0.000000,200.000000,100.000000", inlineText);
  AppendInlineShapeRecord(inlineText, 4, 1.5f, 2.5f);
  EXPECT_EQ(u"3,0.000000,0.000000,200.000000,100.000000,4,0.000000,0.000000,1.500000,2.500000", inlineText);
}

TEST(ShapeInfoText, ParsingSortsByNameTypeAndPosition) {
  std::vector<ShapeInfoEntry> entries;
  ParseShapesInfoText("b,1,0,0,0,0,x,a,17,5,0,0,0,y,a,13,9,0,0,0,z,a,13,2,0,0,0,w", entries);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(u"w", entries[0].alternativeText);  // a,13 at left 2
  EXPECT_EQ(u"z", entries[1].alternativeText);  // a,13 at left 9
  EXPECT_EQ(u"y", entries[2].alternativeText);  // a,17
  EXPECT_EQ(u"x", entries[3].alternativeText);  // b
}

TEST(ShapeInfoText, NamesAndTextsAreAnsiAndComeBackAsUtf16) {
  std::vector<ShapeInfoEntry> entries;
  // "图片 1" and "说明" in GBK.
  ParseShapesInfoText("\xCD\xBC\xC6\xAC 1,13,1,2,3,4,\xCB\xB5\xC3\xF7", entries);
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(u"图片 1", entries[0].name);
  EXPECT_EQ(u"说明", entries[0].alternativeText);
}

TEST(ShapeInfoText, FieldsThatDoNotReadGiveZero) {
  struct Case {
    const char* text;
    std::int32_t type;
    float left;
  };
  const Case cases[] = {
      {"n,abc,xyz,0,0,0,", 0, 0.0f},
      {"n, 17x, \t2.5e1q,0,0,0,", 17, 25.0f},
      {"n,+5,-1.5,0,0,0,", 5, -1.5f},
      {"n,99999999999,1e400,0,0,0,", 2147483647, INFINITY},
      {"n,-99999999999,-1e39,0,0,0,", -2147483647 - 1, -INFINITY},
      {"n,,,0,0,0,", 0, 0.0f},
  };
  for (const Case& c : cases) {
    std::vector<ShapeInfoEntry> entries;
    ParseShapesInfoText(c.text, entries);
    ASSERT_EQ(1u, entries.size()) << c.text;
    EXPECT_EQ(c.type, entries[0].type) << c.text;
    EXPECT_EQ(c.left, entries[0].left) << c.text;
  }
}

TEST(ShapeInfoText, LeftoverPiecesAreDroppedAndAnEmptyTextGivesNothing) {
  std::vector<InlineShapeInfoEntry> inlineEntries{{1, 0, 0, 1, 1}};
  ParseInlineShapesInfoText("", inlineEntries);
  EXPECT_TRUE(inlineEntries.empty());
  ParseInlineShapesInfoText("3,0,0,200,100,1,0,0", inlineEntries);
  ASSERT_EQ(1u, inlineEntries.size());
  EXPECT_EQ(3, inlineEntries[0].type);
  EXPECT_EQ(200.0f, inlineEntries[0].width);
  ParseInlineShapesInfoText("5,0,0,1,1,3,0,0,9,9,3,0,0,2,2", inlineEntries);
  ASSERT_EQ(3u, inlineEntries.size());
  EXPECT_EQ(3, inlineEntries[0].type);
  EXPECT_EQ(2.0f, inlineEntries[0].width);
  EXPECT_EQ(5, inlineEntries[2].type);
}

TEST(ShapeInfoText, StoredNanSortsLastAndKeepsTheOrderSound) {
  std::vector<ShapeInfoEntry> entries;
  ParseShapesInfoText("a,1,nan,0,0,0,p,a,1,5,0,0,0,q,a,1,nan,0,0,0,r,a,1,-inf,0,0,0,s", entries);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(u"s", entries[0].alternativeText);
  EXPECT_EQ(u"q", entries[1].alternativeText);
  EXPECT_EQ(u"p", entries[2].alternativeText);  // equal NaNs keep their stored order
  EXPECT_EQ(u"r", entries[3].alternativeText);
}

TEST(ShapeInfoText, AMillionRecordsParse) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "s,1,1,2,3,4,,";
  std::vector<ShapeInfoEntry> entries;
  ParseShapesInfoText(text, entries);
  EXPECT_EQ(1000000u, entries.size());
}

}  // namespace
