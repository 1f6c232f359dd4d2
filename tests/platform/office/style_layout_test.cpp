// Formatting read from styles and laid out as Word does: the corpus
// documents' styles as the reader resolves them, and the layout rules that
// use them on documents worked out by hand (exact 20 pt lines on a 200 x 200
// pt page with 20 pt margins: eight lines a page).
#include <gtest/gtest.h>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

const std::string kCorpus = std::string(WINSIM_OFFICE_FIXTURES) + "/corpus/";

const model::Paragraph& FirstParagraph(const model::WordDocument& doc, std::string_view style) {
  for (const model::Block& block : doc.body)
    if (const auto* p = std::get_if<model::Paragraph>(&block); p != nullptr && p->styleId == style) return *p;
  throw std::runtime_error("no paragraph of style " + std::string(style));
}

TEST(OfficeStyles, DefaultsAndStylesReachParagraphsRunsAndTables) {
  const model::WordDocument doc = docx::Open(kCorpus + "headings.docx");
  const model::Paragraph& heading = FirstParagraph(doc, "Heading1");  // basedOn Normal, over docDefaults
  EXPECT_TRUE(heading.keepNext);
  EXPECT_TRUE(heading.keepLines);
  EXPECT_DOUBLE_EQ(heading.spaceBeforePt, 24);
  EXPECT_DOUBLE_EQ(heading.spaceAfterPt, 0);
  EXPECT_DOUBLE_EQ(heading.lineSpacing, 1.15);  // from the defaults: the style says nothing
  EXPECT_DOUBLE_EQ(heading.runs.front().sizePt, 14);
  EXPECT_TRUE(heading.runs.front().bold);
  EXPECT_EQ(heading.runs.front().color, 0x365F91u);
  const model::Paragraph& body = FirstParagraph(doc, "");
  EXPECT_DOUBLE_EQ(body.spaceAfterPt, 10);
  EXPECT_DOUBLE_EQ(body.runs.front().sizePt, 11);
  EXPECT_FALSE(body.keepNext);
  const model::Paragraph& title = FirstParagraph(doc, "Title");
  EXPECT_DOUBLE_EQ(title.borderBelowPt, 1 + 4);  // an 8/8 pt line 4 pt below the text
  EXPECT_EQ(doc.compatibilityMode, 14);

  const auto table = std::find_if(doc.body.begin(), doc.body.end(),
                                  [](const model::Block& b) { return std::holds_alternative<model::Table>(b); });
  ASSERT_NE(table, doc.body.end());
  const auto& t = std::get<model::Table>(*table);
  EXPECT_DOUBLE_EQ(t.cellLeftPt, 5.4);
  EXPECT_DOUBLE_EQ(t.cellRightPt, 5.4);
  EXPECT_DOUBLE_EQ(t.borders.insideH, 0.5);
  EXPECT_DOUBLE_EQ(t.borders.left, 0.5);
  const model::Paragraph& cell = std::get<model::Paragraph>(t.rows[0].cells[0].blocks[0]);
  EXPECT_DOUBLE_EQ(cell.spaceAfterPt, 0);  // the table style's over the defaults
  EXPECT_DOUBLE_EQ(cell.lineSpacing, 1);
  EXPECT_GT(t.rows[0].cells[0].widthPt, 0);

  // Sections keep their own page size, orientation and header distance.
  ASSERT_GE(doc.sections.size(), 3u);
  EXPECT_TRUE(doc.sections[1].landscape);
  EXPECT_GT(doc.sections[1].widthPt, doc.sections[1].heightPt);
  EXPECT_DOUBLE_EQ(doc.sections[0].headerPt, 36);
  EXPECT_DOUBLE_EQ(doc.defaultTabStopPt, 36);
  EXPECT_DOUBLE_EQ(docx::Open(kCorpus + "lo-report.docx").defaultTabStopPt, 1134 / 20.0);
}

TEST(OfficeStyles, ATallHeaderPushesTheBodyDownAndAFooterItsBottomUp) {
  const model::WordDocument doc = docx::Open(kCorpus + "headers.docx");
  ASSERT_EQ(doc.headerFooters.size(), 2u);
  ASSERT_GE(doc.sections.back().header, 0);
  const auto layout = layout::DocumentLayout::Build(doc);
  // A 4 cm picture and a 1.15-spaced line with 10 pt after, from 36 pt down.
  EXPECT_NEAR(layout.Lines().front().top, 36 + 113.39 + 14.83 + 10, 0.5);
  for (const layout::Line& line : layout.Lines()) EXPECT_LE(line.top + line.height, 792 - 36 - 12.9 - 56.7 - 10 + 3);
}

model::PageSetup SmallPage() {
  model::PageSetup s;
  s.widthPt = s.heightPt = 200;
  s.leftPt = s.rightPt = s.topPt = s.bottomPt = 20;
  return s;
}

model::Paragraph Para(model::WordDocument& doc, std::u16string text) {
  model::Paragraph p;
  p.id = doc.NewId();
  p.exactLineHeightPt = 20;
  model::Run r;
  r.id = doc.NewId();
  r.text = std::move(text);
  p.runs.push_back(std::move(r));
  return p;
}

// n lines: n - 1 line breaks.
model::Paragraph Lines(model::WordDocument& doc, int n) {
  std::u16string text = u"a";
  for (int i = 1; i < n; ++i) text += u"\va";
  return Para(doc, text);
}

struct RuleCase {
  const char* what;
  model::WordDocument (*make)();
  std::vector<std::size_t> pageOfBlock;  // each body block's first line's page, from 1
};

model::WordDocument KeepWithNext() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 7));
  model::Paragraph heading = Para(doc, u"heading");
  heading.keepNext = true;
  doc.body.emplace_back(std::move(heading));  // fits as the 8th line, its next paragraph does not
  doc.body.emplace_back(Lines(doc, 2));
  return doc;
}

model::WordDocument WidowControl() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 5));
  model::Paragraph p = Lines(doc, 4);  // 3 lines fit: the last would stand alone, so two go over
  p.widowControl = true;
  doc.body.emplace_back(std::move(p));
  doc.body.emplace_back(Para(doc, u"x"));  // after the 2 moved lines: page 2, third line
  return doc;
}

model::WordDocument OrphanControl() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 7));
  model::Paragraph p = Lines(doc, 3);  // its first line alone would fit: it goes along
  p.widowControl = true;
  doc.body.emplace_back(std::move(p));
  return doc;
}

model::WordDocument KeepWithNextWidowed() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 6));
  model::Paragraph heading = Para(doc, u"heading");
  heading.keepNext = true;
  doc.body.emplace_back(std::move(heading));  // the 7th line; one line remains for the next paragraph
  model::Paragraph p = Lines(doc, 4);
  p.widowControl = true;  // its first line would stand alone: the heading goes along with it
  doc.body.emplace_back(std::move(p));
  return doc;
}

model::WordDocument KeepLinesTogether() {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 6));
  model::Paragraph p = Lines(doc, 3);
  p.keepLines = true;
  doc.body.emplace_back(std::move(p));
  return doc;
}

model::WordDocument TableMarginsBordersAndHeights(bool cantSplit) {
  model::WordDocument doc;
  doc.sections = {SmallPage()};
  doc.body.emplace_back(Lines(doc, 3));  // 60 pt
  model::Table table;
  table.id = doc.NewId();
  table.cellTopPt = table.cellBottomPt = 5;
  table.borders.top = table.borders.insideH = table.borders.bottom = 1;
  for (int r = 0; r < 3; ++r) {
    model::TableRow row;
    row.heightPt = r == 1 ? 40 : 0;  // at least 40: 1 + 40 (its content is 30)
    row.cantSplit = cantSplit;
    model::TableCell cell;
    cell.blocks = {Para(doc, u"c")};
    row.cells = {cell};
    table.rows.push_back(row);
  }
  // Rows: 1 + 30, 1 + 40, 1 + 30 + 1 = 104 pt from 80: the third row ends at
  // 184 > 180 and goes to page 2 (split, its line and bottom margin would not fit).
  doc.body.emplace_back(std::move(table));
  doc.body.emplace_back(Para(doc, u"after"));
  return doc;
}

const RuleCase kRules[] = {
    {"keep with next takes the heading along", KeepWithNext, {1, 2, 2}},
    {"widow control moves a line with the last", WidowControl, {1, 1, 2}},
    {"orphan control moves a lone first line", OrphanControl, {1, 2}},
    {"keep lines together", KeepLinesTogether, {1, 2}},
    {"keep with next and widow control: the heading goes with two lines", KeepWithNextWidowed, {1, 2, 2}},
    {"table rows: margins, borders, heights", [] { return TableMarginsBordersAndHeights(true); }, {1, 1, 2}},
};

TEST(OfficeStyles, LayoutRulesWorkedOutByHand) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.what);
    const model::WordDocument doc = c.make();
    const auto layout = layout::DocumentLayout::Build(doc);
    const auto spans = doc.Paragraphs();
    std::vector<std::size_t> pages;
    std::size_t lastBlock = SIZE_MAX;
    for (const model::ParagraphSpan& span : spans) {
      if (span.blockIndex == lastBlock) continue;
      lastBlock = span.blockIndex;
      pages.push_back(layout.PageOf(span.start));
    }
    EXPECT_EQ(pages, c.pageOfBlock);
  }
}

TEST(OfficeStyles, TableRowsTakeTheirBordersMarginsAndHeights) {
  const model::WordDocument doc = TableMarginsBordersAndHeights(true);
  const auto layout = layout::DocumentLayout::Build(doc);
  // Row 1's text: below the table's top border and the cell's top margin.
  EXPECT_DOUBLE_EQ(layout.PositionOf(6).top, 80 + 1 + 5);
  EXPECT_DOUBLE_EQ(layout.PositionOf(11).top, 80 + 31 + 1 + 5);
  EXPECT_DOUBLE_EQ(layout.PositionOf(16).top, 20 + 1 + 5);  // row 3 on page 2
  EXPECT_FALSE(layout.Rules().empty());
}

// A row that may break across pages keeps its text on the page when only
// its cell's space after would reach past the bottom; one that may not goes
// whole to the next page.
TEST(OfficeStyles, ARowsSpaceAfterMayHangPastTheBottom) {
  for (const bool cantSplit : {false, true}) {
    SCOPED_TRACE(cantSplit);
    model::WordDocument doc;
    doc.sections = {SmallPage()};
    doc.body.emplace_back(Lines(doc, 7));  // "a\va...": 14 positions, 140 pt
    model::Table table;
    table.id = doc.NewId();
    model::TableRow row;
    row.cantSplit = cantSplit;
    model::TableCell cell;
    cell.blocks = {Para(doc, u"c")};
    std::get<model::Paragraph>(cell.blocks[0]).spaceAfterPt = 10;  // 160 + 20 + 10 > 180
    row.cells = {cell};
    table.rows.push_back(row);
    doc.body.emplace_back(std::move(table));
    doc.body.emplace_back(Para(doc, u"after"));  // after "c\r\a" and the row's mark: at 19
    const auto layout = layout::DocumentLayout::Build(doc);
    EXPECT_EQ(layout.PageOf(14), cantSplit ? 2u : 1u);
    EXPECT_EQ(layout.PageOf(19), 2u);
  }
}

// A cell's own borders stand over the table's; of two borders meeting
// between rows the wider takes room, and a double line is three of its
// widths (two lines and the gap). w:cantSplit keeps a row whole.
TEST(OfficeStyles, CellsOwnBordersAndUnsplittableRowsAreRead) {
  const std::string exact = "<w:pPr><w:spacing w:line=\"300\" w:lineRule=\"exact\"/></w:pPr>";
  const std::string cell = "<w:tc><w:p>" + exact + "<w:r><w:t>c</w:t></w:r></w:p></w:tc>";
  const std::string doubleBottom = "<w:tc><w:tcPr><w:tcBorders><w:bottom w:val=\"double\" w:sz=\"2\"/></w:tcBorders>"
                                   "</w:tcPr><w:p>" + exact + "<w:r><w:t>c</w:t></w:r></w:p></w:tc>";
  const std::string borders = "<w:tblPr><w:tblBorders><w:insideH w:val=\"single\" w:sz=\"4\"/>"
                              "<w:top w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>";
  const std::string rows = "<w:tr><w:trPr><w:cantSplit/></w:trPr>" + doubleBottom + cell + "</w:tr><w:tr>" + cell +
                           cell + "</w:tr>";
  const model::WordDocument doc =
      docx::Open(test::WriteDocx("borders.docx", "<w:tbl>" + borders + rows + "</w:tbl><w:p/>"));
  const auto& table = std::get<model::Table>(doc.body.front());
  EXPECT_TRUE(table.rows[0].cantSplit);
  EXPECT_FALSE(table.rows[1].cantSplit);
  EXPECT_EQ(table.rows[0].cells[0].borderBottomPt, 0.75);
  EXPECT_FALSE(table.rows[0].cells[1].borderBottomPt.has_value());
  const auto layout = layout::DocumentLayout::Build(doc);
  // Row 1 ("c\r\a" twice, its mark: 8 positions) under the 0.5 pt top border;
  // row 2 under 15 pt of row 1 and the double line of 0.75 pt.
  EXPECT_DOUBLE_EQ(layout.PositionOf(8).top - layout.PositionOf(0).top, 15 + 0.75);
}

// Word and LibreOffice alike put the larger of two facing spaces between
// paragraphs, not their sum, in documents made for any Word version.
TEST(OfficeStyles, TwoFacingSpacesKeepTheLarger) {
  struct {
    int mode;
    double after, before;
  } cases[] = {{14, 10, 15}, {15, 10, 15}, {15, 15, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    model::WordDocument doc;
    doc.compatibilityMode = c.mode;
    doc.sections = {SmallPage()};
    model::Paragraph a = Para(doc, u"a");
    a.spaceAfterPt = c.after;
    model::Paragraph b = Para(doc, u"b");
    b.spaceBeforePt = c.before;
    doc.body.emplace_back(std::move(a));
    doc.body.emplace_back(std::move(b));
    EXPECT_DOUBLE_EQ(layout::DocumentLayout::Build(doc).PositionOf(2).top, 20 + 20 + 15);
  }
}

}  // namespace
}  // namespace winsim::office
