// The .docx element families, each read from a small document written by
// hand, and the ones the hosts change written back.
#include <gtest/gtest.h>

#include "office/docx/docx_file.h"
#include "office/package/package.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

struct BodyCase {
  const char* what;
  std::string body;
  std::u16string text;
  int fields = 0, tocs = 0, tofs = 0, hyperlinks = 0, revisions = 0;
  std::size_t frames = 0, lists = 0, visibleBookmarks = 0;
};

const BodyCase kBodies[] = {
    {"tabs and breaks", "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/>"
                        "<w:br w:type=\"page\"/></w:r></w:p>",
     u"a\tb\vc\v\f\r"},
    {"simple field shows its result", "<w:p><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>7</w:t></w:r></w:fldSimple></w:p>",
     u"7\r", 1},
    {"complex fields: TOC and table of figures",
     "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> TOC \\o \"1-3\" </w:instrText></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Contents</w:t></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
     "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>TOC \\c \"Figure\"</w:instrText>"
     "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
     u"Contents\r\r", 2, 1, 1},
    {"hyperlink", "<w:p><w:hyperlink r:id=\"rId9\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>", u"link\r", 0, 0,
     0, 1},
    {"revisions: deleted text is not shown",
     "<w:p><w:r><w:t>keep </w:t></w:r><w:ins w:id=\"1\" w:author=\"a\"><w:r><w:t>new</w:t></w:r></w:ins>"
     "<w:del w:id=\"2\" w:author=\"a\"><w:r><w:delText>old</w:delText></w:r></w:del></w:p>",
     u"keep new\r", 0, 0, 0, 0, 2},
    {"frames: consecutive equal frames are one",
     "<w:p><w:pPr><w:framePr w:w=\"2000\" w:hAnchor=\"page\"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"
     "<w:p><w:pPr><w:framePr w:hAnchor=\"page\" w:w=\"2000\"/></w:pPr><w:r><w:t>b</w:t></w:r></w:p>"
     "<w:p/><w:p><w:pPr><w:framePr w:w=\"2000\" w:hAnchor=\"page\"/></w:pPr></w:p>",
     u"a\rb\r\r\r", 0, 0, 0, 0, 0, 2},
    {"list paragraphs", "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p><w:p/>",
     u"\r\r", 0, 0, 0, 0, 0, 0, 1},
    {"bookmarks: hidden ones not counted",
     "<w:bookmarkStart w:id=\"0\" w:name=\"_Toc1\"/><w:p><w:r><w:t>ab</w:t></w:r>"
     "<w:bookmarkStart w:id=\"1\" w:name=\"Mark\"/><w:r><w:t>cd</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"
     "<w:bookmarkEnd w:id=\"0\"/>",
     u"abcd\r", 0, 0, 0, 0, 0, 0, 0, 1},
    {"references", "<w:p><w:r><w:t>x</w:t><w:footnoteReference w:id=\"1\"/><w:commentReference w:id=\"0\"/></w:r></w:p>",
     u"x\x0002\x0005\r"},
    {"content controls are looked through",
     "<w:sdt><w:sdtContent><w:p><w:sdt><w:sdtContent><w:r><w:t>in</w:t></w:r></w:sdtContent></w:sdt></w:p>"
     "</w:sdtContent></w:sdt>",
     u"in\r"},
};

TEST(OfficeDocxElements, BodiesReadAsRangeTextAndCounts) {
  for (const BodyCase& c : kBodies) {
    SCOPED_TRACE(c.what);
    const model::WordDocument doc = docx::Open(test::WriteDocx("body.docx", c.body));
    EXPECT_EQ(doc.Text(), c.text);
    EXPECT_EQ(doc.counts.fields, c.fields);
    EXPECT_EQ(doc.counts.tablesOfContents, c.tocs);
    EXPECT_EQ(doc.counts.tablesOfFigures, c.tofs);
    EXPECT_EQ(doc.counts.hyperlinks, c.hyperlinks);
    EXPECT_EQ(doc.counts.revisions, c.revisions);
    EXPECT_EQ(doc.FrameCount(), c.frames);
    EXPECT_EQ(doc.ListParagraphCount(), c.lists);
    EXPECT_EQ(doc.VisibleBookmarkCount(), c.visibleBookmarks);
  }
}

TEST(OfficeDocxElements, BookmarkRangesAreStoryPositions) {
  const model::WordDocument doc = docx::Open(test::WriteDocx("bm.docx", kBodies[7].body));
  const model::Bookmark* mark = doc.FindBookmark("Mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->start, 2u);
  EXPECT_EQ(mark->end, 4u);
  EXPECT_EQ(doc.TextOf(mark->start, mark->end), u"cd");
  EXPECT_EQ(doc.FindBookmark("_Toc1")->end, 5u);
}

TEST(OfficeDocxElements, AcceptedRevisionsLeaveTheFile) {
  model::WordDocument doc = docx::Open(test::WriteDocx("rev.docx", kBodies[4].body));
  EXPECT_EQ(doc.AcceptAllRevisions(), 2);
  EXPECT_FALSE(doc.saved);
  const auto path = test::TempPath("accepted.docx");
  docx::Save(doc, path);
  const std::string xml = test::Entries(path).at("word/document.xml");
  EXPECT_EQ(xml.find("w:ins"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("w:del"), std::string::npos) << xml;
  const model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.Text(), u"keep new\r");
  EXPECT_EQ(again.counts.revisions, 0);
}

const char* kAnchor =
    "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
    "relativeHeight=\"251659264\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
    "<wp:simplePos x=\"0\" y=\"0\"/>"
    "<wp:positionH relativeFrom=\"page\"><wp:posOffset>1270000</wp:posOffset></wp:positionH>"
    "<wp:positionV relativeFrom=\"margin\"><wp:posOffset>254000</wp:posOffset></wp:positionV>"
    "<wp:extent cx=\"635000\" cy=\"317500\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
    "<wp:docPr id=\"5\" name=\"Seal 1\" descr=\"alt text\" hidden=\"1\"/>"
    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
    "<pic:nvPicPr><pic:cNvPr id=\"5\" name=\"Seal 1\"/><pic:cNvPicPr/></pic:nvPicPr>"
    "<pic:blipFill><a:blip r:embed=\"rId7\"><a:clrChange><a:clrFrom><a:srgbClr val=\"FFFFFF\"/></a:clrFrom>"
    "<a:clrTo><a:srgbClr val=\"FFFFFF\"><a:alpha val=\"0\"/></a:srgbClr></a:clrTo></a:clrChange></a:blip></pic:blipFill>"
    "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"635000\" cy=\"317500\"/></a:xfrm>"
    "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
    "<w:r><w:t>text</w:t></w:r></w:p>";
const char* kImageRel =
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"media/image1.png\"/>";

TEST(OfficeDocxElements, FloatingPictureReadAndEditedInPlace) {
  const auto source = test::WriteDocx("anchor.docx", kAnchor, "", {{"word/media/image1.png", test::SolidPng(4, 2, 0xFFFFFF)}},
                                      kImageRel);
  model::WordDocument doc = docx::Open(source);
  ASSERT_EQ(doc.shapes.size(), 1u);
  model::FloatingShape& s = doc.shapes[0];
  EXPECT_EQ(s.name, "Seal 1");
  EXPECT_EQ(s.alternativeText, "alt text");
  EXPECT_FALSE(s.visible);
  EXPECT_EQ(s.kind, model::ShapeKind::Picture);
  EXPECT_EQ(s.horizontalFrame, model::Frame::Page);
  EXPECT_EQ(s.verticalFrame, model::Frame::Margin);
  EXPECT_EQ(s.leftPt, 100);
  EXPECT_EQ(s.topPt, 20);
  EXPECT_EQ(s.widthPt, 50);
  EXPECT_EQ(s.heightPt, 25);
  EXPECT_EQ(s.wrap, model::Wrap::Square);
  EXPECT_TRUE(s.behindText);
  EXPECT_EQ(s.zOrder, 251659264u);
  EXPECT_EQ(s.transparencyColor, 0xFFFFFFu);
  EXPECT_EQ(s.picture.pixelWidth, 4);
  EXPECT_EQ(doc.Text(), u"text\r");  // a floating shape adds no character

  s.name = "Seal 2";
  s.visible = true;
  s.leftPt = 50;
  s.verticalFrame = model::Frame::Page;
  s.wrap = model::Wrap::None;
  s.transparencyColor.reset();
  s.fillVisible = false;
  doc.SendToBack(s.id);
  const auto path = test::TempPath("anchor-edited.docx");
  docx::Save(doc, path);
  const model::WordDocument again = docx::Open(path);
  ASSERT_EQ(again.shapes.size(), 1u);
  const model::FloatingShape& t = again.shapes[0];
  EXPECT_EQ(t.name, "Seal 2");
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(t.leftPt, 50);
  EXPECT_EQ(t.topPt, 20);
  EXPECT_EQ(t.verticalFrame, model::Frame::Page);
  EXPECT_EQ(t.wrap, model::Wrap::None);
  EXPECT_FALSE(t.transparencyColor.has_value());
  EXPECT_FALSE(t.fillVisible);
  EXPECT_LT(t.zOrder, 251659264u);
  EXPECT_EQ(again.Text(), u"text\r");

  model::WordDocument deleting = docx::Open(path);
  ASSERT_TRUE(deleting.DeleteShape(deleting.shapes[0].id));
  const auto deleted = test::TempPath("anchor-deleted.docx");
  docx::Save(deleting, deleted);
  EXPECT_TRUE(docx::Open(deleted).shapes.empty());
  EXPECT_EQ(docx::Open(deleted).Text(), u"text\r");
}

TEST(OfficeDocxElements, SettingsReadAndWrittenInSchemaOrder) {
  const std::string settings =
      "<w:zoom w:percent=\"100\"/><w:trackRevisions/><w:defaultTabStop w:val=\"420\"/>"
      "<w:docVars><w:docVar w:name=\"a\" w:val=\"1\"/></w:docVars><w:rsids/>";
  model::WordDocument doc = docx::Open(test::WriteDocx("settings.docx", "<w:p/>", settings));
  EXPECT_TRUE(doc.trackRevisions);
  ASSERT_EQ(doc.variables.size(), 1u);
  EXPECT_EQ(doc.variables[0].value, u"1");
  doc.trackRevisions = false;
  doc.SetVariable("b", u"2");
  doc.Protect(model::ProtectionType::Comments, u"pw");
  const auto path = test::TempPath("settings-saved.docx");
  docx::Save(doc, path);
  const std::string xml = test::Entries(path).at("word/settings.xml");
  EXPECT_EQ(xml.find("trackRevisions"), std::string::npos);
  const auto zoom = xml.find("w:zoom"), protection = xml.find("w:documentProtection"),
             tab = xml.find("w:defaultTabStop"), vars = xml.find("w:docVars"), rsids = xml.find("w:rsids");
  EXPECT_LT(zoom, protection);
  EXPECT_LT(protection, tab);
  EXPECT_LT(vars, rsids);
  EXPECT_NE(xml.find("w:edit=\"comments\""), std::string::npos);
  EXPECT_NE(xml.find("w:algorithmName=\"SHA-512\""), std::string::npos);
  model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.protection.type, model::ProtectionType::Comments);
  EXPECT_EQ(again.variables.size(), 2u);
  EXPECT_TRUE(again.Unprotect(u"pw"));
}

TEST(OfficeDocxElements, LegacyProtectionHashIsKeptButCannotBeChecked) {
  const std::string settings =
      "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\" w:cryptProviderType=\"rsaFull\" "
      "w:cryptAlgorithmSid=\"4\" w:cryptSpinCount=\"50000\" w:hash=\"abc=\" w:salt=\"def=\"/>";
  model::WordDocument doc = docx::Open(test::WriteDocx("legacy.docx", "<w:p/>", settings));
  EXPECT_EQ(doc.protection.type, model::ProtectionType::ReadOnly);
  EXPECT_TRUE(doc.protection.password.Set());
  EXPECT_FALSE(doc.Unprotect(u"anything"));
  doc.SetVariable("x", u"y");  // settings rewritten: the legacy hash stays as read
  const auto path = test::TempPath("legacy-saved.docx");
  docx::Save(doc, path);
  EXPECT_NE(test::Entries(path).at("word/settings.xml").find("w:hash=\"abc=\""), std::string::npos);
}

}  // namespace
}  // namespace winsim::office
