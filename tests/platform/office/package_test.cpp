// The package layer: entries, relationships and content types.
#include <gtest/gtest.h>

#include "office/package/content_types.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/package/relationships.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

TEST(OfficePackage, SavingUnchangedKeepsEveryEntryAndItsOrder) {
  const auto source = test::Fixtures() / "sample.docx";
  const auto target = test::TempPath("copy.docx");
  package::Package::Open(source).Save(target);
  EXPECT_EQ(test::Entries(source), test::Entries(target));
  EXPECT_EQ(package::Package::Open(source).Names(), package::Package::Open(target).Names());
  // Copied entries are not deflated again: the zip is the same size give or take headers.
  const auto a = std::filesystem::file_size(source), b = std::filesystem::file_size(target);
  EXPECT_LT(b, a + a / 10);
}

TEST(OfficePackage, ReplacedEntryIsWrittenOthersStayAndNoTemporaryRemains) {
  const auto target = test::TempPath("edit.xlsx");
  std::filesystem::copy_file(test::Fixtures() / "sample.xlsx", target);
  auto p = package::Package::Open(target);
  p.Write("custom/note.txt", "hello");
  p.Write("xl/theme/theme1.xml", "<replaced/>");
  p.Save(target);
  const auto after = test::Entries(target);
  EXPECT_EQ(after.at("custom/note.txt"), "hello");
  EXPECT_EQ(after.at("xl/theme/theme1.xml"), "<replaced/>");
  EXPECT_EQ(after.at("xl/workbook.xml"), test::Entries(test::Fixtures() / "sample.xlsx").at("xl/workbook.xml"));
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
    EXPECT_EQ(entry.path().filename(), target.filename()) << "left behind: " << entry.path();
}

TEST(OfficePackage, RelationshipTargetsResolveAgainstTheirPart) {
  EXPECT_EQ(package::RelationshipsPartOf(""), "_rels/.rels");
  EXPECT_EQ(package::RelationshipsPartOf("word/document.xml"), "word/_rels/document.xml.rels");
  const auto p = package::Package::Open(test::Fixtures() / "sample.xlsx");
  const auto sheetRels = package::ReadRelationships(p, "xl/worksheets/sheet1.xml");
  ASSERT_EQ(sheetRels.size(), 1u);
  EXPECT_EQ(sheetRels[0].part, "xl/drawings/drawing1.xml");  // written "/xl/drawings/…" or "../drawings/…"
  const auto drawingRels = package::ReadRelationships(p, sheetRels[0].part);
  ASSERT_EQ(drawingRels.size(), 1u);
  EXPECT_EQ(drawingRels[0].part, "xl/media/image1.png");
}

TEST(OfficePackage, AddedRelationshipsAndContentTypesAreNewAndDeclaredOnce) {
  auto p = package::Package::Open(test::Fixtures() / "sample.docx");
  const auto before = package::ReadRelationships(p, "word/document.xml");
  const std::string id = package::AddRelationship(p, "word/document.xml", package::rel_types::kImage, "word/media/x.png");
  EXPECT_EQ(package::FindById(before, id), nullptr);
  const auto after = package::ReadRelationships(p, "word/document.xml");
  ASSERT_NE(package::FindById(after, id), nullptr);
  EXPECT_EQ(package::FindById(after, id)->target, "media/x.png");
  EXPECT_EQ(package::FindById(after, id)->part, "word/media/x.png");

  package::EnsureDefaultContentType(p, "gif", "image/gif");
  package::EnsureDefaultContentType(p, "GIF", "image/other");
  EXPECT_EQ(package::ContentTypeOf(p, "word/media/a.gif"), "image/gif");
  EXPECT_EQ(package::ContentTypeOf(p, "word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  EXPECT_EQ(p.UniqueName("word/media/image", ".png"), "word/media/image2.png");  // image1.png is taken
}

TEST(OfficePackage, ReadingAnAbsentEntryNamesIt) {
  const auto p = package::Package::Open(test::Fixtures() / "sample.docx");
  try {
    p.Read("word/missing.xml");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("missing part: word/missing.xml"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace winsim::office
