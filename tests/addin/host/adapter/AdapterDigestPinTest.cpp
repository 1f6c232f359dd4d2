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
}

}  // namespace
