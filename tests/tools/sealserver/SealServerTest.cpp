// The local seal server on its own: its API answers, its certificates and the
// files it will and will not serve.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/reader.h>
#include <openssl/x509.h>

#include <memory>

#include "SealServer.h"
#include "Sm2.h"

namespace {

using sealserver::SealServer;

// Every test gets a fresh server inside the test process and a client for its port, so a login or
// a stop in one test does not reach the next.
class SealServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sealserver::ServerOptions options;
    options.dataFolder = SEALSERVER_DATA_DIR;
    options.timeLimit = std::chrono::seconds(60);
    server_ = std::make_unique<SealServer>(options);
    server_->Start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
  }

  // Sends a JSON body and returns the parsed reply; the token header is left out when the token is
  // empty. If no response arrives, the failure is recorded and a null value returned, so lookups
  // in the calling test give empty fields instead of crashing.
  Json::Value Post(const char* path, const std::string& body, const std::string& token = "") {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("token", token);
    const auto result = client_->Post(path, headers, body, "application/json");
    EXPECT_TRUE(result);
    Json::Value reply;
    if (!result) return reply;
    // Refused requests are expected to come with status 200 as well; the reason is in the code
    // field of the body.
    EXPECT_EQ(result->status, 200) << result->body;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(result->body.data(), result->body.data() + result->body.size(), &reply, &errors));
    return reply;
  }

  // If the login is refused, the missing token turns into an empty string, and later calls then go
  // out without a token header.
  std::string Login() {
    const Json::Value reply = Post(sealserver::path::kLogin, R"({"userAccount":"demo","userPassword":"demo-2026"})");
    return reply["token"].asString();
  }

  // Declared before the client, so it is destroyed after it.
  std::unique_ptr<SealServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(SealServerTest, ListensOnLoopbackOnly) {
  EXPECT_EQ(server_->BaseUrl(), "http://127.0.0.1:" + std::to_string(server_->Port()));
}

TEST_F(SealServerTest, AnswersCarryCodeAndMessage) {
  // Three refusals with different codes: a wrong password, a body that is not JSON, and a call
  // without a token.
  EXPECT_EQ(Post(sealserver::path::kLogin, R"({"userAccount":"demo","userPassword":"x"})")["code"].asInt(), 20001);
  EXPECT_EQ(Post(sealserver::path::kLogin, "not json")["code"].asInt(), 40000);
  EXPECT_EQ(Post(sealserver::path::kSealList, "")["code"].asInt(), 40001);
  const std::string token = Login();
  // Stops the test here if the login failed, since the calls below need the token.
  ASSERT_EQ(token.size(), 48u);
  const Json::Value seals = Post(sealserver::path::kSealList, "", token);
  EXPECT_EQ(seals["code"].asInt(), 10000);
  EXPECT_EQ(seals["data"].size(), 2u);
  // The signing answer carries a second code inside data, apart from the outer one; an empty hash
  // gives 2 there.
  EXPECT_EQ(Post(sealserver::path::kSign, R"({"signdata":{"hash":""},"timestamp":"m"})", token)["data"]["code"].asInt(), 2);
}

TEST_F(SealServerTest, SealCertificateChainsToTheSealCaAndSignsWithSm2) {
  const auto& authority = server_->Authority();
  // Borrowed from the authority, which keeps ownership, so it must not be freed here.
  X509* seal = authority.SealSigner().certificate.get();
  // SM2 certificate signatures are checked with the same distinguishing id.
  ASN1_OCTET_STRING* id = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>(sealserver::kSm2DistinguishingId.data()),
                        static_cast<int>(sealserver::kSm2DistinguishingId.size()));
  // The certificate takes ownership of the id, so freeing the id afterwards would release it
  // twice.
  X509_set0_distinguishing_id(seal, id);
  // Compared with 1 because X509_verify can also answer a negative value on an error, which would
  // count as true.
  EXPECT_EQ(X509_verify(seal, X509_get0_pubkey(authority.SealCa().certificate.get())), 1);
  const sealserver::Sm2Signature signature = sealserver::SignSm2(authority.SealSigner().key.get(), "digest");
  EXPECT_TRUE(sealserver::VerifySm2(X509_get0_pubkey(seal), "digest", signature));
  // One changed letter must be enough to make the signature fail.
  EXPECT_FALSE(sealserver::VerifySm2(X509_get0_pubkey(seal), "digesT", signature));
}

TEST_F(SealServerTest, ServesPicturesAndCertificatesButNotItsAccounts) {
  EXPECT_EQ(client_->Get("/files/company-seal.png")->status, 200);
  EXPECT_EQ(client_->Get("/files/seal-certificate.cer")->status, 200);
  EXPECT_EQ(client_->Get("/files/sealserver.json")->status, 404);
  // %2F decodes to a slash, so this asks for the parent folder in a form that a check on the raw
  // path would miss.
  EXPECT_EQ(client_->Get("/files/..%2Fsealserver.json")->status, 404);
  EXPECT_EQ(client_->Get("/files/.hidden")->status, 404);
}

TEST_F(SealServerTest, StopsWhenAsked) {
  // Wait blocks until the stop arrives, so it runs on a second thread while this one sends the
  // request.
  std::thread waiter([this] { server_->Wait(); });
  EXPECT_EQ(client_->Post(sealserver::path::kStop)->status, 200);
  waiter.join();  // returns only because the stop request arrived
  // A result without any response converts to false: the port no longer answers at all, which
  // differs from a 404.
  EXPECT_FALSE(client_->Get("/files/company-seal.png"));
}

// Does without the fixture, whose server has a limit of 60 seconds.
TEST(SealServerTimeLimitTest, StopsByItselfWhenItsTimeIsUp) {
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.timeLimit = std::chrono::seconds(1);
  SealServer server(options);
  const int port = server.Start();
  server.Wait();  // returns only because the time limit passed
  httplib::Client client("127.0.0.1", port);
  EXPECT_FALSE(client.Get("/files/company-seal.png"));
}

}  // namespace
