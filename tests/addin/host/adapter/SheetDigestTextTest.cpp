// The spreadsheet digest parts' texts, from values as the host gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/adapter/DigestPartText.h"
#include "host/adapter/SheetCellEntry.h"

namespace {

using namespace host_adapter;

ShapeInfoEntry Shape(std::u16string name, std::int32_t type, float left, float top, float width, float height,
                     std::u16string alternativeText) {
  return ShapeInfoEntry{type, left, top, width, height, std::move(name), std::move(alternativeText)};
}

TEST(SheetDigestText, Properties) {
  EXPECT_EQ(u"-1,0,0,Sheet1,-4167", FormatSheetProperties(-1, 0, 0, u"Sheet1", -4167));
  EXPECT_EQ(u"0,-1,3,工作表,-4167", FormatSheetProperties(0, -1, 3, u"工作表", -4167));
}

TEST(SheetDigestText, ShapesMovedLessThanTenPointsKeepTheirFlags) {
  std::vector<ShapeInfoEntry> stored;
  ParseShapesInfoText("Pic,13,100,50,80,60,alt", stored);
  struct Case {
    float left;
    const char16_t* expected;
  };
  const Case cases[] = {
      {109.5f, u"1,1,1,1,1,1,1"},
      {110.0f, u"1,1,0,1,1,1,1"},
      {90.5f, u"1,1,1,1,1,1,1"},
      {90.0f, u"1,1,0,1,1,1,1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, CompareSheetShapes(stored, {Shape(u"Pic", 13, c.left, 50, 80, 60, u"alt")})) << c.left;
  }
  EXPECT_EQ(u"0,0,1,1,0,1,0", CompareSheetShapes(stored, {Shape(u"Other", 1, 100, 59.5f, 70, 60, u"")}));
  EXPECT_EQ(u"", CompareSheetShapes(stored, {}));
}

TEST(SheetDigestText, AnEmptyNameStaysEmptyAgainstTheStoredUnnamedShape) {
  std::vector<ShapeInfoEntry> stored;
  ParseShapesInfoText("UnnamedShape,1,0,0,10,10,", stored);
  EXPECT_EQ(u"0,1,1,1,1,1,1", CompareSheetShapes(stored, {Shape(u"", 1, 0, 0, 10, 10, u"")}));
}

TEST(SheetDigestText, SealPictureMeasuresAreTruncatedAndComparedWithinNine) {
  const StampRectangle at91{91, 20, 80, 80};
  const StampRectangle at90{90, 20, 80, 80};
  std::u16string out;
  AppendSheetSealPicture(out, u"WLSI&C1_001", 100.9f, 20.0f, 80.0f, 89.99f, at91);
  EXPECT_EQ(u"WLSI&C1_001,1,1,1,1", out);
  out.clear();
  AppendSheetSealPicture(out, u"WLSI&C1_001", 100.9f, 29.0f, 70.0f, 90.0f, at90);
  EXPECT_EQ(u"WLSI&C1_001,0,1,0,0", out);
  // Beyond the 32-bit range the x86 build read -2147483648; near the other
  // end of the range the difference wrapped.
  out.clear();
  AppendSheetSealPicture(out, u"P", 3e9f, 20.0f, 80.0f, 80.0f, StampRectangle{2147483647, 20, 80, 80});
  EXPECT_EQ(u"P,1,1,1,1", out);
}

TEST(SheetDigestText, PiecesBelongToTheirSealAndOrder100IsNotOrder1000) {
  struct Case {
    const char16_t* shape;
    const char16_t* dataId;
    bool belongs;
  };
  const Case cases[] = {
      {u"WLSI&C1_100", u"WLSD&C1_100", true},
      {u"WLSI&C1_100_001", u"WLSD&C1_100", true},
      {u"WLSI&C1_100_001_x", u"WLSD&C1_100", true},
      {u"WLSI&C1_1000", u"WLSD&C1_100", false},
      {u"WLSI&C1_1009_002", u"WLSD&C1_100", false},
      {u"WLSI&C2_100", u"WLSD&C1_100", false},
      {u"WLSD&C1_100", u"WLSD&C1_100", false},
      {u"Picture 1", u"WLSD&C1_100", false},
      {u"WLSI&C1_100", u"not a seal", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.belongs, IsPictureOfSeal(c.shape, c.dataId)) << std::string(c.shape, c.shape + 4);
  }
}

TEST(SheetDigestText, CellValues) {
  std::u16string out;
  AppendCellValue(out, 2.5);
  AppendCellValue(out, std::int32_t{3});
  EXPECT_EQ(u"23", out);
  out.clear();
  for (const CellValue& value : {CellValue{std::u16string_view(u"ab")}, CellValue{}, CellValue{7.0}}) {
    AppendCellValue(out, value);
  }
  EXPECT_EQ(u"ab7", out);
  out.clear();
  for (double value : {2.9, -2.5, -0.5, 5e9}) AppendCellValue(out, value);
  EXPECT_EQ(u"2-20-2147483648", out);
}

// The full digest's cells: a number reads back as the same value, whatever
// the first digest's truncation made of it; the rest as before.
TEST(SheetDigestText, ExactCellValues) {
  const struct {
    CellValue value;
    const char16_t* text;
  } rows[] = {
      {1200.99, u"1200.99"}, {1200.0, u"1200"},     {23800.0, u"23800"}, {-2.5, u"-2.5"},
      {0.1, u"0.1"},         {5e9, u"5e+09"},       {1e300, u"1e+300"},  {std::int32_t{-7}, u"-7"},
      {std::u16string_view(u"合计"), u"合计"},    {CellValue{}, u""},
  };
  for (const auto& row : rows) {
    std::u16string out;
    AppendExactCellValue(out, row.value);
    EXPECT_EQ(row.text, out);
  }
  std::u16string out;
  for (double value : {1200.99, 1200.0}) AppendExactCellValue(out, value);
  EXPECT_EQ(u"1200.991200", out);
}

// The full digest's current form of a cell: its place, its kind and its
// value at full precision, between bytes no UTF-8 text holds.
TEST(SheetDigestText, CellEntries) {
  using Kind = SheetCellEntry::Kind;
  const struct {
    const char* what;
    std::int32_t row;
    std::int32_t column;
    SheetCellEntry cell;
    std::string bytes;
  } rows[] = {
      {"number", 7, 4, {Kind::Number, 23800.0, 0, u""}, "R7C4\xFDn\xFD" "23800\xFE"},
      {"the same number one cell left", 7, 3, {Kind::Number, 23800.0, 0, u""}, "R7C3\xFDn\xFD" "23800\xFE"},
      {"fraction", 3, 2, {Kind::Number, 1200.99, 0, u""}, "R3C2\xFDn\xFD" "1200.99\xFE"},
      {"full precision", 1, 1, {Kind::Number, 0.1 + 0.2, 0, u""}, "R1C1\xFDn\xFD" "0.30000000000000004\xFE"},
      {"large", 1, 1, {Kind::Number, 5e9, 0, u""}, "R1C1\xFDn\xFD" "5e+09\xFE"},
      {"date", 2, 5, {Kind::Date, 46000.75, 0, u""}, "R2C5\xFD" "d\xFD" "46000.75\xFE"},
      {"currency", 1, 1, {Kind::Currency, 0, 12000099, u""}, "R1C1\xFD" "c\xFD" "12000099\xFE"},
      {"true", 7, 2, {Kind::Boolean, 0, 1, u""}, "R7C2\xFD" "b\xFD" "1\xFE"},
      {"false", 7, 2, {Kind::Boolean, 0, 0, u""}, "R7C2\xFD" "b\xFD" "0\xFE"},
      {"error", 1, 1, {Kind::Error, 0, static_cast<std::int32_t>(0x800A07D7), u""}, "R1C1\xFD" "e\xFD-2146826281\xFE"},
      {"text", 1, 1, {Kind::Text, 0, 0, u"合计"}, "R1C1\xFDt\xFD\xE5\x90\x88\xE8\xAE\xA1\xFE"},
      {"text of the separators' code points", 1, 1, {Kind::Text, 0, 0, u"\u00FD\u00FE"},
       "R1C1\xFDt\xFD\xC3\xBD\xC3\xBE\xFE"},
      {"empty text", 1, 1, {Kind::Text, 0, 0, u""}, "R1C1\xFDt\xFD\xFE"},
      {"other", 16384, 16384, {Kind::Other, 0, 1, u""}, "R16384C16384\xFDo\xFD" "1\xFD\xFE"},
  };
  for (const auto& row : rows) {
    std::string out = "before";
    AppendSheetCellEntry(out, row.row, row.column, row.cell);
    EXPECT_EQ("before" + row.bytes, out) << row.what;
  }
}

}  // namespace
