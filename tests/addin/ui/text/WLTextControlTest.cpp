/*
 * Checks the text control from layout to pixels. Layout takes the display scale from the page
 * above the control, makes a font to match, measures the text and places it in the scaled box.
 * Drawing goes through Visit on a bitmap, after which the tests look at single pixels, at the
 * number of fonts created and at the settings of the device context. A font is kept between draws
 * until a different one is set.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <winsim/gdi_testing.h>

#include "TextTestSupport.h"
#include "ui/text/TextFontUtility.h"
#include "ui/text/WLTextControl.h"

namespace {

// The description starts zeroed, so the result is 0 if the font can't be read.
LONG FontHeightOf(HFONT font) {
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  return description.lfHeight;
}

// The font height and box size expected once a 200 by 20 box with a font of height 20 has been
// scaled.
struct ScaleCase {
  float displayScale;
  LONG fontHeight;
  Vector2f box;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.displayScale; }

class TextLayoutAtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TextLayoutAtScale, FontAndBoxFollowTheDisplayScale) {
  ScaledRoot page(GetParam().displayScale);
  auto* label = new CWLTextControl("label");
  label->SetAnchor(1);
  label->SetSize(200.0f, 20.0f);
  label->SetFont(u"微软雅黑", 20, false);
  label->SetAlignment(4);
  label->SetText(u"正在盖章");
  // The label has to be in the page before layout runs, as the display scale reaches it from
  // there.
  ASSERT_TRUE(page.AddChild(label));
  label->UpdateTextLayout();

  ASSERT_NE(label->GetFont(), nullptr);
  EXPECT_EQ(FontHeightOf(label->GetFont()), GetParam().fontHeight);
  const RectF bounds = label->GetWorldBounds();
  EXPECT_FLOAT_EQ(bounds.Width(), GetParam().box.x);
  EXPECT_FLOAT_EQ(bounds.Height(), GetParam().box.y);
  // Left edge, vertically centred in the scaled box.
  EXPECT_FLOAT_EQ(label->GetTextOffset().x, 0.0f);
  EXPECT_FLOAT_EQ(label->GetTextOffset().y, (GetParam().box.y - label->GetTextSize().y) / 2.0f);
}

// The font height is cut to a whole number while the box keeps its fraction. At 0.04 the height 20
// * 0.04 = 0.8 becomes 0, though rounding would give 1, and the box is still 0.8 high.
INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutAtScale,
                         ::testing::Values(ScaleCase{1.0f, 20, {200.0f, 20.0f}}, ScaleCase{0.8f, 16, {160.0f, 16.0f}},
                                           ScaleCase{0.04f, 0, {8.0f, 0.8f}}));

// No size, anchor, font or alignment is set, so this covers the defaults: whatever offset the
// layout picks, the text must begin exactly at the position.
TEST(WLTextControl, TopLeftInEmptyBoxStartsAtTheAnchorPoint) {
  CWLTextControl label("label");
  label.SetPosition(30.0f, 12.0f);
  label.SetText(u"盖章");
  label.UpdateTextLayout();
  const RectF bounds = label.GetWorldBounds();
  EXPECT_FLOAT_EQ(bounds.left + label.GetTextOffset().x, 30.0f);
  EXPECT_FLOAT_EQ(bounds.top + label.GetTextOffset().y, 12.0f);
  EXPECT_GT(label.GetTextSize().x, 0.0f);
}

TEST(WLTextControl, FontIsMadeOncePerFaceNotPerDrawOrText) {
  Canvas canvas(64, 32);
  CWLTextControl label("label");
  label.SetFont(u"微软雅黑", 12, false);
  label.SetText(u"a");
  // Taken after SetFont and SetText, so the one font counted below was made while drawing, not
  // when it was set. Comparing with this count keeps fonts made by earlier tests out of the
  // result.
  const std::size_t before = winsim::gdi::FontsCreatedCount();
  label.Visit(canvas.Dc());
  label.Visit(canvas.Dc());
  EXPECT_EQ(winsim::gdi::FontsCreatedCount() - before, 1u);
  // New text is measured again with the font it already has.
  label.SetText(u"ab");
  label.Visit(canvas.Dc());
  EXPECT_EQ(winsim::gdi::FontsCreatedCount() - before, 1u);
  EXPECT_GT(label.GetTextSize().x, 0.0f);
  // A new height needs a new font.
  label.SetFont(u"微软雅黑", 16, false);
  label.Visit(canvas.Dc());
  EXPECT_EQ(winsim::gdi::FontsCreatedCount() - before, 2u);
  EXPECT_EQ(FontHeightOf(label.GetFont()), 16);
}

// The colour expected inside the box but away from the letter: the background when opaque, the
// canvas when transparent.
struct BackgroundCase {
  const char* label;
  bool transparent;
  COLORREF expectedAwayFromGlyphs;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.label; }

class TextBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(TextBackground, OpaqueFillsWholeBoxTransparentOnlyGlyphs) {
  constexpr COLORREF kCanvas = RGB(10, 20, 30);
  Canvas canvas(200, 40);
  canvas.Fill(kCanvas, 200, 40);
  CWLTextControl label("label");
  // Anchor 1 makes the position the top left corner, so the box covers x from 10 to 190 and y from
  // 5 to 35. The pixel (180, 30) is inside it and (5, 2) is outside.
  label.SetAnchor(1);
  label.SetPosition(10.0f, 5.0f);
  label.SetSize(180.0f, 30.0f);
  label.SetFont(u"微软雅黑", 14, false);
  label.SetText(u"i");
  label.SetForegroundColor(RGB(0, 0, 0));
  label.SetBackgroundColor(RGB(255, 255, 0));
  label.SetTransparent(GetParam().transparent);
  label.Visit(canvas.Dc());
  // Far right inside the box, where the single glyph never reaches.
  EXPECT_EQ(canvas.Pixel(180, 30), GetParam().expectedAwayFromGlyphs);
  // Outside the box nothing changes.
  EXPECT_EQ(canvas.Pixel(5, 2), kCanvas);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBackground,
                         ::testing::Values(BackgroundCase{"Opaque", false, RGB(255, 255, 0)},
                                           BackgroundCase{"Transparent", true, RGB(10, 20, 30)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WLTextControl, DrawingRestoresTheDeviceContextSettings) {
  Canvas canvas(64, 32);
  // These values differ from what the label uses: it draws in another colour and with a
  // transparent background, so a setting left behind would show.
  SetTextColor(canvas.Dc(), RGB(1, 2, 3));
  SetBkColor(canvas.Dc(), RGB(4, 5, 6));
  SetBkMode(canvas.Dc(), OPAQUE);
  CWLTextControl label("label");
  label.SetTransparent(true);
  label.SetForegroundColor(RGB(200, 0, 0));
  label.SetText(u"x");
  label.Visit(canvas.Dc());
  // Each of these setters returns the value it replaces, which is how the settings are read back.
  EXPECT_EQ(SetTextColor(canvas.Dc(), 0), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(canvas.Dc(), 0), RGB(4, 5, 6));
  EXPECT_EQ(SetBkMode(canvas.Dc(), OPAQUE), OPAQUE);
}

}  // namespace
