// The local time-stamp server: RFC 3161 responses over a digest, and their
// verification against the same digest only.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/ts.h>

#include <memory>
#include <string>

#include "ServerProcess.h"

namespace {

using testservers::BinFolder;
using testservers::ServerProcess;

// Percent-encodes everything except letters and digits. Base64 text needs this in a form body,
// where a bare "+" would be read as a space: "+" is byte 2B and becomes %2B.
std::string Encode(const std::string& value) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char is not valid for isalnum and would give a negative index
  // into the digits.
  for (unsigned char c : value) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  // Four characters for every three bytes begun, plus one for the zero that EVP_EncodeBlock
  // appends: 4 bytes need 4 * 2 + 1 = 9. The resize then cuts the text to the returned length, 8,
  // without the zero.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                                       static_cast<int>(bytes.size()))));
  return text;
}

// Starts a new tsaserver process for every test; its requests go to the port that ServerProcess
// reports.
class TsaServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(BinFolder() + "/tsaserver", std::vector<std::string>{});
  }
  httplib::Result Post(const std::string& page, const std::string& form) {
    httplib::Client client("127.0.0.1", server_->Port());
    return client.Post(page, form, "application/x-www-form-urlencoded");
  }
  std::unique_ptr<ServerProcess> server_;
};

// The SM3 digest of "abc": 64 hex digits, so 32 bytes.
const std::string kAbcSm3 = "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0";

TEST_F(TsaServer, GrantsAStampOverTheDigest) {
  auto reply = Post("/createTS", "digest=" + kAbcSm3 + "&algo=SM3");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->status, 200);
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(reply->body.data());
  // d2i_TS_RESP moves the pointer it is given, hence the separate cursor; it answers null when the
  // bytes do not parse.
  TS_RESP* response = d2i_TS_RESP(nullptr, &cursor, static_cast<long>(reply->body.size()));
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response))), TS_STATUS_GRANTED);
  // Points into the response, so the response may be freed only after the length check.
  const ASN1_OCTET_STRING* imprint = TS_MSG_IMPRINT_get_msg(TS_TST_INFO_get_msg_imprint(TS_RESP_get_tst_info(response)));
  EXPECT_EQ(ASN1_STRING_length(imprint), 32);
  TS_RESP_free(response);

  const std::string tsr = Encode(Base64(reply->body));
  auto verified = Post("/verifyTS", "digest=" + kAbcSm3 + "&algo=SM3&tsr=" + tsr);
  ASSERT_TRUE(verified);
  EXPECT_NE(verified->body.find("<imprint>" + kAbcSm3 + "</imprint>"), std::string::npos);
  EXPECT_NE(verified->body.find("<algo>SM3</algo>"), std::string::npos);

  // This digest has the right length, so the error must come from the mismatch with the stamp and
  // not from the form of the digest.
  auto other = Post("/verifyTS", "digest=" + std::string(64, 'B') + "&algo=SM3&tsr=" + tsr);
  ASSERT_TRUE(other);
  EXPECT_NE(other->body.find("<error>"), std::string::npos);
  EXPECT_EQ(other->body.find("<serial>"), std::string::npos);
}

TEST_F(TsaServer, RefusesDigestsThatDoNotFitTheAlgorithm) {
  // The forms in turn: a digest too short for SM3, 32 bytes given for MD4, whose digests have 16,
  // and no digest at all.
  for (const std::string& form : {std::string("digest=ABCD&algo=SM3"), "digest=" + kAbcSm3 + "&algo=MD4", std::string("algo=SM3")}) {
    auto reply = Post("/createTS", form);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << form;
  }
}

}  // namespace
