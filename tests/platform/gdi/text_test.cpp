/*
 * Draws text on memory canvases and checks measured sizes, font metrics and the pixels that
 * changed. Exact glyph shapes are not compared; the tests use ranges, counts of dark pixels and
 * their average position, which tolerate differences between fonts. Each created font is selected
 * for drawing, then replaced by the old one before it is deleted, since a font should not be
 * deleted while a DC holds it.
 */
#include "gdi_test_support.h"
#include "winsim/gdi_testing.h"

namespace {

using gdi_test::MemoryCanvas;

// All three colour channels must be below half, so pale antialiased edge pixels do not count as
// ink. Alpha is ignored.
bool Dark(std::uint32_t argb) {
  return ((argb >> 16) & 0xFF) < 128 && ((argb >> 8) & 0xFF) < 128 && (argb & 0xFF) < 128;
}

class ChineseText : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(ChineseText, RendersInsideItsExtentOnly) {
  MemoryCanvas canvas(240, 80);
  canvas.Fill(0xFFFFFFFF);
  // The count is compared with its earlier value because fonts created by other tests may already
  // be included.
  const std::size_t fontsBefore = winsim::gdi::FontsCreatedCount();
  // A negative height sets the em size, here 24 pixels, not the cell height.
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, GetParam());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(winsim::gdi::FontsCreatedCount(), fontsBefore + 1);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(0, 0, 0));
  const std::u16string text = u"电子签章";
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), text.c_str(), static_cast<int>(text.size()), &size));
  // CJK glyphs are one em wide: four of them at 24 pixels (boxes for
  // missing glyphs would measure otherwise).
  EXPECT_GE(size.cx, 90);
  EXPECT_LE(size.cx, 100);
  EXPECT_GE(size.cy, 24);
  ASSERT_TRUE(TextOutW(canvas.dc(), 20, 20, text.c_str(), static_cast<int>(text.size())));
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (!Dark(canvas.Argb(x, y))) continue;
      // The box is half-open and starts at the text origin (20, 20), so ink at x = 20 + size.cx
      // already counts as outside.
      const bool within = x >= 20 && x < 20 + size.cx && y >= 20 && y < 20 + size.cy;
      (within ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Faces, ChineseText, ::testing::Values(u"微软雅黑", u"黑体", u"宋体", u"Microsoft YaHei"));

TEST(Fonts, PositiveHeightIsTheCellHeight) {
  MemoryCanvas canvas(4, 4);
  LOGFONTW description{};
  // A positive height asks for the whole cell, which is what tmHeight reports.
  description.lfHeight = 20;
  description.lfWeight = 900;
  description.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"微软雅黑";
  // copy adds no terminator; the zeroed structure supplies it.
  face.copy(description.lfFaceName, face.size());
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &metrics));
  EXPECT_NEAR(metrics.tmHeight, 20, 1);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfWeight, 900);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(Text, OpaqueModeFillsTheBackground) {
  MemoryCanvas canvas(100, 40);
  canvas.Fill(0xFFFFFFFF);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  TextOutW(canvas.dc(), 0, 0, u"A", 1);
  EXPECT_EQ(canvas.Argb(0, 0), 0xFF0000FFu);
  // The opaque background covers the text's own cell, so the far corner keeps its white fill.
  EXPECT_EQ(canvas.Argb(99, 39), 0xFFFFFFFFu);
}

TEST(DrawText, CentresASingleLineAndMeasuresWithCalcRect) {
  MemoryCanvas canvas(200, 60);
  canvas.Fill(0xFFFFFFFF);
  HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"微软雅黑");
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT measure{0, 0, 0, 0};
  // DT_CALCRECT measures into the rectangle and draws nothing. Four glyphs of 20 pixels give about
  // 80, inside the 70 to 90 range below.
  const int height = DrawTextW(canvas.dc(), u"签章&验证", -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(height, 19);
  EXPECT_EQ(measure.bottom, height);
  EXPECT_GT(measure.right, 70);  // four CJK glyphs; the & is a mnemonic mark
  EXPECT_LT(measure.right, 90);
  RECT box{0, 0, 200, 60};
  DrawTextW(canvas.dc(), u"签章验证", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  long sumX = 0;
  long sumY = 0;
  long count = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (Dark(canvas.Argb(x, y))) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  }
  // Also keeps the averages below from dividing by zero.
  ASSERT_GT(count, 100);
  EXPECT_NEAR(static_cast<double>(sumX) / count, 100, 6);
  EXPECT_NEAR(static_cast<double>(sumY) / count, 30, 6);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

}  // namespace
