// The check every saved package goes through finds each fault Word or Excel
// would repair, on small packages written by hand.
#include <gtest/gtest.h>

#include <functional>

#include "office/package/package.h"
#include "office_test_support.h"
#include "package_check.h"

namespace winsim::office {
namespace {

using Entries = std::map<std::string, std::string>;

constexpr const char* kAnchorOpen =
    R"(<wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)";
constexpr const char* kAnchorBody =
    R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionH>)"
    R"(<wp:positionV relativeFrom="page"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="1" cy="1"/>)"
    R"(<wp:wrapNone/><wp:docPr id="1" name="Picture 1"/>)"
    R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
    R"(<pic:blipFill><a:blip r:embed="rId1"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:anchor>)";
constexpr const char* kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")";

std::string Rels(const std::string& relationships) {
  return R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         relationships + "</Relationships>";
}

std::string Image(const std::string& id, const std::string& target) {
  return R"(<Relationship Id=")" + id +
         R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target=")" + target + R"("/>)";
}

Entries SoundPackage() {
  return {
      {"[Content_Types].xml",
       R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
       R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
      {"_rels/.rels",
       Rels(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)")},
      {"word/document.xml", std::string("<w:document") + kNamespaces + "><w:body><w:p><w:r><w:drawing>" + kAnchorOpen +
                                kAnchorBody + "</w:drawing></w:r></w:p></w:body></w:document>"},
      {"word/_rels/document.xml.rels", Rels(Image("rId1", "media/image1.png"))},
      {"word/media/image1.png", test::SolidPng(2, 2, 0xFF0000)},
  };
}

void Replace(Entries& entries, const std::string& part, const std::string& from, const std::string& to) {
  std::string& text = entries.at(part);
  ASSERT_NE(text.find(from), std::string::npos) << from;
  text.replace(text.find(from), from.size(), to);
}

struct FaultCase {
  const char* name;
  std::function<void(Entries&)> spoil;
  const char* found;  // a part of the problem reported; empty: none
};

class PackageCheckTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PackageCheckTest, FindsTheFault) {
  Entries entries = SoundPackage();
  GetParam().spoil(entries);
  package::Package package;
  for (const auto& [name, bytes] : entries) package.Write(name, bytes);
  const auto path = test::TempPath(std::string(GetParam().name) + ".docx");
  package.Save(path);
  std::string problems;
  for (const std::string& p : test::PackageProblems(path)) problems += p + "\n";
  if (std::string_view(GetParam().found).empty()) EXPECT_EQ(problems, "");
  else EXPECT_NE(problems.find(GetParam().found), std::string::npos) << problems;
}

const FaultCase kCases[] = {
    {"sound", [](Entries&) {}, ""},
    {"override_of_a_missing_part",
     [](Entries& e) {
       Replace(e, "[Content_Types].xml", "</Types>", R"(<Override PartName="/word/gone.xml" ContentType="a/b"/></Types>)");
     },
     "Override for /word/gone.xml"},
    {"part_without_content_type", [](Entries& e) { e["word/extra.bin"] = "x"; }, "word/extra.bin: no content type"},
    {"relationship_to_a_missing_part",
     [](Entries& e) { Replace(e, "word/_rels/document.xml.rels", "media/image1.png", "media/none.png"); },
     "points at word/media/none.png"},
    {"embed_of_no_relationship", [](Entries& e) { Replace(e, "word/document.xml", "rId1", "rId9"); },
     "\"rId9\" is no relationship"},
    {"drawing_id_in_a_header_and_the_body",
     [](Entries& e) {
       e["word/header1.xml"] = std::string("<w:hdr") + kNamespaces + "><w:p><w:r><w:drawing>" + kAnchorOpen +
                               kAnchorBody + "</w:drawing></w:r></w:p></w:hdr>";
       e["word/_rels/header1.xml.rels"] = Rels(Image("rId1", "media/image1.png"));
     },
     "id 1 already used in word/document.xml"},
    {"anchor_children_out_of_order",
     [](Entries& e) { Replace(e, "word/document.xml", R"(<wp:wrapNone/><wp:docPr id="1" name="Picture 1"/>)",
                              R"(<wp:docPr id="1" name="Picture 1"/><wp:wrapNone/>)"); },
     "<wp:wrapNone> out of the schema's order"},
    {"anchor_without_wrap",
     [](Entries& e) { Replace(e, "word/document.xml", "<wp:wrapNone/>", ""); }, "<wrapNone> missing"},
    {"anchor_attributes_out_of_order",
     [](Entries& e) { Replace(e, "word/document.xml", R"(relativeHeight="1" behindDoc="0")",
                              R"(behindDoc="0" relativeHeight="1")"); },
     "attribute relativeHeight unknown or out of the schema's order"},
    {"sheet_anchor_out_of_order",
     [](Entries& e) {
       e["xl/drawings/drawing1.xml"] =
           R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"><xdr:twoCellAnchor>)"
           R"(<xdr:from/><xdr:to/><xdr:clientData/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="2" name="Box"/></xdr:nvSpPr></xdr:sp>)"
           R"(</xdr:twoCellAnchor></xdr:wsDr>)";
     },
     "<xdr:sp> out of the schema's order"},
    {"sheet_drawing_ids_twice",
     [](Entries& e) {
       e["xl/drawings/drawing1.xml"] =
           R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing">)"
           R"(<xdr:oneCellAnchor><xdr:from/><xdr:ext/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="2" name="A"/></xdr:nvSpPr></xdr:sp><xdr:clientData/></xdr:oneCellAnchor>)"
           R"(<xdr:absoluteAnchor><xdr:pos/><xdr:ext/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="2" name="B"/></xdr:nvSpPr></xdr:sp><xdr:clientData/></xdr:absoluteAnchor>)"
           R"(</xdr:wsDr>)";
     },
     "id 2 used twice in the drawing"},
};

INSTANTIATE_TEST_SUITE_P(OfficePackageCheck, PackageCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfficePackageCheck, FindsNothingInWhatOtherWritersMade) {
  for (const char* name : {"header-logo.docx", "empty.docx", "workbook.xlsx"})
    EXPECT_TRUE(test::PackageProblems(test::Foreign(name)).empty()) << name;
  for (const char* name : {"sample.docx", "extras.docx", "sample.xlsx", "extras.xlsx"})
    EXPECT_TRUE(test::PackageProblems(test::Fixtures() / name).empty()) << name;
}

}  // namespace
}  // namespace winsim::office
