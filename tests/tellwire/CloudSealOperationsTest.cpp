// The cloud seal list, the seal size text and the certificate queries.
#include "SealSize.h"
#include "TellwireFixture.h"

namespace {

// Checks how seal sizes are read from text, how the seal list reply is turned into records, and
// what the two certificate calls write. The list call appends to the caller's vector and either
// takes all seals of a reply or none. A code from the service is returned together with its
// message, while a 10000 reply whose data has the wrong shape gives -1 and leaves the message
// alone.
TEST(SealSizeTest, ReadsTwoNumbersFromTextsOfFiveOrSixBytes) {
  const struct {
    const char* text;
    double width, height;
  } cases[] = {
      {"40x40", 40, 40}, {"38x38", 38, 38}, {"40x40z", 40, 40}, {"4.5x4", 4, 0}, {"5x5", 40, 40},
      {"40", 40, 40},    {"", 40, 40},      {"ab*cd", 0, 0},    {"-1x+2", -1, 2}, {"40x40mm", 40, 40},
      {" 4x 5", 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const tellwire::SealSize size = tellwire::ParseSealSize(c.text);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

// The first seal has every member the test compares and one unknown member, which must do no harm;
// the second has only a name and so shows the defaults.
constexpr const char* kTwoSeals = R"({"code":10000,"msg":"ok","data":[
  {"companyName":"C","creditCode":"91","name":"N","sealCode":"S1","size":"38x38","base64Code":"iVBOR",
   "hash":"h1","status":1,"sealType":"T","creationDate":"d1","updateDate":"d2","id":"id1","sealSaveID":"sv",
   "fileUrl":"http://f/1.png","userID":"u1","companyPhone":"010","unknown":"ignored"},
  {"name":"second"}]})";

TEST_F(TellwireTest, SealListAppendsOneRecordPerSeal) {
  Reply(kTwoSeals);
  std::vector<_MV_SEAL_INFO> seals(1);
  seals[0].name = "already there";
  // This mark on the existing record must not turn up in the appended ones, whose reserved04 has
  // to be empty.
  seals[0].reserved04 = "caller's";
  std::string message;
  ASSERT_EQ(Http_CloudSealList("u", "t", seals, message), 0);
  EXPECT_EQ(message, "ok");
  ASSERT_EQ(seals.size(), 3u);
  EXPECT_EQ(seals[0].name, "already there");
  // The reference points into the vector and is good only until the second list call below, which
  // may move the records as it appends.
  const _MV_SEAL_INFO& first = seals[1];
  EXPECT_EQ(first.companyName, "C");
  EXPECT_EQ(first.creditCode, "91");
  EXPECT_EQ(first.name, "N");
  EXPECT_EQ(first.sealCode, "S1");
  EXPECT_EQ(first.sizeWidth, 38.0);
  EXPECT_EQ(first.sizeHeight, 38.0);
  EXPECT_EQ(first.base64Code, "iVBOR");
  EXPECT_EQ(first.hash, "h1");
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.sealType, "T");
  EXPECT_EQ(first.creationDate, "d1");
  EXPECT_EQ(first.updateDate, "d2");
  EXPECT_EQ(first.id, "id1");
  EXPECT_EQ(first.sealSaveID, "sv");
  EXPECT_EQ(first.fileUrl, "http://f/1.png");
  EXPECT_EQ(first.userID, "u1");
  EXPECT_EQ(first.companyPhone, "010");
  EXPECT_TRUE(first.reserved04.empty());
  const _MV_SEAL_INFO& second = seals[2];
  EXPECT_EQ(second.name, "second");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.fileUrl, "");
  EXPECT_EQ(second.sizeWidth, 40.0);  // no size reads as 40 x 40
  EXPECT_EQ(second.sizeHeight, 40.0);

  ASSERT_EQ(Http_CloudSealList("u", "t", seals, message), 0);
  EXPECT_EQ(seals.size(), 5u);  // a second call appends again
}

TEST_F(TellwireTest, SealListWithoutSealsSetsTheMessageOnly) {
  // An empty array, no data and null data all count as success without seals: the answer is 0, and
  // the two records already there stay.
  for (const char* reply : {R"({"code":10000,"msg":"none","data":[]})", R"({"code":10000,"msg":"none"})",
                            R"({"code":10000,"msg":"none","data":null})"}) {
    SCOPED_TRACE(reply);
    Reply(reply);
    std::vector<_MV_SEAL_INFO> seals(2);
    std::string message;
    EXPECT_EQ(Http_CloudSealList("u", "t", seals, message), 0);
    EXPECT_EQ(message, "none");
    EXPECT_EQ(seals.size(), 2u);
  }
}

TEST_F(TellwireTest, SealListFailuresLeaveTheList) {
  // The last three replies have code 10000 but the wrong shape: an object for the list, a number
  // among the seals, a status given as text. In the third reply a good seal comes before the 7, so
  // the empty list shows that nothing is appended until the whole reply has been read.
  const std::pair<const char*, int> cases[] = {
      {R"({"code":40001,"msg":"expired","data":[{"name":"x"}]})", 40001},
      {R"({"code":10000,"msg":"odd","data":{"name":"x"}})", -1},
      {R"({"code":10000,"msg":"odd","data":[{"name":"x"},7]})", -1},
      {R"({"code":10000,"msg":"odd","data":[{"status":"1"}]})", -1},
  };
  for (const auto& [reply, expected] : cases) {
    SCOPED_TRACE(reply);
    Reply(reply);
    std::vector<_MV_SEAL_INFO> seals;
    std::string message = "before";
    EXPECT_EQ(Http_CloudSealList("u", "t", seals, message), expected);
    EXPECT_TRUE(seals.empty());
    EXPECT_EQ(message, expected == -1 ? "before" : "expired");
  }
}

TEST_F(TellwireTest, CertificateQueries) {
  _Cert_Info cert;
  cert.fileId = "old-file";
  cert.certType = "old-type";
  // The failing reply also holds certificate data, so the old values prove that only msg is taken
  // from it.
  Reply(R"({"code":20002,"msg":"unknown cert","data":{"fileId":"f","certType":"SM2"}})");
  EXPECT_EQ(Http_getCertInfo("u", "t", cert), 20002);
  EXPECT_EQ(cert.msg, "unknown cert");
  EXPECT_EQ(cert.fileId, "old-file");
  EXPECT_EQ(cert.certType, "old-type");

  Reply(R"({"code":10000,"data":{"fileId":"f","certType":"SM2"}})");
  EXPECT_EQ(Http_getCertInfo("u", "t", cert), 0);
  EXPECT_EQ(cert.fileId, "f");
  EXPECT_EQ(cert.certType, "SM2");

  std::string result;
  Reply(R"({"code":10000,"data":{"url":"http://x/c.cer"}})");
  EXPECT_EQ(Http_CertUp("u", "t", "c1", result), 0);
  EXPECT_EQ(result, "http://x/c.cer");
  Reply(R"({"code":20002,"msg":"no such cert"})");
  EXPECT_EQ(Http_CertUp("u", "t", "c1", result), 20002);
  EXPECT_EQ(result, "no such cert");  // the message goes where the URL would
}

}  // namespace
