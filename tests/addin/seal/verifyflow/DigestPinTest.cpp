// The whole-document digest of a mixed Chinese and English document, pinned
// to the value it had before the digest was made faster: documents sealed
// earlier carry digests computed the old way, and every faster path (the
// table-driven GBK conversion, the text streamed into the hash) must give
// the same bytes.
#include <gtest/gtest.h>

#include <json/json.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AdapterHostFixture.h"
#include "foundation/crypto/MD5Checksum.h"
#include "host/adapter/DigestPartText.h"
#include "host/adapter/SealFieldHash.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "office_test_support.h"
#include "seal/record/SealInfo.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;

// The digest a stamp stores and a verification compares, for a record with
// these shape records, over the given adapter.
std::string StampedDigest(COfficeDocAdapter& adapter, const std::string& shapesInfo,
                          const std::string& inlineShapesInfo, const std::string& dataId) {
  SES_ESealInfo2 record;
  record.ShapesInfo = shapesInfo;
  record.InlineShapesInfo = inlineShapesInfo;
  record.DataId = dataId;
  return CDocumentDigestSession(adapter).Digest(record).digest;
}

std::string Narrow(const std::u16string& hex) { return std::string(hex.begin(), hex.end()); }

// Double-byte characters, characters GBK cannot hold (Thai, an emoji outside
// the BMP), the euro sign, and a paragraph long enough that the conversion
// runs over several slices with pairs and double-byte characters across
// their ends.
std::string Body() {
  std::string body = "<w:p><w:r><w:t>Hello seal 签章文档 ก € © ½ 😀 end</w:t></w:r></w:p>";
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += i % 7 == 0 ? "印章😀x " : "seal 文档 ";
  body += "<w:p><w:r><w:t>" + longText + "</w:t></w:r></w:p>";
  body += "<w:p><w:r><w:t xml:space=\"preserve\">  tail 中文 </w:t></w:r></w:p>";
  return body;
}

class AdapterDigestPinTest : public AdapterHostTest {
 protected:
  void SetUp() override {
    StartHost(HostKind::Word);
    ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("pinned.docx", Body())));
    auto shape = Adapter().GetWordApplication()->GetActiveDocument()->GetShapes()->AddTextboxAt(1, 10, 20, 100, 50);
    shape->PutName(u"文本框 1");
    shape->GetTextFrame()->GetTextRange()->PutText(u"框中文字 box");
  }
};

TEST_F(AdapterDigestPinTest, DigestOfAChineseAndEnglishDocumentIsPinned) {
  const std::string shapesInfo = Adapter().GetShapesInfo();
  const std::string inlineInfo = Adapter().GetInlineShapesInfo();
  const auto parts = adapter_testing::WordDigestParts(Adapter(), shapesInfo, inlineInfo, "WLSD&C1_001");
  EXPECT_EQ(u"446a71dd0895814b1eb67994da706a70", host_adapter::DigestOfParts(parts));
  // The same document read in one pass, its text streamed into the hash.
  EXPECT_EQ("446a71dd0895814b1eb67994da706a70", StampedDigest(Adapter(), shapesInfo, inlineInfo, "WLSD&C1_001"));
}

// An English document whose 15 collection counts all differ: its fingerprint
// is ASCII, so every count is among the bytes hashed (in a Chinese document
// the fed length cuts them off), and two counts read in each other's place
// change the digest.
std::string EnglishBodyWithDistinctCounts() {
  std::string body;
  int bookmark = 0;
  const auto paragraph = [](const std::string& inner, const std::string& properties = "") {
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + inner + "</w:p>";
  };
  const auto run = [](const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; };
  for (int i = 0; i < 9; ++i, ++bookmark) {
    const std::string id = std::to_string(bookmark);
    body += paragraph("<w:bookmarkStart w:id=\"" + id + "\" w:name=\"Mark" + id + "\"/>" + run("Clause " + id) +
                      "<w:bookmarkEnd w:id=\"" + id + "\"/>");
  }
  for (int i = 0; i < 4; ++i)
    body += paragraph("<w:hyperlink r:id=\"rIdLink\">" + run("link " + std::to_string(i)) + "</w:hyperlink>");
  for (int i = 0; i < 8; ++i)
    body += paragraph("<w:fldSimple w:instr=\" PAGE \">" + run(std::to_string(i)) + "</w:fldSimple>");
  const auto complexField = [&](const std::string& instruction, const std::string& shown) {
    return paragraph("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>" + instruction +
                     "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run(shown) +
                     "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
  };
  body += complexField(" TOC \\o \"1-3\" ", "Contents");
  body += complexField(" TOC \\o \"1-2\" ", "Short contents");
  body += complexField(" TOC \\c \"Figure\" ", "Figures");
  for (int i = 0; i < 5; ++i)
    body += paragraph(run("item " + std::to_string(i)),
                      "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>");
  for (int i = 0; i < 6; ++i) {
    body += paragraph(run("framed " + std::to_string(i)), "<w:framePr w:w=\"2000\" w:hAnchor=\"page\"/>");
    body += paragraph(run("between"));
  }
  for (int i = 0; i < 10; ++i)
    body += "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>" + paragraph(run("cell")) +
            "</w:tc></w:tr></w:tbl>";
  body += paragraph("<w:r><w:t>x</w:t><w:footnoteReference w:id=\"1\"/><w:commentReference w:id=\"0\"/></w:r>");
  for (int i = 0; i < 2; ++i)
    body += paragraph(run("section end " + std::to_string(i)), "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
  body += paragraph(run("The price is 23800 and the parties keep two copies."));
  return body;
}

std::string Notes(const std::string& root, const std::string& element, int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + root +
                    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  for (int i = 1; i <= count; ++i)
    xml += "<w:" + element + " w:id=\"" + std::to_string(i) + "\"><w:p><w:r><w:t>n</w:t></w:r></w:p></w:" + element + ">";
  return xml + "</w:" + root + ">";
}

class EnglishFingerprintTest : public AdapterHostTest {};

TEST_F(EnglishFingerprintTest, TheCountsStandInTheirOrderAndAreAllHashed) {
  StartHost(HostKind::Word);
  std::string variables = "<w:docVars>";
  for (int i = 0; i < 7; ++i) variables += "<w:docVar w:name=\"V" + std::to_string(i) + "\" w:val=\"v\"/>";
  variables += "</w:docVars>";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string rels = "<Relationship Id=\"rIdC\" Type=\"" + rel + "comments\" Target=\"comments.xml\"/>" +
                           "<Relationship Id=\"rIdF\" Type=\"" + rel + "footnotes\" Target=\"footnotes.xml\"/>" +
                           "<Relationship Id=\"rIdE\" Type=\"" + rel + "endnotes\" Target=\"endnotes.xml\"/>" +
                           "<Relationship Id=\"rIdLink\" Type=\"" + rel + "hyperlink\" Target=\"https://example.com/\"" +
                           " TargetMode=\"External\"/>";
  const std::map<std::string, std::string> parts = {{"word/comments.xml", Notes("comments", "comment", 13)},
                                                    {"word/footnotes.xml", Notes("footnotes", "footnote", 14)},
                                                    {"word/endnotes.xml", Notes("endnotes", "endnote", 15)}};
  ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("english.docx", EnglishBodyWithDistinctCounts(), variables, parts,
                                                      rels)));

  // The counts as the host's own model holds them, by collection name, in
  // the fingerprint's order.
  Json::Value dump;
  std::istringstream text(Model().Dump());
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &dump, &errors)) << errors;
  const Json::Value& documents = dump.isMember("documents") ? dump["documents"] : dump["model"]["documents"];
  const Json::Value& counts = documents[0]["counts"];
  host_adapter::FingerprintCounts expected{};
  std::set<std::int32_t> distinct;
  const char* const order[] = {"Bookmarks", "Characters", "Comments",      "Endnotes",        "Fields",
                               "Footnotes", "Hyperlinks", "ListParagraphs", "Paragraphs",      "Sections",
                               "Tables",    "TablesOfContents",             "TablesOfFigures", "Frames",
                               "Variables"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(counts.isMember(order[i])) << order[i];
    expected[i] = counts[order[i]].asInt();
    distinct.insert(expected[i]);
  }
  ASSERT_EQ(expected.size(), distinct.size()) << "every count differs: " << counts.toStyledString();

  // Written out here rather than by the adapter's formatter, so a formatter
  // that writes the counts in another order cannot agree with itself.
  std::u16string fingerprint = Adapter().GetWordApplication()->GetActiveDocument()->GetRange()->GetText();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    fingerprint += i == 0 || i == 4 || i == 8 || i == 11 ? u",\t\t\t\t" : u",";
    for (char digit : std::to_string(expected[i])) fingerprint += static_cast<char16_t>(digit);
  }
  EXPECT_EQ(fingerprint, Adapter().BuildDocumentFingerprint());
  auto parts8 = adapter_testing::WordDigestParts(Adapter(), "", "", "WLSD&C1_001");
  parts8[0] = fingerprint;
  EXPECT_EQ(Narrow(host_adapter::DigestOfParts(parts8)), StampedDigest(Adapter(), "", "", "WLSD&C1_001"))
      << "the digest a stamp stores reads the counts in the same order";
}

// The digest a stamp stores against the eight parts read as texts, in the hosts
// and states that change how the text is read: WPS Writer, a protected
// document in Word 12 (unlocked around the fingerprint), a table's cell and
// row marks, a mostly Chinese story (its part feeds fewer bytes than its ANSI
// form holds, so where the cut falls matters).
class AdapterOnePassDigestTest : public AdapterHostTest {};

TEST_F(AdapterOnePassDigestTest, GivesTheDigestOfThePartsReadAsTexts) {
  struct Case {
    const char* name;
    HostKind kind;
    std::u16string version;
    bool protect;
    std::string body;
  };
  std::string chinese;
  for (int i = 0; i < 500; ++i) chinese += "签章文档印章中文";
  const Case cases[] = {
      {"wps", HostKind::WpsWriter, u"16.0", false, Body()},
      {"word 12 protected", HostKind::Word, u"12.0", true, Body()},
      {"table", HostKind::Word, u"16.0", false,
       "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>"
       "<w:tc><w:p><w:r><w:t>格一</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc>"
       "</w:tr></w:tbl><w:p><w:r><w:t>after 表格</w:t></w:r></w:p>"},
      {"chinese", HostKind::Word, u"16.0", false, "<w:p><w:r><w:t>" + chinese + "</w:t></w:r></w:p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartHost(c.kind, c.version);
    ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("one-pass.docx", c.body)));
    if (c.protect) {
      ASSERT_TRUE(Adapter().ProtectDocument(0));
    }
    const auto parts = adapter_testing::WordDigestParts(Adapter(), "", "", "WLSD&C1_001");
    ASSERT_GT(parts[4].size(), 3u);
    EXPECT_EQ(Narrow(host_adapter::DigestOfParts(parts)), StampedDigest(Adapter(), "", "", "WLSD&C1_001"));
    if (c.protect) {
      EXPECT_TRUE(Adapter().IsDocumentProtected(Adapter().GetWordApplication()->GetActiveDocument().Get()));
    }
    TearDown();
  }
}

}  // namespace
