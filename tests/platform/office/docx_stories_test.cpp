// Every story Word shows, read by one reader: the main story, text boxes
// (DrawingML, VML, in line, in groups), headers and notes, each holding
// every construct the main story may hold. One table of stories by
// constructs: the text Word gives, the counts, ink where the text is drawn,
// the file saved back byte for byte, or the open refused where the host
// cannot show what Word would.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
#include "office/render/render.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

// Builds small WordprocessingML bodies from string helpers, opens them with docx::Open and checks
// what the reader, the layout, the renderer and the writer make of them. The helpers nest: a run
// goes into a paragraph, paragraphs go into cells or a text box builder, and the result is the
// body of a StoryCase. The first test takes each row of kCases from open through drawing to an
// unchanged save, or stops at the refusal the row names. The later tests open one document each or
// a few, change or stamp it, then save and reopen it or expect FileError. Some of them pick rows
// of kCases by index or by name.
constexpr const char* kMc = R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
// These declarations are pasted into the start tag of the element that needs the prefix, so a
// fragment carries its own namespace wherever a helper nests it.
constexpr const char* kMath = R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")";
constexpr const char* kVmlNs =
    R"(xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")";
constexpr const char* kWps = R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")";
constexpr const char* kWpg = R"(xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup")";

// The text goes in unescaped, so a caller that passed < or & would break the markup around it.
std::string TextRun(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }
std::string Para(const std::string& inner) { return "<w:p>" + inner + "</w:p>"; }
// One row over two columns of 1500 twentieths of a point, 75 pt each. The argument is a run of
// w:tc elements, not rows, and two cells fill the grid.
std::string Table(const std::string& cells) {
  return "<w:tbl><w:tblGrid><w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"1500\"/></w:tblGrid><w:tr>" + cells +
         "</w:tr></w:tbl>";
}
std::string Cell(const std::string& inner) { return "<w:tc>" + inner + "</w:tc>"; }
// The vanish mark sits on the run itself. The other way to hide a run, through a character style,
// is covered by kHiddenStyle.
std::string Hidden(const std::string& text) { return "<w:r><w:rPr><w:vanish/></w:rPr><w:t>" + text + "</w:t></w:r>"; }

// Offsets and extents are in EMU, 12700 to a point: 1270000 is 100 pt from the page's left,
// 3810000 is 300 pt from its top, and the box is 200 by 100 pt. Both offsets are relative to the
// page, so the box stays put whatever the body text does, and wrapNone keeps that text from
// flowing round it.
std::string Anchored(const std::string& graphic) {
  return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
         "relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\">"
         "<wp:posOffset>1270000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>"
         "3810000</wp:posOffset></wp:positionV><wp:extent cx=\"2540000\" cy=\"1270000\"/><wp:wrapNone/>"
         "<wp:docPr id=\"7\" name=\"Text Box 7\"/><a:graphic>" + graphic + "</a:graphic></wp:anchor></w:drawing></w:r>";
}
// One shape with its story in w:txbxContent. It is the same markup whether it stands alone in
// TextBox or as a member in Group, so the two cases differ only in what surrounds it.
std::string WordShape(const std::string& story) {
  return std::string("<wps:wsp ") + kWps + "><wps:cNvPr id=\"8\" name=\"member\"/><wps:cNvSpPr txBox=\"1\"/><wps:spPr/><wps:txbx><w:txbxContent>" +
         story + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>";
}
// A DrawingML text box holding story, anchored in the body's first paragraph.
std::string TextBox(const std::string& story) {
  // The x run is body text outside the box: if the reader mixed the two stories, the x would turn
  // up in the shape's text and the comparison would fail.
  return Para(TextRun("x") + Anchored("<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
                                      "wordprocessingShape\">" + WordShape(story) + "</a:graphicData>"));
}
// The group holds a single member, so the reader has to give one shape of kind Group whose first
// group item is the text box; StoryTextOf checks both levels.
std::string Group(const std::string& story) {
  return Para(TextRun("x") + Anchored(std::string("<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
                                                  "wordprocessingGroup\"><wpg:wgp ") + kWpg +
                                      "><wpg:cNvGrpSpPr/><wpg:grpSpPr/>" + WordShape(story) + "</wpg:wgp></a:graphicData>"));
}
// A VML text box, absolutely placed (floating) or in line.
std::string VmlBox(const std::string& story, bool floating, const std::string& element = "v:shape") {
  // Only position:absolute tells the floating box from the one in line; the margins, size and
  // frames are written in both. StoryTextOf compares the name, the alternative text, 100 pt, 300
  // pt and 200 pt with this style, so a change here needs the same change there.
  return Para(TextRun("x") + std::string("<w:r><w:pict ") + kVmlNs + "><" + element +
              " id=\"Text Box 3\" alt=\"价款\" style=\"" + (floating ? "position:absolute;" : "") +
              "margin-left:100pt;margin-top:300pt;width:200pt;height:80pt;z-index:3;"
              "mso-position-horizontal-relative:page;mso-position-vertical-relative:page\"><v:textbox><w:txbxContent>" +
              story + "</w:txbxContent></v:textbox></" + element + "></w:pict></w:r>");
}

// The custom XML a content control is bound to, and its store item.
const std::map<std::string, std::string> kCustomXml = {
    {"customXml/item1.xml", R"(<?xml version="1.0"?><c:contract xmlns:c="urn:contract"><c:price>200</c:price></c:contract>)"},
    {"customXml/_rels/item1.xml.rels",
     R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXmlProps" Target="itemProps1.xml"/></Relationships>)"},
    {"customXml/itemProps1.xml",
     R"(<?xml version="1.0"?><ds:datastoreItem ds:itemID="{1A2B3C4D-0000-0000-0000-000000000001}" xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"/>)"},
};
// The target is relative to the word folder of the main document part, hence the step up to reach
// customXml.
constexpr const char* kCustomXmlRel =
    R"(<Relationship Id="rIdC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml" Target="../customXml/item1.xml"/>)";
// The store holds 200 while the callers pass 100 as the cached text, so the result tells which of
// the two was read. The item ID is in lower case here and in upper case in itemProps1.xml, and the
// prefix is ns0 here but c in the item: a match has to ignore the case of the ID and go by
// namespace, not by prefix.
std::string Bound(const std::string& xpath, const std::string& cached) {
  return "<w:sdt><w:sdtPr><w:dataBinding w:prefixMappings=\"xmlns:ns0='urn:contract'\" w:xpath=\"" + xpath +
         "\" w:storeItemID=\"{1a2b3c4d-0000-0000-0000-000000000001}\"/></w:sdtPr><w:sdtContent>" + TextRun(cached) +
         "</w:sdtContent></w:sdt>";
}

// The style carries the vanish mark and the run only names the style, so the run is hidden only if
// the reader resolves styles. The part is found through kStylesRel.
const std::map<std::string, std::string> kHiddenStyle = {
    {"word/styles.xml",
     R"(<?xml version="1.0"?><w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
     R"(<w:style w:type="character" w:styleId="Secret"><w:rPr><w:vanish/></w:rPr></w:style></w:styles>)"}};
constexpr const char* kStylesRel =
    R"(<Relationship Id="rIdY" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";

// A footnotes part with a single note. The row that uses it has no reference to the note in its
// body, so its refusal shows that the part is read whether or not the body points to it.
std::map<std::string, std::string> Notes(const std::string& note) {
  return {{"word/footnotes.xml",
           R"(<?xml version="1.0"?><w:footnotes xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
           R"(<w:footnote w:id="1">)" + note + "</w:footnote></w:footnotes>"}};
}
constexpr const char* kFootnotesRel =
    R"(<Relationship Id="rIdF" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes" Target="footnotes.xml"/>)";

// Tells StoryTextOf where in the opened document to look for the row's text. Rows that expect a
// refusal use Main even when the body holds a text box, because the value is not read for them.
enum class Story { Main, TextBox, GroupItem, VmlShape, VmlInline, VmlWordArt };

// Rows are filled in by position, so the order of the fields matters, and a new field belongs at
// the end with a default.
struct StoryCase {
  // Names the row in failure traces, and is also searched by the test that looks up the equation
  // paragraph.
  const char* what;
  Story story;
  std::string body;
  // A paragraph ends in \r, and a cell and a row each end in \r\a. The main story keeps its last
  // \r while a text box drops it: two cells and a closing empty paragraph in a box give 合同总价\r\a,
  // 100\r\a and \r\a for the row, and nothing for the last paragraph.
  std::u16string text;           // the story's text as Word gives it
  // A part of the message, such as the element's name, not the whole of it. When it is set, text
  // stays empty and is not compared.
  const char* refused = nullptr;  // else: the open fails with this in its message
  // Null skips the ink check, but the page is still laid out and drawn.
  const char16_t* drawn = nullptr;  // main story: a piece of the text inked on page 1
  // Further parts of the package by path. A part also needs its relationship in rels to be reached
  // from the main document.
  std::map<std::string, std::string> entries = {};
  std::string rels = "";
};

// Rows 1 and 6, the table in a text box and the VML text box, are used by index further down, so
// new rows must not go in before them. The symbol row splits its literal after each hex escape
// because a \x escape takes every hex digit that follows: \xF0FC run together with b would read as
// one longer number.
const StoryCase kCases[] = {
    // Text boxes hold every construct of the main story, with Word's marks.
    {"a text box's paragraphs", Story::TextBox, TextBox(Para(TextRun("甲")) + Para(TextRun("乙"))), u"甲\r乙"},
    {"a table in a text box", Story::TextBox,
     TextBox(Table(Cell(Para(TextRun("合同总价"))) + Cell(Para(TextRun("100")))) + Para("")),
     u"合同总价\r\a100\r\a\r\a"},
    {"a content control in a text box", Story::TextBox,
     TextBox("<w:sdt><w:sdtContent>" + Para(TextRun("条款")) + "</w:sdtContent></w:sdt>"), u"条款"},
    {"runs in containers in a text box", Story::TextBox,
     TextBox(Para("<w:hyperlink w:anchor=\"a\">" + TextRun("链") + "</w:hyperlink><w:ins w:id=\"1\" w:author=\"a\">" +
                  TextRun("增") + "</w:ins>")),
     u"链增"},
    {"hidden text in a text box", Story::TextBox, TextBox(Para(TextRun("见") + Hidden("藏"))), u"见"},
    {"a text box in a group", Story::GroupItem, Group(Para(TextRun("组内"))), u"组内"},
    {"a VML text box", Story::VmlShape, VmlBox(Para(TextRun("旧式")) + Para(TextRun("文本框")), true), u"旧式\r文本框"},
    {"a VML rectangle with a table", Story::VmlShape,
     VmlBox(Table(Cell(Para(TextRun("格"))) + Cell(Para(""))) + Para(""), true, "v:rect"), u"格\r\a\r\a\r\a"},
    {"a VML text box in line", Story::VmlInline, VmlBox(Para(TextRun("行内")), false), u"行内"},
    {"VML WordArt", Story::VmlWordArt,
     Para(std::string("<w:r><w:pict ") + kVmlNs + "><v:shape id=\"PowerPlusWaterMarkObject\" "
          "style=\"position:absolute;width:400pt;height:100pt\"><v:textpath string=\"样本\"/></v:shape></w:pict></w:r>"),
     u"样本"},
    // The main story: what Word's text holds.
    {"hidden text, direct", Story::Main, Para(TextRun("付款") + Hidden("不付") + TextRun("三十日")), u"付款三十日\r",
     nullptr, u"三十日"},
    {"hidden text through a character style", Story::Main,
     Para(TextRun("甲方") + "<w:r><w:rPr><w:rStyle w:val=\"Secret\"/></w:rPr><w:t>乙方</w:t></w:r>"), u"甲方\r", nullptr,
     u"甲方", kHiddenStyle, kStylesRel},
    {"a symbol, hyphens and a positional tab", Story::Main,
     Para("<w:r><w:t>a</w:t><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:t>b</w:t><w:noBreakHyphen/><w:t>c</w:t>"
          "<w:softHyphen/><w:t>d</w:t><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>"
          "<w:t>e</w:t></w:r>"),
     u"a\xF0FC" u"b\x1E" u"c\x1F" u"d\te\r", nullptr, nullptr},
    {"an equation paragraph among the body's paragraphs", Story::Main,
     Para(TextRun("前")) + std::string("<m:oMathPara ") + kMath +
         "><m:oMath><m:r><m:t>E=mc</m:t></m:r></m:oMath></m:oMathPara>" + Para(TextRun("后")),
     u"前\rE=mc\r后\r", nullptr, u"后"},
    {"a content control bound to custom XML shows the bound value", Story::Main,
     Para(TextRun("总价") + Bound("/ns0:contract[1]/ns0:price[1]", "100")), u"总价200\r", nullptr, u"总价", kCustomXml,
     kCustomXmlRel},
    {"a bound paragraph", Story::Main,
     "<w:sdt><w:sdtPr><w:dataBinding w:prefixMappings=\"xmlns:ns0='urn:contract'\" w:xpath=\"/ns0:contract/ns0:price\" "
     "w:storeItemID=\"{1A2B3C4D-0000-0000-0000-000000000001}\"/></w:sdtPr><w:sdtContent>" + Para(TextRun("100")) +
     "</w:sdtContent></w:sdt>", u"200\r", nullptr, u"200", kCustomXml, kCustomXmlRel},
    // Refused: what the host cannot show as Word would.
    {"a binding to a node that is not there", Story::Main, Para(Bound("/ns0:contract[1]/ns0:total[1]", "100")), u"",
     "does not resolve", nullptr, kCustomXml, kCustomXmlRel},
    {"a binding to a part the document lacks", Story::Main, Para(Bound("/ns0:contract[1]/ns0:price[1]", "100")), u"",
     "does not hold"},
    {"an imported chunk", Story::Main, Para(TextRun("a")) + "<w:altChunk r:id=\"rIdX\"/>", u"", "w:altChunk"},
    {"a subdocument", Story::Main, Para("<w:subDoc r:id=\"rIdX\"/>"), u"", "w:subDoc"},
    {"text under an equation's properties", Story::Main,
     Para(std::string("<m:oMath ") + kMath + "><m:f><m:fPr><m:t>x</m:t></m:fPr><m:num><m:r><m:t>1</m:t></m:r></m:num>"
          "</m:f></m:oMath>"),
     u"", "m:fPr"},
    {"text beside alternate content's branches", Story::Main,
     Para(std::string("<mc:AlternateContent ") + kMc + ">秘密<mc:Fallback>" + TextRun("a") +
          "</mc:Fallback></mc:AlternateContent>"),
     u"", "outside any run"},
    {"text a note's unknown element holds", Story::Main, Para(TextRun("a")), u"", "w:oddNote", nullptr,
     Notes(Para("<w:oddNote>" + TextRun("注") + "</w:oddNote>")), kFootnotesRel},
    {"text in a text box's unknown element", Story::Main, TextBox(Para("<w:odd>" + TextRun("框") + "</w:odd>")), u"",
     "w:odd"},
    {"a VML text box in a group with unread text", Story::Main,
     Para(std::string("<w:r><w:pict ") + kVmlNs + "><v:group><v:shape><w:odd>" + TextRun("组") +
          "</w:odd></v:shape></v:group></w:pict></w:r>"),
     u"", "w:odd"},
};

// True when a pixel that is not white lies in the 20 by 16 pixel window whose top left corner is
// given. A picture cairo cannot load has width and height 0, so the loops do not run and the
// answer is no ink.
bool InkNear(const std::filesystem::path& png, double left, double top) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  bool ink = false;
  // The window is cut to the page, so a position near or past an edge cannot index outside the
  // pixels. Left 104 and top 304 look at columns 104 to 123 and rows 304 to 319. Rows are stepped
  // by the stride, which may be wider than the pixels, and the mask drops the alpha byte so that
  // only colour counts.
  for (int y = std::max(0, static_cast<int>(top)); y < std::min(h, static_cast<int>(top + 16)) && !ink; ++y)
    for (int x = std::max(0, static_cast<int>(left)); x < std::min(w, static_cast<int>(left + 20)) && !ink; ++x)
      ink = (reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] &
             0xFFFFFF) != 0xFFFFFF;
  // The pixel data belongs to the surface, so this has to come after the scan.
  cairo_surface_destroy(surface);
  return ink;
}

// Besides fetching the text it checks the kind of shape that holds it. A wrong kind is recorded
// and the test goes on, while a shape that was not read at all makes at() throw.
std::u16string StoryTextOf(const model::WordDocument& doc, Story story) {
  switch (story) {
    case Story::Main: return doc.Text();
    case Story::TextBox:
      EXPECT_EQ(doc.shapes.at(0).kind, model::ShapeKind::TextBox);
      return doc.shapes.at(0).text;
    case Story::GroupItem:
      EXPECT_EQ(doc.shapes.at(0).kind, model::ShapeKind::Group);
      EXPECT_EQ(doc.shapes.at(0).groupItems.at(0).kind, model::ShapeKind::TextBox);
      return doc.shapes.at(0).groupItems.at(0).text;
    // The numbers come from the style string VmlBox writes and are compared without tolerance,
    // since whole points need no rounding.
    case Story::VmlShape: {
      const model::FloatingShape& shape = doc.shapes.at(0);
      EXPECT_EQ(shape.kind, model::ShapeKind::TextBox);
      EXPECT_EQ(shape.name, "Text Box 3");
      EXPECT_EQ(shape.alternativeText, "价款");
      EXPECT_EQ(shape.leftPt, 100);
      EXPECT_EQ(shape.topPt, 300);
      EXPECT_EQ(shape.widthPt, 200);
      EXPECT_EQ(shape.horizontalFrame, model::Frame::Page);
      return shape.text;
    }
    // WordArt has no w:txbxContent; its text is the string attribute of v:textpath, and the
    // shape's kind has to say so.
    case Story::VmlWordArt:
      EXPECT_EQ(doc.shapes.at(0).kind, model::ShapeKind::TextEffect);
      return doc.shapes.at(0).text;
    // A box in line takes a place in the body's text: the character U+0001 stands for it after the
    // x. It is found in inlineShapes, not in shapes as the floating ones are.
    case Story::VmlInline:
      EXPECT_EQ(doc.Text(), u"x\x0001\r");
      return doc.inlineShapes.at(0).text;
  }
  return {};
}

TEST(OfficeDocxStories, EveryStoryHoldsEveryConstructAsWordGivesIt) {
  for (const StoryCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto file = test::WriteDocx("stories.docx", c.body, "", c.entries, c.rels);
    // Only FileError counts as a refusal. Another exception type is not caught here and fails the
    // test, as does an open that succeeds.
    if (c.refused != nullptr) {
      try {
        docx::Open(file);
        ADD_FAILURE() << "opened";
      } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
      }
      continue;
    }
    model::WordDocument doc = docx::Open(file);
    EXPECT_EQ(StoryTextOf(doc, c.story), c.text);
    // The count is in UTF-16 units and includes the marks, so 付款三十日\r counts 6. It is a count of
    // the main story, so it cannot be compared with the text of a shape.
    if (c.story == Story::Main) EXPECT_EQ(doc.CharacterCount(), c.text.size());

    const auto layout = layout::DocumentLayout::Build(doc);
    const auto png = test::TempPath("stories.png");
    // Pages are numbered from 1 here, and at scale 1.0 a point is a pixel, which lets layout
    // positions and shape positions be passed to InkNear as they are.
    render::RenderPage(doc, layout, 1, [](const model::PictureData&) { return std::string(); }, 1.0, png);
    if (c.drawn != nullptr) {
      // An offset in Text() is what PositionOf takes: 三十日 in 付款三十日\r is at 2, with the hidden run
      // adding nothing. The assertion keeps npos from being used as an offset, and ends the whole
      // test if the piece is not there.
      const std::size_t at = doc.Text().find(c.drawn);
      ASSERT_NE(at, std::u16string::npos);
      const layout::Box where = layout.PositionOf(at);
      EXPECT_TRUE(InkNear(png, where.left, where.top)) << where.left << "," << where.top;
    }
    // The window starts 4 pt inside the box's corner, so for both kinds of box it is the one from
    // column 104 and row 304, clear of a thin line along the edge.
    if (c.story == Story::TextBox || c.story == Story::VmlShape)
      EXPECT_TRUE(InkNear(png, doc.shapes.at(0).leftPt + 4, doc.shapes.at(0).topPt + 4));

    const auto unchanged = test::TempPath("stories-unchanged.docx");
    // Saving last means a change that layout or drawing made to the document would show up in the
    // comparison too.
    docx::Save(doc, unchanged);
    // The packages are compared entry by entry, custom XML, styles and notes included, not only
    // the main document.
    EXPECT_EQ(test::Entries(unchanged), test::Entries(file));
  }
}

// A hidden clause is not in the text Word gives, so hiding one after the
// seal changes what the seal hashes: its run stays, holding no text.
TEST(OfficeDocxStories, AHiddenRunHoldsNoTextOfTheParagraph) {
  model::WordDocument doc =
      docx::Open(test::WriteDocx("hidden.docx", Para(TextRun("付款") + Hidden("不付") + TextRun("三十日"))));
  // The visible characters are 2 and 3, so the end is 5: the paragraph mark is not counted, and
  // neither are the two hidden characters.
  EXPECT_EQ(doc.Paragraphs().at(0).end, 5u);
  // An assertion, because the next line reads the run in the middle and needs it to exist.
  ASSERT_EQ(doc.Paragraphs().at(0).paragraph->runs.size(), 3u);
  EXPECT_TRUE(doc.Paragraphs().at(0).paragraph->runs[1].hidden);
}

TEST(OfficeDocxStories, AcceptingRevisionsLeavesNoneOfAnyKind) {
  // One record of each formatting revision: numbering, paragraph, run, table, row, cell and
  // section, which makes the 7 expected below. Each sits beside a current property that has to
  // survive.
  const std::string body =
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/><w:numberingChange w:id=\"7\" w:author=\"a\" "
      "w:original=\"\"/></w:numPr><w:spacing w:after=\"0\"/><w:pPrChange w:id=\"1\" w:author=\"a\"><w:pPr/></w:pPrChange>"
      "</w:pPr><w:r><w:rPr><w:b/><w:rPrChange w:id=\"2\" w:author=\"a\"><w:rPr/></w:rPrChange></w:rPr><w:t>a</w:t></w:r></w:p>"
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblPrChange w:id=\"3\" w:author=\"a\"><w:tblPr/></w:tblPrChange>"
      "</w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:trPr><w:cantSplit/><w:trPrChange w:id=\"4\" "
      "w:author=\"a\"><w:trPr/></w:trPrChange></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:tcPrChange "
      "w:id=\"5\" w:author=\"a\"><w:tcPr/></w:tcPrChange></w:tcPr><w:p/></w:tc></w:tr></w:tbl>"
      "<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:sectPrChange w:id=\"6\" w:author=\"a\"><w:sectPr/>"
      "</w:sectPrChange></w:sectPr>";
  model::WordDocument doc = docx::Open(test::WriteDocx("formatting-revisions.docx", body));
  EXPECT_EQ(doc.counts.formattingRevisions, 7);
  // The return value is the number of revisions accepted, so it has to equal the count found on
  // opening.
  EXPECT_EQ(doc.AcceptAllRevisions(), 7);
  const auto path = test::TempPath("formatting-accepted.docx");
  docx::Save(doc, path);
  const std::string xml = test::Entries(path).at("word/document.xml");
  // Each of the seven element names ends in Change and nothing else in the body contains that
  // word, so one search covers them all.
  EXPECT_EQ(xml.find("Change"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:b/>"), std::string::npos);  // the formatting as it is stays
  EXPECT_EQ(docx::Open(path).counts.formattingRevisions, 0);
}

// Runs nested 990 deep open; the seal's drawing is written where the saved
// file stays within the depth the reader accepts, so it opens again.
TEST(OfficeDocxStories, AStampedDeepDocumentOpensAgain) {
  std::string inner = TextRun("深处");
  // The 985 wrappers plus w:document, w:body, w:p, w:r and w:t make the 990 levels.
  for (int i = 0; i < 985; ++i) inner = "<w:smartTag w:element=\"t\">" + inner + "</w:smartTag>";
  model::WordDocument doc = docx::Open(test::WriteDocx("deep-runs.docx", Para(inner)));
  ASSERT_EQ(doc.Text(), u"深处\r");
  // A reference, so that the anchor offset set next reaches the picture in the document and not a
  // copy of it.
  auto& seal = doc.AddPicture(test::SolidPng(8, 8, 0xFF0000), doc.Paragraphs().at(0).paragraph->id, 10, 10, 20, 20);
  // Between the two characters, so the anchor falls inside the deepest run, where the drawing's
  // own nested elements would come on top of the 990.
  seal.anchorOffset = 1;
  const auto stamped = test::TempPath("deep-runs-stamped.docx");
  docx::Save(doc, stamped);
  const model::WordDocument again = docx::Open(stamped);
  EXPECT_EQ(again.Text(), u"深处\r");
  EXPECT_EQ(again.shapes.size(), 1u);
}

TEST(OfficeDocxStories, StoriesTheWriterCannotSayBackFailTheSave) {
  {
    model::WordDocument doc = docx::Open(test::WriteDocx("box-table.docx", kCases[1].body));
    // The box's story is a table, and one flat string does not say which cell it belongs to, so
    // the save has to fail.
    doc.shapes.at(0).text = u"改";
    EXPECT_THROW(docx::Save(doc, test::TempPath("box-table-saved.docx")), FileError);
  }
  {
    // A drawing anchored in an equation standing among paragraphs has no run to go in.
    const StoryCase& equation = *std::find_if(std::begin(kCases), std::end(kCases), [](const StoryCase& c) {
      // Looked up by name, and the result is dereferenced without a check: renaming that row in
      // kCases means changing this text too.
      return std::string(c.what).find("equation paragraph") != std::string::npos;
    });
    model::WordDocument doc = docx::Open(test::WriteDocx("equation-anchor.docx", equation.body));
    // Paragraph 1 is the equation, between 前 at 0 and 后 at 2.
    doc.AddPicture(test::SolidPng(8, 8, 0xFF0000), doc.Paragraphs().at(1).paragraph->id, 10, 10, 20, 20);
    EXPECT_THROW(docx::Save(doc, test::TempPath("equation-anchor-saved.docx")), FileError);
  }
  {
    model::WordDocument doc = docx::Open(test::WriteDocx("vml.docx", kCases[6].body));
    // The same VML box saves back unchanged in the first test, so it is the move from 100 to 110
    // pt that makes this save throw.
    doc.shapes.at(0).leftPt += 10;
    EXPECT_THROW(docx::Save(doc, test::TempPath("vml-saved.docx")), FileError);
  }
}

}  // namespace
}  // namespace winsim::office
