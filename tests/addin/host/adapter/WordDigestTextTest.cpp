// The Word-like digest parts' texts, from values as the host gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/adapter/DigestPartText.h"

namespace {

using namespace host_adapter;

ShapeInfoEntry Current(std::u16string name, std::int32_t type, std::u16string alternativeText) {
  ShapeInfoEntry entry;
  entry.name = std::move(name);
  entry.type = type;
  entry.alternativeText = std::move(alternativeText);
  return entry;
}

std::vector<ShapeInfoEntry> Stored(const char* shapesInfo) {
  std::vector<ShapeInfoEntry> entries;
  ParseShapesInfoText(shapesInfo, entries);
  return entries;
}

TEST(WordDigestText, FingerprintGroupsTheCountsAfterTabs) {
  FingerprintCounts counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = static_cast<std::int32_t>(i + 1);
  EXPECT_EQ(u"正文\r,\t\t\t\t1,2,3,4,\t\t\t\t5,6,7,8,\t\t\t\t9,10,11,\t\t\t\t12,13,14,15",
            FormatDocumentFingerprint(u"正文\r", counts));
}

TEST(WordDigestText, ShapeComparisonFlagsOnlyWhatChanged) {
  const auto stored = Stored("A,13,0,0,0,0,old,B,17,0,0,0,0,box");
  // The alternative text of the second entry in sorted order changed.
  EXPECT_EQ(u"1,1,1,1,1,0", CompareShapeNamesAndTexts(stored, {Current(u"B", 17, u"new"), Current(u"A", 13, u"old")}));
  EXPECT_EQ(u"1,1,0,1,1,1", CompareShapeNamesAndTexts(stored, {Current(u"B", 17, u"box"), Current(u"A", 13, u"x")}));
  EXPECT_EQ(u"1,0,1,0,1,1",
            CompareShapeNamesAndTexts(stored, {Current(u"A", 1, u"old"), Current(u"C", 17, u"box")}));
  // No stored entry against one current entry: nothing to compare.
  EXPECT_EQ(u"", CompareShapeNamesAndTexts({}, {Current(u"Text Box 1", 17, u"")}));
  EXPECT_EQ(u"", CompareShapeNamesAndTexts({}, {}));
}

TEST(WordDigestText, AnUnnamedShapeIsComparedUnderItsStoredName) {
  const auto stored = Stored("UnnamedShape,1,0,0,0,0,");
  EXPECT_EQ(u"1,1,1", CompareShapeNamesAndTexts(stored, {Current(kUnnamedShape, 1, u"")}));
}

TEST(WordDigestText, InlineTypesCountType1AsAlwaysEqual) {
  std::vector<InlineShapeInfoEntry> stored;
  ParseInlineShapesInfoText("3,0,0,1,1,1,0,0,1,1", stored);
  EXPECT_EQ(u"1,0", CompareInlineShapeTypes(stored, {5, 1}));
  ParseInlineShapesInfoText("3,0,0,1,1", stored);
  EXPECT_EQ(u"1", CompareInlineShapeTypes(stored, {1}));
  EXPECT_EQ(u"1", CompareInlineShapeTypes(stored, {3}));
  EXPECT_EQ(u"0", CompareInlineShapeTypes(stored, {4}));
  EXPECT_EQ(u"", CompareInlineShapeTypes(stored, {3, 3}));
}

TEST(WordDigestText, EachSealSeesOnlyItsOwnPictures) {
  const std::vector<std::u16string> names = {u"WLSI&C1_001", u"WLSD&C1_001", u"WLSI&C1_002", u"Picture 1",
                                             u"WLSI&C1_001"};
  EXPECT_EQ(u"WLSI&C1_001WLSI&C1_001", CollectSealPictureNames(names, u"WLSD&C1_001"));
  EXPECT_EQ(u"WLSI&C1_002", CollectSealPictureNames(names, u"WLSD&C1_002"));
  EXPECT_EQ(u"", CollectSealPictureNames(names, u"WLSD&C1_003"));
  // Every "WLSI" is replaced, as stored digests were computed.
  EXPECT_EQ(u"WLSI&WLSI_001", CollectSealPictureNames({u"WLSI&WLSI_001"}, u"WLSD&WLSD_001"));
  EXPECT_EQ(u"", CollectSealPictureNames({u"WLSI&WLSI_001"}, u"WLSD&WLSI_001"));
}

TEST(WordDigestText, FrameTextsAreSortedAndJoined) {
  EXPECT_EQ(u"ab", JoinSortedTexts({u"b", u"a"}));
  EXPECT_EQ(u"", JoinSortedTexts({}));
}

TEST(WordDigestText, ShapeTextsCountAndJoinNonSealShapes) {
  const std::vector<ShapeTextSource> shapes = {
      {u"Picture 1", 13, u"", std::nullopt},
      {u"TB", 17, u"", u"t"},
      {u"WLSI&C1_001", 13, u"seal", std::nullopt},
      {u"WLSD&C1_001", 17, u"", u"record"},
  };
  EXPECT_EQ(u"1010tTB", FormatWordShapeTexts(shapes));
}

TEST(WordDigestText, AutoShapeTextsAreTrimmedTextBoxTextsAreNot) {
  const std::vector<ShapeTextSource> shapes = {
      {u"S1", 1, u"", u"  Hello\r\n"},
      {u"TB", 17, u"", u"  box \r"},
      {u"S2", 1, u"", std::nullopt},  // its text could not be read
      {u"W", 15, u"effect", std::nullopt},
      {u"L", 9, u"ignored", std::nullopt},
  };
  EXPECT_EQ(u"0112effect  box \rTBHelloS1S2", FormatWordShapeTexts(shapes));
  EXPECT_EQ(u"0112effect  box \rTB  Hello\r\nS1S2", FormatSheetShapeTexts(shapes));
}

TEST(WordDigestText, TrimmingTakesUnicodeSpacesThenLineEnds) {
  EXPECT_EQ(u"Hello", TrimAutoShapeText(u"\u3000\t Hello\u00A0\r\n"));
  EXPECT_EQ(u"a b", TrimAutoShapeText(u"\r\na b\v\f"));
  EXPECT_EQ(u"", TrimAutoShapeText(u" \r\n "));
}

TEST(WordDigestText, TheWordFormStopsATextAtItsNul) {
  const std::vector<ShapeTextSource> shapes = {{u"TB", 17, u"", std::u16string(u"a\0b", 3)}};
  EXPECT_EQ(u"0010a", FormatWordShapeTexts(shapes));
  EXPECT_EQ(std::u16string(u"0010a\0bTB", 9), FormatSheetShapeTexts(shapes));
}

}  // namespace
