// Saving what the hosts' users bring: documents other writers made and
// shapes the writer must place. Every saved package opens in Word as it is
// (the support checks each one), and nothing the model holds is dropped.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <set>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"
#include "package_check.h"

namespace winsim::office {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string_view Local(const char* name) {
  const std::string_view n = name;
  return n.substr(n.find(':') == std::string_view::npos ? 0 : n.find(':') + 1);
}

void Describe(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node c : node.children()) {
    const std::string_view local = Local(c.name());
    if (local == "drawing") {
      out += "[D]";
    } else if (local == "t") {
      out += c.text().get();
    } else if (local == "r") {
      out += "(";
      Describe(c, out);
      out += ")";
    } else if (local == "p") {
      Describe(c, out);
      out += "|";
    } else {
      Describe(c, out);
    }
  }
}

// The main document's paragraphs as "(run)(run)|": each run's text, with
// [D] for a drawing.
std::string RunsOf(const std::filesystem::path& docx) {
  pugi::xml_document doc;
  const std::string xml = package::Package::Open(docx).Read("word/document.xml");
  doc.load_buffer(xml.data(), xml.size());
  std::string out;
  Describe(doc.document_element(), out);
  return out;
}

TEST(OfficeDocxSave, DrawingIdsStayUniqueBesideAHeadersPicture) {
  model::WordDocument doc = docx::Open(test::Foreign("header-logo.docx"));
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  doc.AddTextBox(0, 0, 0, 50, 20).text = u"record";
  const auto path = test::TempPath("logo-stamped.docx");
  docx::Save(doc, path);
  EXPECT_EQ(Lines(test::PackageProblems(path)), "");
}

constexpr const char* kWps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// An inline picture with the given wp:docPr id, its blip through relationship rIdP.
std::string InlinePicture(int id) {
  return R"(<w:r><w:drawing><wp:inline><wp:extent cx="9525" cy="9525"/><wp:docPr id=")" + std::to_string(id) +
         R"(" name="Picture"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
         R"(<pic:pic><pic:blipFill><a:blip r:embed="rIdP"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>)"
         R"(</wp:inline></w:drawing></w:r>)";
}

// A floating text box with the given wp:docPr id, holding a paragraph of `content`.
std::string TextBox(int id, const std::string& content) {
  return std::string(R"(<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0")"
                     R"( relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
                     R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionH>)"
                     R"(<wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionV>)"
                     R"(<wp:extent cx="914400" cy="914400"/><wp:wrapNone/><wp:docPr id=")") +
         std::to_string(id) + R"(" name="Text Box"/><a:graphic><a:graphicData uri=")" + kWps + R"("><wps:wsp xmlns:wps=")" +
         kWps + R"("><wps:txbx><w:txbxContent><w:p>)" + content +
         R"(</w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>)";
}

std::vector<std::string> DocPrIds(const std::string& xml) {
  std::vector<std::string> ids;
  for (std::size_t at = 0; (at = xml.find("<wp:docPr id=\"", at)) != std::string::npos;) {
    at += 14;
    ids.push_back(xml.substr(at, xml.find('"', at) - at));
  }
  return ids;
}

TEST(OfficeDocxSave, TheNewDrawingsIdIsNoneOfThePicturesInTextBoxes) {
  // The text boxes are read as shapes; the pictures inside them are not, in
  // the body (id 4) as in the header (id 3).
  const std::string png = test::SolidPng(2, 2, 0x00FF00);
  const std::string imageRel =
      R"(<Relationship Id="rIdP" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/boxed.png"/>)";
  const std::string header =
      R"(<?xml version="1.0" encoding="UTF-8"?><w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
      R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
      R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
      R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:p>)" +
      TextBox(2, InlinePicture(3)) + "</w:p></w:hdr>";
  const auto source = test::WriteDocx(
      "boxed-pictures.docx", "<w:p>" + TextBox(1, InlinePicture(4)) + "</w:p>", "",
      {{"word/header1.xml", header},
       {"word/media/boxed.png", png},
       {"word/_rels/header1.xml.rels",
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
            imageRel + "</Relationships>"}},
      imageRel +
          R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)");
  model::WordDocument doc = docx::Open(source);
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  const auto path = test::TempPath("boxed-stamped.docx");
  docx::Save(doc, path);
  const auto entries = test::Entries(path);
  std::vector<std::string> body = DocPrIds(entries.at("word/document.xml"));
  std::sort(body.begin(), body.end());
  EXPECT_EQ(body, (std::vector<std::string>{"1", "4", "5"})) << "the stamped picture's id is 5";
  EXPECT_EQ(DocPrIds(entries.at("word/header1.xml")), (std::vector<std::string>{"2", "3"}));
}

TEST(OfficeDocxSave, ANewPartIsNamedApartFromOneDifferingInCase) {
  const auto source = test::WriteDocx("media-upper.docx", "<w:p/>", "",
                                      {{"word/media/IMAGE1.PNG", test::SolidPng(2, 2, 0x0000FF)}});
  model::WordDocument doc = docx::Open(source);
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  const auto path = test::TempPath("media-stamped.docx");
  docx::Save(doc, path);
  std::set<std::string> lowered;
  for (const auto& [name, bytes] : test::Entries(path)) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(lowered.insert(lower).second) << name << " is one part with another entry";
  }
  EXPECT_NO_THROW((void)docx::Open(path));
}

TEST(OfficeDocxSave, ABodyWithoutParagraphsGetsWordsFinalParagraphAndKeepsItsShapes) {
  const auto source = test::Foreign("empty.docx");
  model::WordDocument doc = docx::Open(source);
  EXPECT_EQ(doc.Text(), u"\r");
  const auto unchanged = test::TempPath("empty-unchanged.docx");
  docx::Save(doc, unchanged);
  EXPECT_EQ(test::Entries(unchanged).at("word/document.xml"), test::Entries(source).at("word/document.xml"));

  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  doc.AddTextBox(0, 0, 0, 50, 20).text = u"record";
  const auto path = test::TempPath("empty-stamped.docx");
  docx::Save(doc, path);
  EXPECT_EQ(RunsOf(path), "([D])([D])|");
  const model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.Text(), u"\r");
  ASSERT_EQ(again.shapes.size(), 2u);
  EXPECT_EQ(again.shapes[1].text, u"record");
}

TEST(OfficeDocxSave, AShapeTheWriterCannotPlaceFailsTheSave) {
  model::WordDocument doc = docx::Open(test::Fixtures() / "sample.docx");
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {}).anchorParagraph = 0xBAD;
  const auto path = test::TempPath("unplaced.docx");
  EXPECT_THROW(docx::Save(doc, path), FileError);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(doc.saved);
}

struct AnchorCase {
  std::size_t offset;  // into "Hello world again"
  const char* written;
  std::size_t afterTyping;  // the anchor once "X" is typed at 9
};

class FloatingAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FloatingAnchorTest, TheDrawingIsWrittenWhereItsAnchorIs) {
  const auto source = test::WriteDocx(
      "two-runs.docx", R"(<w:p><w:r><w:t xml:space="preserve">Hello </w:t></w:r>)"
                       R"(<w:r><w:rPr><w:b/></w:rPr><w:t>world again</w:t></w:r></w:p>)");
  model::WordDocument doc = docx::Open(source);
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {}).anchorOffset = GetParam().offset;
  const auto path = test::TempPath("anchored.docx");
  docx::Save(doc, path);
  EXPECT_EQ(RunsOf(path), GetParam().written);
  const std::string xml = test::Entries(path).at("word/document.xml");
  std::size_t bold = 0;
  for (std::size_t at = 0; (at = xml.find("<w:b/>", at)) != std::string::npos; ++at) ++bold;
  EXPECT_EQ(bold, GetParam().offset == 8 || GetParam().offset == 9 ? 2u : 1u)
      << "a split run keeps its properties on both halves";

  // The model and the file still agree run for run: an edit after the save
  // lands where it was typed.
  ASSERT_TRUE(doc.InsertText(9, u"X"));
  docx::Save(doc, path);
  const model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.Text(), u"Hello worXld again\r");
  ASSERT_EQ(again.shapes.size(), 1u);
  EXPECT_EQ(doc.shapes[0].anchorOffset, GetParam().afterTyping);
  EXPECT_EQ(again.shapes[0].anchorOffset, GetParam().afterTyping);
}

INSTANTIATE_TEST_SUITE_P(OfficeDocxSave, FloatingAnchorTest,
                         ::testing::Values(AnchorCase{0, "([D])(Hello )(world again)|", 0},
                                           AnchorCase{6, "(Hello )([D])(world again)|", 6},
                                           AnchorCase{8, "(Hello )(wo)([D])(rld again)|", 8},
                                           AnchorCase{9, "(Hello )(wor)([D])(ld again)|", 10},
                                           AnchorCase{17, "(Hello )(world again)([D])|", 18}),
                         [](const auto& info) { return "at_" + std::to_string(info.param.offset); });

// Reopened, a drawing anchored at a paragraph's start is a run of its own
// with no text; typing there puts the text into that run, and the save must
// write it (it was dropped with a log line, and the save answered success).
TEST(OfficeDocxSave, TextTypedIntoAFloatingDrawingsRunIsSaved) {
  model::WordDocument doc = docx::Open(test::WriteDocx(
      "drawing-first.docx", R"(<w:p><w:r><w:t xml:space="preserve">Hello world</w:t></w:r></w:p>)"));
  doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  const auto stamped = test::TempPath("drawing-first-stamped.docx");
  docx::Save(doc, stamped);
  ASSERT_EQ(RunsOf(stamped), "([D])(Hello world)|");

  model::WordDocument reopened = docx::Open(stamped);
  ASSERT_TRUE(reopened.InsertText(0, u"Typed "));
  const auto changed = test::TempPath("drawing-first-changed.docx");
  docx::Save(reopened, changed);
  const model::WordDocument again = docx::Open(changed);
  EXPECT_EQ(again.Text(), u"Typed Hello world\r");
  EXPECT_EQ(again.shapes.size(), 1u);
}

// An edit in a run whose text holds a character of something else (here a
// note reference) cannot be written back beside it: the save fails rather
// than leave a file without the edit.
TEST(OfficeDocxSave, AnEditTheWriterCannotWriteFailsTheSave) {
  model::WordDocument doc = docx::Open(test::WriteDocx(
      "note-run.docx", R"(<w:p><w:r><w:t>See</w:t><w:footnoteReference w:id="1"/></w:r></w:p>)"));
  ASSERT_TRUE(doc.InsertText(1, u"X"));
  const auto path = test::TempPath("note-run-changed.docx");
  EXPECT_THROW(docx::Save(doc, path), FileError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OfficeDocxSave, AShapeAnchoredOnAParagraphsSecondPageSitsOnThatPage) {
  std::string words;
  for (int i = 0; i < 1500; ++i) words += "word" + std::to_string(i) + " ";
  model::WordDocument doc = docx::Open(test::WriteDocx("long.docx", "<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>"));
  const auto before = layout::DocumentLayout::Build(doc);
  ASSERT_GT(before.PageCount(), 1u);
  std::size_t onSecondPage = 0;
  while (before.PageOf(onSecondPage) == 1) ++onSecondPage;
  auto& shape = doc.AddPicture(test::SolidPng(20, 20, 0xFF0000), 0, 0, 0, {}, {});
  shape.anchorOffset = onSecondPage;
  shape.verticalFrame = model::Frame::Page;
  EXPECT_EQ(layout::DocumentLayout::Build(doc).ShapeBox(shape).page, 1u);
}

TEST(OfficeXlsxSave, AWorkbookOpenpyxlWroteTakesShapesBesideItsPicture) {
  model::Workbook book = xlsx::Open(test::Foreign("workbook.xlsx"));
  book.AddPicture(0, test::SolidPng(20, 20, 0xFF0000), 100, 50, {}, {});
  book.AddTextBox(0, 10, 10, 80, 30).text = u"record";
  book.AddPicture(1, test::SolidPng(20, 20, 0x00FF00), 0, 0, {}, {});
  const auto path = test::TempPath("workbook-stamped.xlsx");
  xlsx::Save(book, path);
  EXPECT_EQ(Lines(test::PackageProblems(path)), "");
  const model::Workbook again = xlsx::Open(path);
  EXPECT_EQ(again.sheets[0].shapes.size(), 3u);
  EXPECT_EQ(again.sheets[1].shapes.size(), 1u);
}

}  // namespace
}  // namespace winsim::office
