// Page layout against figures worked out by hand. Every document uses exact
// line spacing, so line heights do not depend on the font: a 200 x 200 pt
// page with 20 pt margins holds 160 pt of text, eight 20 pt lines.
#include <gtest/gtest.h>

#include "office/layout/document_layout.h"
#include "office/model/text.h"

namespace winsim::office {
namespace {

model::PageSetup SmallPage() {
  model::PageSetup s;
  s.widthPt = s.heightPt = 200;
  s.leftPt = s.rightPt = s.topPt = s.bottomPt = 20;
  return s;
}

model::Paragraph Para(model::WordDocument& doc, std::u16string text, double line = 20) {
  model::Paragraph p;
  p.id = doc.NewId();
  p.exactLineHeightPt = line;
  model::Run r;
  r.id = doc.NewId();
  r.text = std::move(text);
  p.runs.push_back(std::move(r));
  return p;
}

struct Expect {
  std::size_t position;
  std::size_t page;  // from 1
  double left, top;
};

struct LayoutCase {
  const char* what;
  model::WordDocument (*make)();
  std::size_t pages;
  std::vector<Expect> expects;
};

model::WordDocument TenParagraphs() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  for (int i = 0; i < 10; ++i) doc.body.emplace_back(Para(doc, u"x"));  // "x\r" each: paragraph i starts at 2i
  return doc;
}

model::WordDocument PageBreakInRun() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Para(doc, u"ab\fcd"));
  return doc;
}

model::WordDocument BreakBeforeAndSpacing() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Para(doc, u"a"));
  model::Paragraph p = Para(doc, u"b");
  p.pageBreakBefore = true;
  p.spaceBeforePt = 10;
  p.spaceAfterPt = 5;
  doc.body.emplace_back(std::move(p));
  doc.body.emplace_back(Para(doc, u"c"));
  return doc;
}

model::WordDocument TwoSections() {
  model::WordDocument doc;
  model::PageSetup second = SmallPage();
  second.leftPt = 50;
  second.topPt = 40;
  doc.sections = {SmallPage(), second};
  model::Paragraph end = Para(doc, u"a");
  end.endsSection = true;
  doc.body.emplace_back(std::move(end));
  doc.body.emplace_back(Para(doc, u"b"));
  return doc;
}

model::WordDocument ContinuousSection() {
  model::WordDocument doc = TwoSections();
  doc.sections[1].start = model::SectionStart::Continuous;
  return doc;
}

model::WordDocument OddPageSection() {
  model::WordDocument doc = TenParagraphs();  // pages 1-2
  std::get<model::Paragraph>(doc.body.back()).endsSection = true;
  model::PageSetup odd = SmallPage();
  odd.start = model::SectionStart::OddPage;
  doc.sections.push_back(odd);
  doc.body.emplace_back(Para(doc, u"y"));  // page 3 is odd already
  std::get<model::Paragraph>(doc.body.back()).endsSection = true;
  doc.sections.push_back(odd);
  doc.body.emplace_back(Para(doc, u"z"));  // page 4 would be even: a blank page, then 5
  return doc;
}

// Six lines leave 40 pt; a row of a one-line and a three-line cell (60 pt) follows.
model::WordDocument TallRow(bool cantSplit) {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  for (int i = 0; i < 6; ++i) doc.body.emplace_back(Para(doc, u"x"));  // 120 pt: 40 pt remain
  model::Table table;
  table.id = doc.NewId();
  table.columnWidthsPt = {60, 100};
  model::TableRow row;
  row.cantSplit = cantSplit;
  model::TableCell a, b;
  a.blocks = {Para(doc, u"a")};
  b.blocks = {Para(doc, u"b"), Para(doc, u"c"), Para(doc, u"d")};  // 60 pt: does not fit in 40
  row.cells = {a, b};
  table.rows.push_back(row);
  doc.body.emplace_back(std::move(table));
  doc.body.emplace_back(Para(doc, u"after"));
  return doc;
}

// A page full of lines, then a paragraph asking for space before it.
model::WordDocument SpaceBeforeOnANewPage() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  for (int i = 0; i < 8; ++i) doc.body.emplace_back(Para(doc, u"x"));
  model::Paragraph p = Para(doc, u"y");
  p.spaceBeforePt = 10;
  doc.body.emplace_back(std::move(p));
  return doc;
}

const LayoutCase kCases[] = {
    {"blank A4 document", [] {
       model::WordDocument doc;
       doc.body.emplace_back(Para(doc, u""));
       return doc;
     }, 1, {{0, 1, 90, 72}}},
    {"eight lines a page", TenParagraphs, 2, {{0, 1, 20, 20}, {14, 1, 20, 160}, {16, 2, 20, 20}, {18, 2, 20, 40}}},
    {"page break inside a run", PageBreakInRun, 2, {{0, 1, 20, 20}, {2, 1, -1, 20}, {3, 2, 20, 20}}},
    {"page break before, spacing", BreakBeforeAndSpacing, 2, {{2, 2, 20, 30}, {4, 2, 20, 55}}},
    // Word keeps space before at the top of a page only after a break.
    {"no space before on a page the text ran onto", SpaceBeforeOnANewPage, 2, {{16, 2, 20, 20}}},
    {"next-page section with its own margins", TwoSections, 2, {{0, 1, 20, 20}, {2, 2, 50, 40}}},
    {"continuous section stays on the page, its margins apply", ContinuousSection, 1, {{2, 1, 50, 40}}},
    {"odd-page sections", OddPageSection, 5, {{20, 3, 20, 20}, {22, 5, 20, 20}}},
    {"a row that cannot split goes whole to the next page", [] { return TallRow(true); }, 2,
     {{10, 1, 20, 120}, {12, 2, 20, 20}, {15, 2, 80, 20}, {17, 2, 80, 40}, {24, 2, 20, 80}}},
    // Word lets rows break across pages unless they say otherwise: each cell
    // keeps the lines that fit, the rest start the next page.
    {"a row breaks between its lines", [] { return TallRow(false); }, 2,
     {{12, 1, 20, 140}, {15, 1, 80, 140}, {17, 1, 80, 160}, {19, 2, 80, 20}, {24, 2, 20, 40}}},
    // The row's part on page 1 closes with its bottom border: "c" no longer fits above it.
    {"a row's part keeps room for its border", [] {
       model::WordDocument doc = TallRow(false);
       std::get<model::Table>(doc.body[6]).borders.bottom = 1;
       return doc;
     }, 2, {{12, 1, 20, 140}, {15, 1, 80, 140}, {17, 2, 80, 20}, {19, 2, 80, 40}}},
};

TEST(OfficeLayout, PagesAndPositionsWorkedOutByHand) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const model::WordDocument doc = c.make();
    const auto layout = layout::DocumentLayout::Build(doc);
    EXPECT_EQ(layout.PageCount(), c.pages);
    for (const Expect& e : c.expects) {
      SCOPED_TRACE(e.position);
      EXPECT_EQ(layout.PageOf(e.position), e.page);
      const layout::Box at = layout.PositionOf(e.position);
      EXPECT_EQ(at.page + 1, e.page);
      if (e.left >= 0) {
        EXPECT_DOUBLE_EQ(at.left, e.left);
      }
      EXPECT_DOUBLE_EQ(at.top, e.top);
    }
  }
}

TEST(OfficeLayout, PointsAndPositionsAgree) {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Para(doc, u"The quick brown fox jumps over the lazy dog again and again.", 0));
  doc.body.emplace_back(Para(doc, u"第二段中文文字", 0));
  const auto layout = layout::DocumentLayout::Build(doc);
  const std::u16string text = doc.Text();
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == model::chars::kParagraphEnd || text[pos] == u' ') continue;
    const layout::Box at = layout.PositionOf(pos);
    const auto hit = layout.PositionAt(at.page + 1, at.left + 0.5, at.top + at.height / 2);
    ASSERT_TRUE(hit.has_value()) << pos;
    EXPECT_EQ(*hit, pos);
  }
  EXPECT_FALSE(layout.PositionAt(1, 100, 190).has_value());  // the bottom margin: no text
  EXPECT_FALSE(layout.PositionAt(2, 30, 30).has_value());    // no such page
  // Lines wrap inside the margins.
  for (const layout::Line& line : layout.Lines()) EXPECT_LE(line.x.back(), 180.5);
  EXPECT_GT(layout.Lines().size(), 2u);
}

TEST(OfficeLayout, LargerRunsMakeTallerLinesAndWiderText) {
  model::WordDocument small, big;
  small.body.emplace_back(Para(small, u"Hello", 0));
  big.body.emplace_back(Para(big, u"Hello", 0));
  std::get<model::Paragraph>(big.body[0]).runs[0].sizePt = 21;
  const auto a = layout::DocumentLayout::Build(small), b = layout::DocumentLayout::Build(big);
  EXPECT_NEAR(b.Lines()[0].height / a.Lines()[0].height, 2.0, 0.05);
  EXPECT_NEAR((b.PositionOf(5).left - 90) / (a.PositionOf(5).left - 90), 2.0, 0.1);
}

// How wide a text is laid in one line at a size, in points.
double TextWidth(const std::u16string& text, double sizePt) {
  model::WordDocument doc;
  doc.body.emplace_back(Para(doc, text, 0));
  std::get<model::Paragraph>(doc.body[0]).runs[0].sizePt = sizePt;
  const auto layout = layout::DocumentLayout::Build(doc);
  const layout::Line& line = layout.Lines().front();
  return line.x[text.size()] - line.x[0];
}

// Word lays glyphs at their exact advances: none snapped to a whole point
// (at 72 units per inch a rounded advance is one), no pair kerned unless a
// run asks for it. Either would move where lines wrap.
TEST(OfficeLayout, GlyphsKeepTheirOwnAdvances) {
  const std::u16string es(40, u'e');
  EXPECT_NEAR(TextWidth(es, 10) / TextWidth(es, 10.5), 10 / 10.5, 1e-3);
  EXPECT_NEAR(TextWidth(u"AV", 11), TextWidth(u"A", 11) + TextWidth(u"V", 11), 1e-3);
  EXPECT_NEAR(TextWidth(u"To", 11), TextWidth(u"T", 11) + TextWidth(u"o", 11), 1e-3);
}

// A line is a whole number of twips, its font measured at six dots a twip
// first: ascent and descent each whole dots, the line rounded to twips, a
// multiple of it ("auto" spacing) rounded down. The figures are WenQuanYi
// Micro Hei's, which every text is laid in: at 10.5 pt its ascent is 1180
// dots, its descent 297, so single spacing is 246 twips (rounding ascent
// and descent to twips each would make 247); at 13 pt 1461 and 368 dots,
// 305 twips, and 1.15 spacing 350.75, rounded down. What the multiple adds
// goes above each line's text but the paragraph's first, and under its
// last line.
TEST(OfficeLayout, LinesAreWholeTwips) {
  struct {
    double sizePt, spacing, single, spaced;
  } cases[] = {{11, 1, 12.9, 12.9}, {11, 1.15, 12.9, 14.8}, {10.5, 1, 12.3, 12.3}, {12, 1, 14.1, 14.1},
               {13, 1.15, 15.25, 17.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizePt * c.spacing);
    model::WordDocument doc;
    doc.body.emplace_back(Para(doc, u"a\va", 0));  // "a\va\r", then "b\r" from 4
    doc.body.emplace_back(Para(doc, u"b", 0));
    for (model::Block& block : doc.body) {
      auto& p = std::get<model::Paragraph>(block);
      p.lineSpacing = c.spacing;
      p.runs[0].sizePt = c.sizePt;
    }
    const auto layout = layout::DocumentLayout::Build(doc);
    EXPECT_NEAR(layout.Lines()[0].height, c.single, 1e-9);
    EXPECT_NEAR(layout.Lines()[1].height, c.spaced, 1e-9);
    EXPECT_NEAR(layout.PositionOf(4).top - layout.PositionOf(0).top, 2 * c.spaced, 1e-9);
  }
}

// "auto" spacing at a page's edges (1.9 pt of a 14.8 pt line at 11 pt,
// 1.15): under a paragraph's last line it may reach past the bottom margin,
// as space after does; a page's first line goes without it above its text.
model::Paragraph Spaced(model::WordDocument& doc, std::u16string text) {
  model::Paragraph p = Para(doc, std::move(text), 0);
  p.lineSpacing = 1.15;
  p.runs[0].sizePt = 11;
  p.widowControl = false;
  return p;
}

TEST(OfficeLayout, AutoSpacingAtThePageEdges) {
  for (const double before : {13.0, 14.0}) {
    SCOPED_TRACE(before);
    model::WordDocument doc;
    doc.sections = {SmallPage()};
    for (int i = 0; i < 10; ++i) doc.body.emplace_back(Spaced(doc, u"x"));  // "x\r" each
    std::get<model::Paragraph>(doc.body.front()).spaceBeforePt = before;
    // The tenth line's text ends at 20 + before + 9 x 14.8 + 12.9: 179.1 with 13 pt before, 180.1 with 14.
    EXPECT_EQ(layout::DocumentLayout::Build(doc).PageOf(18), before == 13 ? 1u : 2u);
  }
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  std::u16string lines = u"x";
  for (int i = 1; i < 12; ++i) lines += u"\vx";
  doc.body.emplace_back(Spaced(doc, lines));
  const auto layout = layout::DocumentLayout::Build(doc);
  // 12.9 + 9 x 14.8 = 146.1: ten lines fill page 1; the eleventh starts page 2 with its text at the top.
  EXPECT_EQ(layout.PageOf(18), 1u);
  const layout::Box eleventh = layout.PositionOf(20);
  EXPECT_EQ(eleventh.page, 1u);
  EXPECT_NEAR(eleventh.top, 20, 1e-9);
  EXPECT_NEAR(eleventh.height, 12.9, 1e-9);
  EXPECT_NEAR(layout.PositionOf(22).top, 20 + 12.9, 1e-9);
}

// A cell's text is as wide as the cell less its margins: its borders sit in
// the margins and take nothing from the text.
TEST(OfficeLayout, CellBordersTakeNoWidthFromTheText) {
  const double width = TextWidth(u"Hello world", model::kDefaultFontSizePt);
  model::WordDocument doc;
  model::Table table;
  table.id = doc.NewId();
  table.cellLeftPt = table.cellRightPt = 5.4;
  table.borders = {1, 1, 1, 1, 1, 1};
  model::TableRow row;
  model::TableCell cell;
  cell.widthPt = width + 2 * 5.4 + 0.5;
  cell.blocks = {Para(doc, u"Hello world", 0)};
  row.cells = {cell};
  table.rows.push_back(row);
  doc.body.emplace_back(std::move(table));
  const auto layout = layout::DocumentLayout::Build(doc);
  EXPECT_DOUBLE_EQ(layout.PositionOf(6).top, layout.PositionOf(0).top);  // "world" on the first line
}

// Where a paragraph sets no tab stops, a tab goes to the next of the
// document's default stops, counted from the margin whatever the indent.
TEST(OfficeLayout, TabsGoToTheDefaultStopsFromTheMargin) {
  struct {
    double every, indent, b;  // the default stop, the left indent, where "b" starts past the margin
  } cases[] = {{36, 0, 36}, {36, 10, 36}, {36, 40, 72}, {56.7, 0, 56.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.every + c.indent);
    model::WordDocument doc;
    doc.defaultTabStopPt = c.every;
    doc.body.emplace_back(Para(doc, u"a\tb", 20));
    std::get<model::Paragraph>(doc.body[0]).leftIndentPt = c.indent;
    EXPECT_NEAR(layout::DocumentLayout::Build(doc).PositionOf(2).left - 90, c.b, 1e-3);
  }
}

TEST(OfficeLayout, FloatingShapesSitInTheirFrames) {
  model::WordDocument doc = TenParagraphs();
  model::FloatingShape shape;
  shape.anchorParagraph = std::get<model::Paragraph>(doc.body[9]).id;  // second line of page 2
  shape.leftPt = 5;
  shape.topPt = 7;
  struct {
    model::Frame h, v;
    double left, top;
  } frames[] = {{model::Frame::Page, model::Frame::Page, 5, 7},
                {model::Frame::Margin, model::Frame::Margin, 25, 27},
                {model::Frame::ColumnOrParagraph, model::Frame::ColumnOrParagraph, 25, 47}};
  for (const auto& f : frames) {
    shape.horizontalFrame = f.h;
    shape.verticalFrame = f.v;
    const layout::Box box = layout::DocumentLayout::Build(doc).ShapeBox(shape);
    EXPECT_EQ(box.page, 1u);
    EXPECT_EQ(box.left, f.left);
    EXPECT_EQ(box.top, f.top);
  }
}

}  // namespace
}  // namespace winsim::office
