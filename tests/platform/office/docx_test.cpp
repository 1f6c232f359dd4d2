// .docx files written by python-docx: read, laid out, saved, and read back
// by python-docx with every element it wrote.
#include <gtest/gtest.h>

#include <set>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/testing/model_dump.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

std::size_t Find(const model::WordDocument& doc, const std::u16string& text) { return doc.Text().find(text); }

render::PictureBytes BytesOf(const model::WordDocument& doc) {
  return [&doc](const model::PictureData& p) { return docx::PictureBytes(doc, p); };
}

TEST(OfficeDocx, ReadsWhatPythonDocxWrote) {
  const model::WordDocument doc = docx::Open(test::Fixtures() / "sample.docx");
  EXPECT_EQ(doc.Text(),
            u"First paragraph of the sample.\rBig run and a small one.\r"
            u"r1c1\r\ar1c2\r\ar1c3\r\a\r\ar2c1\r\ar2c2\r\ar2c3\r\a\r\a"
            u"\x0001\r\f\rAfter the page break.\r\fSecond section.\r");
  ASSERT_EQ(doc.body.size(), 8u);
  const auto& big = std::get<model::Paragraph>(doc.body[1]);
  ASSERT_EQ(big.runs.size(), 2u);
  EXPECT_EQ(big.runs[0].sizePt, 20);
  EXPECT_EQ(big.runs[1].sizePt, 8);
  EXPECT_EQ(doc.TableCount(), 1u);
  ASSERT_EQ(doc.inlineShapes.size(), 1u);
  EXPECT_EQ(doc.inlineShapes[0].widthPt, 60);
  EXPECT_EQ(doc.inlineShapes[0].heightPt, 30);
  EXPECT_EQ(doc.inlineShapes[0].picture.pixelWidth, 40);
  EXPECT_EQ(doc.inlineShapes[0].picture.pixelHeight, 20);
  ASSERT_EQ(doc.sections.size(), 2u);
  for (const auto& s : doc.sections) {  // python-docx's template: Letter, 1.25 in / 1 in margins
    EXPECT_EQ(s.widthPt, 612);
    EXPECT_EQ(s.heightPt, 792);
    EXPECT_EQ(s.leftPt, 90);
    EXPECT_EQ(s.topPt, 72);
  }

  const auto layout = layout::DocumentLayout::Build(doc);
  EXPECT_EQ(layout.PageCount(), 3u);
  EXPECT_EQ(layout.PageOf(0), 1u);
  EXPECT_EQ(layout.PageOf(Find(doc, u"\x0001")), 1u);
  EXPECT_EQ(layout.PageOf(Find(doc, u"After")), 2u);
  EXPECT_EQ(layout.PageOf(Find(doc, u"Second")), 3u);
  const layout::Box first = layout.PositionOf(0);
  EXPECT_EQ(first.left, 90);
  EXPECT_EQ(first.top, 72);
  const layout::Box after = layout.PositionOf(Find(doc, u"After"));
  EXPECT_EQ(after.page, 1u);
  EXPECT_EQ(after.left, 90);
}

TEST(OfficeDocx, SavedFileReadsTheSameInPythonDocx) {
  const auto source = test::Fixtures() / "sample.docx";
  model::WordDocument doc = docx::Open(source);
  (void)layout::DocumentLayout::Build(doc);
  const auto unchanged = test::TempPath("unchanged.docx");
  docx::Save(doc, unchanged);
  const std::string before = test::Describe(source);
  EXPECT_EQ(test::Describe(unchanged), before);

  // Edits of every kind the hosts make; python-docx still reads every
  // element it wrote, with the typed text where it was typed.
  ASSERT_TRUE(doc.InsertText(0, u"New "));
  doc.AddPicture(test::SolidPng(30, 30, 0xFF0000), std::get<model::Paragraph>(doc.body[0]).id, 10, 20, {}, {});
  doc.AddTextBox(std::get<model::Paragraph>(doc.body[1]).id, 0, 0, 100, 40).text = u"boxed";
  doc.SetVariable("SealId", u"42");
  doc.Protect(model::ProtectionType::ReadOnly, u"secret");
  doc.trackRevisions = true;
  const auto edited = test::TempPath("edited.docx");
  docx::Save(doc, edited);
  std::string expected = before;
  for (std::size_t at = 0; (at = expected.find("\"First paragraph", at)) != std::string::npos; at += 5)
    expected.replace(at, 1, "\"New ");
  EXPECT_EQ(test::Describe(edited), expected);
}

TEST(OfficeDocx, ReopenedDocumentHasEveryEditAsWritten) {
  model::WordDocument doc = docx::Open(test::Fixtures() / "sample.docx");
  const model::ElementId anchor = std::get<model::Paragraph>(doc.body[5]).id;  // after the page break
  auto& picture = doc.AddPicture(test::SolidPng(40, 20, 0x00FF00), anchor, 100, 50, 80, 40);
  picture.alternativeText = "seal";
  picture.transparencyColor = 0xFFFFFF;
  picture.behindText = true;
  picture.horizontalFrame = model::Frame::Page;
  doc.AddTextBox(anchor, 5, 6, 70, 30).text = u"line one\rline two";
  doc.SetVariable("SealId", u"印章-1");
  doc.Protect(model::ProtectionType::ReadOnly, u"secret");
  const auto path = test::TempPath("reopen.docx");
  docx::Save(doc, path);

  model::WordDocument again = docx::Open(path);
  const auto layoutA = layout::DocumentLayout::Build(doc);
  const auto layoutB = layout::DocumentLayout::Build(again);
  doc.undoCount = 0;  // the undo stack belongs to the session, not the file
  EXPECT_EQ(testing::DumpDocument(doc, &layoutA, BytesOf(doc)), testing::DumpDocument(again, &layoutB, BytesOf(again)));
  ASSERT_EQ(again.shapes.size(), 2u);
  EXPECT_EQ(again.shapes[0].name, "Picture 1");
  EXPECT_EQ(again.shapes[1].name, "Text Box 2");
  EXPECT_EQ(layoutB.ShapeBox(again.shapes[0]).page, 1u);
  EXPECT_EQ(layoutB.ShapeBox(again.shapes[0]).left, 100);  // from the page edge
  EXPECT_FALSE(again.Unprotect(u"wrong"));
  EXPECT_TRUE(again.Unprotect(u"secret"));
  EXPECT_EQ(again.protection.type, model::ProtectionType::None);
}

TEST(OfficeDocx, PartsTheModelDoesNotHoldComeBackByteForByte) {
  const auto source = test::Fixtures() / "extras.docx";
  model::WordDocument doc = docx::Open(source);
  EXPECT_EQ(doc.counts.comments, 1);
  doc.SetVariable("SealId", u"7");
  doc.AddPicture(test::SolidPng(10, 10, 0x0000FF), 0, 0, 0, {}, {});
  const auto path = test::TempPath("extras-saved.docx");
  docx::Save(doc, path);

  const auto before = test::Entries(source);
  const auto after = test::Entries(path);
  const std::set<std::string> edited{"word/document.xml", "word/settings.xml", "word/_rels/document.xml.rels",
                                     "[Content_Types].xml"};
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(after.count(name)) << name;
    if (!edited.count(name)) {
      EXPECT_EQ(after.at(name), bytes) << name;
    }
  }
  EXPECT_TRUE(after.count("word/media/image2.png"));
  EXPECT_EQ(after.at("word/comments.xml"), before.at("word/comments.xml"));
  EXPECT_EQ(after.at("word/styles.xml"), before.at("word/styles.xml"));
  const model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.counts.comments, 1);
  EXPECT_EQ(again.variables.at(0).value, u"7");
  EXPECT_EQ(again.shapes.size(), 1u);
}

TEST(OfficeDocx, NewDocumentSavesAndReopens) {
  model::WordDocument doc = docx::New();
  EXPECT_EQ(doc.Text(), u"\r");
  ASSERT_TRUE(doc.InsertText(0, u"hello"));
  const auto path = test::TempPath("new.docx");
  docx::Save(doc, path);
  const model::WordDocument again = docx::Open(path);
  EXPECT_EQ(again.Text(), u"hello\r");
  EXPECT_EQ(again.sections.at(0).widthPt, 595.3);
  EXPECT_EQ(again.sections.at(0).leftPt, 90);
  EXPECT_NE(test::Describe(path).find("\"hello\""), std::string::npos);
}

}  // namespace
}  // namespace winsim::office
