// The whole-document digest of a mixed Chinese and English document, pinned
// to the value it had before the digest was made faster: documents sealed
// earlier carry digests computed the old way, and every faster path (the
// table-driven GBK conversion, the text streamed into the hash) must give
// the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdapterHostFixture.h"
#include "foundation/crypto/MD5Checksum.h"
#include "host/adapter/DocumentDigest.h"
#include "host/adapter/SealFieldHash.h"
#include "office_test_support.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;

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
  EXPECT_EQ(u"446a71dd0895814b1eb67994da706a70",
            host_adapter::WordDocumentDigest(Adapter(), shapesInfo, inlineInfo, "WLSD&C1_001"));
}

// The one-pass digest against the eight parts read as texts, in the hosts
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
    if (c.protect) ASSERT_TRUE(Adapter().ProtectDocument(0));
    const auto parts = adapter_testing::WordDigestParts(Adapter(), "", "", "WLSD&C1_001");
    ASSERT_GT(parts[4].size(), 3u);
    EXPECT_EQ(host_adapter::DigestOfParts(parts), host_adapter::WordDocumentDigest(Adapter(), "", "", "WLSD&C1_001"));
    if (c.protect) EXPECT_TRUE(Adapter().IsDocumentProtected(Adapter().GetWordApplication()->GetActiveDocument().Get()));
    TearDown();
  }
}

}  // namespace
