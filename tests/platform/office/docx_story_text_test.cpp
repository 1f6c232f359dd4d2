// Every piece of a paragraph's or a table's text that Word shows is in the
// main story as Word's Range.Text gives it: tables nested in cells, runs in
// every container a paragraph may hold, alternate content as Word chooses
// it. Each construct is read, counted, drawn where its text is and saved
// back unchanged; text under an element the reader does not model fails
// the open instead of vanishing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/render/render.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

// Checks the main story's text for constructs that wrap or nest runs, paragraphs and tables. The
// string helpers build the body of each StoryCase in kStories, and two tests run through the whole
// table: one reads, counts, draws and saves each body unchanged, the other anchors a picture in
// the first paragraph and looks at where the writer put it. The remaining tests cover what has to
// be refused on opening or saving, and moves once they are accepted. Picture holds the drawn page
// while its pixels are searched.
constexpr const char* kMc = R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
constexpr const char* kW14 = R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")";
constexpr const char* kMath = R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")";

std::string TextRun(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }
std::string Para(const std::string& inner) { return "<w:p>" + inner + "</w:p>"; }
// May be given nothing, leaving a cell without a paragraph; the reader then supplies one, as the
// empty cell row of kStories expects.
std::string Cell(const std::string& inner) { return "<w:tc>" + inner + "</w:tc>"; }
// Takes whole rows, so wrappers can be put between the table and its rows. The grid has a single
// column even where a row has two cells.
std::string Table(const std::string& rows) { return "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid>" + rows + "</w:tbl>"; }
std::string Row(const std::string& cells) { return "<w:tr>" + cells + "</w:tr>"; }
// required is a list of prefixes separated by spaces, and the choice is taken only if every one of
// them is declared and understood. mc and w14 are declared on the element itself, so w14 alone
// gives the choice, while w14 nope gives the fallback. The two branches may hold runs or
// paragraphs, whichever fits the place the result goes.
std::string Alternate(const std::string& required, const std::string& choice, const std::string& fallback) {
  return std::string("<mc:AlternateContent ") + kMc + " " + kW14 + "><mc:Choice Requires=\"" + required + "\">" +
         choice + "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
}

// Filled in by position, so the order of the fields matters; no field has a default.
struct StoryCase {
  const char* what;
  std::string body;
  std::u16string text;  // Range.Text of the whole story
  // Counts paragraphs at every depth but not the marks that end rows. The nested table row has A,
  // the two inner cells, the empty paragraph after the inner table, B and the last paragraph: 6.
  std::size_t paragraphs;
  // Counts the tables of the body only; a table inside a cell adds nothing, so three nested ones
  // count 1.
  std::size_t tables;
  const char16_t* drawn;  // a piece of the text to find ink under on page 1
};

// Row 4, the understood choice, is used by index in the edit test below. In the nested table row,
// A\r is followed by the inner cells and the inner row's \r\a, then \r\a for the empty paragraph
// that ends the outer cell, then B\r\a, the outer row's \r\a and the final \r. An outer cell that
// ends in a table gets a paragraph of its own, which is why deep has six \r\a after it: a cell end
// and a row end for each of three tables.
const StoryCase kStories[] = {
    {"a table nested in a cell",
     Table(Row(Cell(Para(TextRun("A")) + Table(Row(Cell(Para(TextRun("合同金额：人民币100元整"))) + Cell(Para(TextRun("n2"))))) +
                    Para("")) +
               Cell(Para(TextRun("B"))))) +
         Para(""),
     u"A\r合同金额：人民币100元整\r\an2\r\a\r\a\r\aB\r\a\r\a\r", 6, 1, u"合同金额"},
    {"tables nested three deep, a cell ending in one",
     Table(Row(Cell(Table(Row(Cell(Table(Row(Cell(Para(TextRun("deep"))))))))))) + Para(""),
     u"deep\r\a\r\a\r\a\r\a\r\a\r\a\r", 4, 1, u"deep"},
    {"an empty cell gets Word's paragraph", Table(Row(Cell("") + Cell(Para(TextRun("x"))))) + Para(""),
     u"\r\ax\r\a\r\a\r", 3, 1, u"x"},
    {"rows and cells in content controls and custom XML",
     Table("<w:sdt><w:sdtContent>" + Row("<w:customXml w:element=\"c\">" + Cell(Para(TextRun("wrapped"))) + "</w:customXml>") +
           "</w:sdtContent></w:sdt>") +
         Para(""),
     u"wrapped\r\a\r\a\r", 2, 1, u"wrapped"},
    {"alternate content: the understood choice, not the fallback",
     Para(TextRun("付款") + Alternate("w14", TextRun("三十日"), TextRun("三百日"))), u"付款三十日\r", 1, 0, u"三十日"},
    {"alternate content: a choice of an unknown namespace gives the fallback",
     Para(std::string("<mc:AlternateContent ") + kMc + " xmlns:x=\"urn:unknown\"><mc:Choice Requires=\"x\">" +
          TextRun("choice") + "</mc:Choice><mc:Fallback>" + TextRun("fallback") + "</mc:Fallback></mc:AlternateContent>"),
     u"fallback\r", 1, 0, u"fallback"},
    {"alternate content: an undeclared prefix gives the fallback",
     Para(Alternate("w14 nope", TextRun("choice"), TextRun("fallback"))), u"fallback\r", 1, 0, u"fallback"},
    {"alternate content around paragraphs and in a cell",
     Alternate("w14", Para(TextRun("body choice")), Para(TextRun("body fallback"))) +
         Table(Row(Cell(Alternate("w14", Para(TextRun("cell choice")), Para(TextRun("cell fallback")))))) + Para(""),
     u"body choice\rcell choice\r\a\r\a\r", 3, 1, u"cell"},
    {"bidirectional containers", Para("<w:dir w:val=\"rtl\">" + TextRun("百分之五") + "</w:dir><w:bdo w:val=\"ltr\">" +
                                      TextRun("bdo") + "</w:bdo>"),
     u"百分之五bdo\r", 1, 0, u"百分之五"},
    {"moved text: from reads as deleted, to as inserted",
     "<w:moveFromRangeStart w:id=\"1\" w:name=\"move1\"/>" +
         Para("<w:moveFrom w:id=\"2\" w:author=\"a\">" + TextRun("上海") + "</w:moveFrom>") +
         "<w:moveFromRangeEnd w:id=\"1\"/>" + Para("<w:moveTo w:id=\"3\" w:author=\"a\">" + TextRun("北京") + "</w:moveTo>") +
         Table(Row(Cell("<w:moveToRangeStart w:id=\"4\" w:name=\"m\"/>" + Para(TextRun("cell")) + "<w:moveToRangeEnd w:id=\"4\"/>"))) +
         Para(""),
     u"\r北京\rcell\r\a\r\a\r", 4, 1, u"北京"},
    {"custom XML, smart tags, content controls, simple fields and hyperlinks",
     Para("<w:customXml w:element=\"x\">" + TextRun("a") + "</w:customXml><w:smartTag w:element=\"y\">" + TextRun("b") +
          "</w:smartTag><w:sdt><w:sdtContent>" + TextRun("c") + "</w:sdtContent></w:sdt><w:fldSimple w:instr=\"PAGE\">" +
          TextRun("d") + "</w:fldSimple><w:hyperlink w:anchor=\"x\"><w:dir w:val=\"rtl\">" + TextRun("e") +
          "</w:dir></w:hyperlink>"),
     u"abcde\r", 1, 0, u"abcde"},
    {"an equation reads as its math text",
     Para(TextRun("x=") + std::string("<m:oMath ") + kMath +
          "><m:f><m:fPr><m:ctrlPr/></m:fPr><m:num><m:r><m:t>a</m:t></m:r></m:num><m:den><m:r><m:t>b</m:t></m:r>"
          "</m:den></m:f></m:oMath>"),
     u"x=ab\r", 1, 0, u"x=ab"},
    {"an equation paragraph", Para(std::string("<m:oMathPara ") + kMath + "><m:oMath><m:sSup><m:e><m:r><m:t>E</m:t></m:r></m:e>"
                                   "<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath></m:oMathPara>"),
     u"E2\r", 1, 0, u"E2"},
    {"a phonetic guide: the guide, then the base",
     Para("<w:r><w:ruby><w:rubyPr><w:hps w:val=\"10\"/></w:rubyPr><w:rt>" + TextRun("hetong") + "</w:rt><w:rubyBase>" +
          TextRun("合同") + "</w:rubyBase></w:ruby></w:r>"),
     u"hetong合同\r", 1, 0, u"合同"},
};

// A page picture as pixels, 1 pixel a point.
class Picture {
 public:
  // Loading does not throw: a file cairo cannot read gives a surface of size 0, in which InkIn
  // finds nothing.
  explicit Picture(const std::filesystem::path& png) : surface_(cairo_image_surface_create_from_png(png.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  // The surface is owned, and a copy would destroy it a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Stops at the first pixel that is not white, whatever its alpha. The box is cut to the page, so
  // one that lies wholly outside gives false.
  bool InkIn(double left, double top, double width, double height) const {
    const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    const auto* data = cairo_image_surface_get_data(surface_);
    for (int y = std::max(0, static_cast<int>(top)); y < std::min(h, static_cast<int>(top + height)); ++y)
      for (int x = std::max(0, static_cast<int>(left)); x < std::min(w, static_cast<int>(left + width)); ++x)
        if ((reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x] & 0xFFFFFF) !=
            0xFFFFFF)
          return true;
    return false;
  }

 private:
  cairo_surface_t* surface_;
};

// The order is read, count, draw, save, so the final comparison also shows that layout and drawing
// left the document as it was.
TEST(OfficeDocxStoryText, EveryConstructIsReadCountedDrawnAndSavedUnchanged) {
  for (const StoryCase& c : kStories) {
    SCOPED_TRACE(c.what);
    const auto file = test::WriteDocx("story.docx", c.body);
    model::WordDocument doc = docx::Open(file);
    EXPECT_EQ(doc.Text(), c.text);
    // The counts are checked apart from the text because cell ends and row ends look the same
    // there: both are \r\a, but only the first closes a paragraph that counts.
    EXPECT_EQ(doc.ParagraphCount(), c.paragraphs);
    EXPECT_EQ(doc.TableCount(), c.tables);
    EXPECT_EQ(doc.CharacterCount(), c.text.size());

    const auto layout = layout::DocumentLayout::Build(doc);
    const auto png = test::TempPath("story.png");
    render::RenderPage(doc, layout, 1, {}, 1.0, png);
    // The first place the piece occurs, as an offset in the same text that PositionOf indexes.
    const std::size_t at = doc.Text().find(c.drawn);
    ASSERT_NE(at, std::u16string::npos);
    const layout::Box where = layout.PositionOf(at);
    // Pages count from 0 here, while RenderPage was asked for page 1; both mean the first page,
    // the only one drawn, so ink is looked for on the right picture.
    EXPECT_EQ(where.page, 0u);
    EXPECT_TRUE(Picture(png).InkIn(where.left, where.top, 20, 16)) << where.left << "," << where.top;

    const auto unchanged = test::TempPath("story-unchanged.docx");
    docx::Save(doc, unchanged);
    EXPECT_EQ(test::Entries(unchanged), test::Entries(file));
  }
}

// A seal anchored inside a construct's text is written where every reader
// of the file finds it (never into one alternative of several), and the
// text around it comes back as it was.
TEST(OfficeDocxStoryText, ASealAnchoredInAConstructIsSavedBesideItsText) {
  for (const StoryCase& c : kStories) {
    SCOPED_TRACE(c.what);
    const auto file = test::WriteDocx("stamped.docx", c.body);
    model::WordDocument doc = docx::Open(file);
    const model::ParagraphSpan span = doc.Paragraphs().at(0);
    auto& seal = doc.AddPicture(test::SolidPng(8, 8, 0xFF0000), span.paragraph->id, 10, 10, 20, 20);
    // Past the middle of the paragraph's text, to land inside the construct. For 付款三十日 this is 5 /
    // 2 + 1 = 3, after 三 and so within the chosen alternative; for x=ab it is 3, between the two
    // parts of the fraction.
    seal.anchorOffset = (span.end - span.start) / 2 + 1;
    const auto stamped = test::TempPath("stamped-saved.docx");
    docx::Save(doc, stamped);
    const model::WordDocument again = docx::Open(stamped);
    // A floating picture has no character in the text, so the story has to be equal to the one
    // before stamping, with nothing added.
    EXPECT_EQ(again.Text(), c.text);
    EXPECT_EQ(again.shapes.size(), 1u);

    pugi::xml_document xml;
    const std::string part = test::Entries(stamped).at("word/document.xml");
    ASSERT_TRUE(xml.load_buffer(part.data(), part.size()));
    // The table's bodies hold no anchors of their own, so the first one found is the seal's.
    const pugi::xml_node anchor = xml.select_node("//wp:anchor").node();
    ASSERT_TRUE(anchor);
    // Between the drawing and its paragraph (a paragraph that is itself one
    // alternative takes its drawings along with it).
    for (pugi::xml_node n = anchor; n && std::string(n.name()) != "w:p"; n = n.parent()) {
      const std::string name = n.name();
      // Inside one branch the seal would be lost to readers that take the other, and math and
      // phonetic guides are not places for a drawing. The prefix test covers every math element at
      // once.
      EXPECT_TRUE(name != "mc:Choice" && name != "mc:Fallback" && name.rfind("m:", 0) != 0 && name != "w:ruby")
          << name;
    }
  }
}

// Each body puts text under an element that is unknown, or known but out of place. Opening has to
// throw FileError and name that element, so that text cannot be dropped without notice.
TEST(OfficeDocxStoryText, TextUnderAnElementTheReaderDoesNotModelFailsTheOpen) {
  // Deleted text and field codes are in the list although neither belongs to the text shown:
  // losing them unnoticed counts as well.
  const struct {
    const char* what;
    std::string body;
    // With its angle brackets, so that <w:t> cannot be met by a longer name such as w:txbxContent.
    const char* named;
  } cases[] = {
      {"in a paragraph", Para("<w:unknownWrapper>" + TextRun("hidden") + "</w:unknownWrapper>"), "<w:unknownWrapper>"},
      {"in the body", "<w:frameWrapper>" + Para(TextRun("hidden")) + "</w:frameWrapper>", "<w:frameWrapper>"},
      {"in a run", Para("<w:r><w:oddChild><w:t>hidden</w:t></w:oddChild></w:r>"), "<w:oddChild>"},
      {"between rows", Table("<w:rowWrapper>" + Row(Cell(Para(TextRun("hidden")))) + "</w:rowWrapper>") + Para(""),
       "<w:rowWrapper>"},
      {"deleted text", Para("<w:oddDel><w:r><w:delText>gone</w:delText></w:r></w:oddDel>"), "<w:oddDel>"},
      {"a field code", Para("<w:oddField><w:r><w:instrText>PAGE</w:instrText></w:r></w:oddField>"), "<w:oddField>"},
      {"math text", Para(std::string("<w:oddMath ") + kMath + "><m:t>x</m:t></w:oddMath>"), "<w:oddMath>"},
      {"run content in the chosen alternative",
       Para(std::string("<w:r><mc:AlternateContent ") + kMc + " " + kW14 + "><mc:Choice Requires=\"w14\"><w:t>x</w:t>"
            "</mc:Choice></mc:AlternateContent></w:r>"),
       "<w:t>"},
      {"a text box no shape holds", Para("<w:r><w:pict><w:txbxContent>" + Para(TextRun("box")) + "</w:txbxContent></w:pict></w:r>"),
       "<w:txbxContent>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      docx::Open(test::WriteDocx("unread.docx", c.body));
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(OfficeDocxStoryText, TablesNestedPastWordsDepthAreRefused) {
  // Each round wraps what there is in one more table, so depth is the number of tables around
  // core. The paragraph after the outermost one closes the body.
  auto nested = [](int depth) {
    std::string body = Para(TextRun("core"));
    for (int i = 0; i < depth; ++i) body = Table(Row(Cell(body)));
    return body + Para("");
  };
  // The deepest nesting accepted, which pins the limit from below; 64, one more, pins it from
  // above. The count is 1 because only the outermost table stands in the body.
  EXPECT_EQ(docx::Open(test::WriteDocx("deep.docx", nested(63))).TableCount(), 1u);
  try {
    docx::Open(test::WriteDocx("deeper.docx", nested(64)));
    ADD_FAILURE() << "opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("nested more than 63"), std::string::npos) << e.what();
  }
}

// Typing into text that lives in one alternative of several would reach
// that one only: the save says so instead of writing a file whose readers
// disagree.
TEST(OfficeDocxStoryText, AnEditInsideOneAlternativeFailsTheSave) {
  model::WordDocument doc = docx::Open(test::WriteDocx("alt-edit.docx", kStories[4].body));
  // 付款 takes offsets 0 and 1 and 三 takes 2, so 3 lies between 三 and 十. The assertion makes sure
  // the edit took place, since without it the save would be one of an unchanged document.
  ASSERT_TRUE(doc.InsertText(3, u"九"));  // inside 三十日, in mc:Choice
  EXPECT_THROW(docx::Save(doc, test::TempPath("alt-edit-saved.docx")), FileError);
}

TEST(OfficeDocxStoryText, AcceptedMovesLeaveTheFile) {
  // Two paragraphs, so the move leaves one place and arrives at another.
  model::WordDocument doc = docx::Open(test::WriteDocx(
      "moves.docx", Para("<w:moveFrom w:id=\"1\" w:author=\"a\">" + TextRun("old") + "</w:moveFrom>") +
                        Para("<w:moveTo w:id=\"2\" w:author=\"a\">" + TextRun("new") + "</w:moveTo>")));
  // The two halves of the move count as a revision each.
  EXPECT_EQ(doc.AcceptAllRevisions(), 2);
  const auto path = test::TempPath("moves-accepted.docx");
  docx::Save(doc, path);
  const std::string xml = test::Entries(path).at("word/document.xml");
  // Searched without the closing bracket, so range markers whose names begin the same way would be
  // caught too.
  EXPECT_EQ(xml.find("w:moveTo"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("w:moveFrom"), std::string::npos) << xml;
  const model::WordDocument again = docx::Open(path);
  // Accepting takes away the moved text but not the paragraph it stood in, which stays as an empty
  // one.
  EXPECT_EQ(again.Text(), u"\rnew\r");
  EXPECT_EQ(again.counts.revisions, 0);
}

}  // namespace
}  // namespace winsim::office
