/*
 * Checks how text is placed in a box and how fonts are made for it. ApplyTextAlignment is pure
 * arithmetic on a box size, a text size and an alignment code, and is tested with fixed numbers.
 * AlignText first measures the text with a font and then places it, so its test works from the
 * size it reports. Fonts are read back with GetObjectW to see which description was stored, and
 * are deleted by the test that asked for them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ui/text/TextFontUtility.h"

namespace {

// A component of expected that equals the 7 or 3 passed in means that the code must leave that
// component alone.
struct AlignCase {
  int alignment;
  Vector2f expected;  // box (200, 20), text (50, 10), offset passed in as (7, 3)
};

// Names the case in failure output, where the test library would otherwise print the raw bytes of
// the struct.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << "alignment " << c.alignment; }

class AlignTextTable : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTextTable, WritesOnlyTheComponentsTheCodeDecides) {
  Vector2f offset(7.0f, 3.0f);
  ApplyTextAlignment({200.0f, 20.0f}, {50.0f, 10.0f}, GetParam().alignment, offset);
  EXPECT_FLOAT_EQ(offset.x, GetParam().expected.x);
  EXPECT_FLOAT_EQ(offset.y, GetParam().expected.y);
}

// Centring gives x = (200 - 50) / 2 = 75 and y = (20 - 10) / 2 = 5; the far edges give x = 150 and
// y = 10. None of these equals 7 or 3, so an unwritten component can be told from a computed one.
// Code 1 writes nothing, 2 and 3 write x alone, 4 and 6 write y alone, and the codes outside 0 to
// 8 write nothing.
INSTANTIATE_TEST_SUITE_P(Cases, AlignTextTable,
                         ::testing::Values(AlignCase{0, {75, 5}}, AlignCase{1, {7, 3}}, AlignCase{2, {75, 3}},
                                           AlignCase{3, {150, 3}}, AlignCase{4, {7, 5}}, AlignCase{5, {150, 5}},
                                           AlignCase{6, {7, 10}}, AlignCase{7, {75, 10}}, AlignCase{8, {150, 10}},
                                           AlignCase{9, {7, 3}}, AlignCase{-3, {7, 3}}));

TEST(AlignText, TextLargerThanBoxGetsNegativeOffset) {
  Vector2f offset;
  // The far edges give 10 - 30 = -20 and 10 - 16 = -6. The offset isn't held at zero, so oversized
  // text sticks out at the left and top.
  ApplyTextAlignment({10.0f, 10.0f}, {30.0f, 16.0f}, 8, offset);
  EXPECT_FLOAT_EQ(offset.x, -20.0f);
  EXPECT_FLOAT_EQ(offset.y, -6.0f);
}

TEST(AlignText, MeasuresWithTheFontAndReportsTheExtent) {
  CTextFontUtilityImpl* utility = GetTextFontUtility();
  HFONT font = utility->CreateTextFont(u"微软雅黑", 20, false);
  ASSERT_NE(font, nullptr);
  const std::u16string text = u"进度 50%";
  Vector2f offset;
  Vector2f size;
  utility->AlignText(font, text.c_str(), static_cast<int>(text.size()), {300.0f, 40.0f}, 0, offset, &size);
  EXPECT_GT(size.x, 0.0f);
  EXPECT_GT(size.y, 0.0f);
  // The extent depends on the font in use, so the expected offset is derived from the reported
  // size instead of fixed numbers.
  EXPECT_FLOAT_EQ(offset.x, (300.0f - size.x) / 2.0f);
  EXPECT_FLOAT_EQ(offset.y, (40.0f - size.y) / 2.0f);
  DeleteObject(font);
}

// What is asked for, and the weight and face name the font must then report.
struct FontCase {
  const char* label;
  std::u16string face;
  int height;
  bool bold;
  LONG weight;
  std::u16string storedFace;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.label; }

class CreateTextFontTable : public ::testing::TestWithParam<FontCase> {};

TEST_P(CreateTextFontTable, FillsTheDescription) {
  HFONT font = GetTextFontUtility()->CreateTextFont(GetParam().face, GetParam().height, GetParam().bold);
  ASSERT_NE(font, nullptr);
  LOGFONTW description{};
  ASSERT_EQ(GetObjectW(font, sizeof(description), &description), static_cast<int>(sizeof(description)));
  // The height is stored with the sign it was given. Windows reads a positive value as the cell
  // height and 0 as a default height.
  EXPECT_EQ(description.lfHeight, GetParam().height);
  EXPECT_EQ(description.lfWeight, GetParam().weight);
  EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(std::u16string(description.lfFaceName), GetParam().storedFace);
  DeleteObject(font);
}

// lfFaceName holds 32 characters including the terminator, so 31 of these 36 remain and the stored
// name ends in "abcde".
const std::u16string kLongFace = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";  // 36 characters

// The labels become part of the test names, which may hold only ASCII letters, digits and
// underscores; the face names would not do.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateTextFontTable,
    ::testing::Values(FontCase{"Regular", u"微软雅黑", 20, false, 400, u"微软雅黑"},
                      FontCase{"Bold", u"黑体", 16, true, 900, u"黑体"},
                      FontCase{"DefaultHeight", u"Microsoft YaHei", 0, false, 400, u"Microsoft YaHei"},
                      FontCase{"LongFaceIsCut", kLongFace, 12, false, 400, kLongFace.substr(0, 31)}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
