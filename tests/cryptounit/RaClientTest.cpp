// The RA client act by act against the scripted HTTP library: form texts,
// required fields, typed reply values and the results 17, 18, 20 and 25.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "httpclient/testing.h"
#include "RaClient.h"
#include "UnitState.h"

namespace http = httpclient::testing;

namespace {

using namespace cryptounit;

// Calls the RA functions directly and fills in the shared unit state by hand, without
// MovraCryptoUnit_Init. The configuration and the bound HTTP functions are the parts it prepares.
class RaClient : public ::testing::Test {
 protected:
  void SetUp() override {
    http::Reset();
    http::SetOffline(true);
    // A reference, so the assignments change the state that the RA functions read. Each test
    // replaces the configuration and does not depend on an earlier one.
    auto& state = State();
    state.config = std::make_unique<CryptoUnitConfig>();
    // Zeroing leaves every text field terminated and empty, so settings that are not filled in
    // below read as empty texts.
    std::memset(state.config.get(), 0, sizeof(CryptoUnitConfig));
    std::strcpy(state.config->RA_URL, "http://ra.example/api");
    std::strcpy(state.config->APP_ID, "APP01");
    std::strcpy(state.config->APP_PWD, "p+w&d=1");
    state.httpBound = BindHttpClient("MovraHttpClient.dll", state.http);
    ASSERT_TRUE(state.httpBound);
  }

  // Reports a failure unless exactly one post was made. With none it returns an empty text, so the
  // comparison in the test fails cleanly and does not read past an empty list.
  static std::string OnlyBody() {
    const auto posts = http::CallsOf("http_post");
    EXPECT_EQ(posts.size(), 1u);
    return posts.empty() ? "" : posts.back().body;
  }

  // The password "x" only satisfies the check for required fields. The forms carry the configured
  // password in its place.
  static SDRA_Get_Query_Info Query() {
    SDRA_Get_Query_Info q;
    q.cn = "Holder";
    q.ou = "Unit";
    q.application_code = "APP01";
    q.password = "x";
    return q;
  }
};

TEST_F(RaClient, GetQueryFormAndReply) {
  SDRA_Get_Query_Info q = Query();
  q.cn = "Li & Co=1+2";
  // Two entries, of which the first alone has a start_time. This shows whether values of an
  // earlier entry leak into the result.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"info":"ok","data":[{"dn":"a","start_time":"t0"},{"dn":"b"}]})");
  EXPECT_EQ(MovraSDRA_Get_Query(q), 17);
  const auto posts = http::CallsOf("http_post");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, "http://ra.example/api");
  // The query is posted with mode 2, while the registration test below expects mode 1.
  EXPECT_EQ(posts[0].mode, 2);
  // The password comes from the configuration, values are percent-encoded.
  EXPECT_EQ(posts[0].body, "act=get_query&application_code=APP01&password=p%2Bw%26d%3D1&cn=Li%20%26%20Co%3D1%2B2&ou=Unit");
  EXPECT_EQ(q.status, 1);
  EXPECT_EQ(q.info, "ok");
  EXPECT_EQ(q.dn, "b");
  EXPECT_EQ(q.start_time, "");  // the last element's values only
}

TEST_F(RaClient, RequiredFieldsAreTestedBeforeAnyPost) {
  SDRA_Register_Info reg;
  EXPECT_EQ(MovraSDRA_Register(reg), 20);
  SDRA_Change_Info change;
  // Everything except ou is filled in, so ou must be the field that causes the 20.
  change.sign_cert = "c";
  change.application_code = "a";
  change.password = "p";
  change.cn = "n";
  EXPECT_EQ(MovraSDRA_Change(change), 20);
  SDRA_Get_Query_Info noPassword = Query();
  // The configured password does not make up for an empty one in the record, even though it is the
  // one that would be sent.
  noPassword.password.clear();
  EXPECT_EQ(MovraSDRA_Get_Query(noPassword), 20);
  SDRA_Get_Certificate_Info fetch;
  fetch.application_code = "a";
  fetch.password = "p";
  EXPECT_EQ(MovraSDRA_Get_Register_Certificate(fetch), 20);
  EXPECT_TRUE(http::CallsOf("http_post").empty());
}

TEST_F(RaClient, RegisterFormKeepsHeadFieldsAndSkipsEmptyOptionalOnes) {
  SDRA_Register_Info reg;
  reg.ou = "Unit";
  reg.nature = "4";
  reg.region_id = "12";
  // The id 7.9 is a number but not a whole one. It is cut to 7, unlike a quoted number, which is
  // refused where an integer is read.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"info":"","data":{"register_id":7.9,"dn":"CN=x"}})");
  EXPECT_EQ(MovraSDRA_Register(reg), 17);
  EXPECT_EQ(OnlyBody(), "act=register&application_code=APP01&password=p%2Bw%26d%3D1&cn=&ou=Unit&nature=4&region_id=12");
  EXPECT_EQ(http::CallsOf("http_post")[0].mode, 1);
  EXPECT_EQ(reg.register_id, 7);
  EXPECT_EQ(reg.dn, "CN=x");
}

TEST_F(RaClient, CertificateFetchEndsWithReqOrMediumSn) {
  // One record type serves several fetches. The act decides the name of the id field, so 41 is
  // sent as change_id first and as register_id in the second call.
  SDRA_Get_Certificate_Info fetch;
  fetch.id = 41;
  fetch.req = "MII+/A==";
  fetch.application_code = "a";
  fetch.password = "p";
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":{"signCert":"S","encCert":null,"encPrivateKey":"E","isSingleCert":true}})");
  EXPECT_EQ(MovraSDRA_Get_Change_Certificate(fetch), 17);
  EXPECT_EQ(OnlyBody(),
            "act=get_change_certificate&change_id=41&application_code=APP01&password=p%2Bw%26d%3D1&req=MII%2B%2FA%3D%3D");
  EXPECT_EQ(fetch.signCert, "S");
  // A null text becomes empty and a boolean becomes the word "true", so these reply fields need
  // not be strings to be accepted.
  EXPECT_EQ(fetch.encCert, "");
  EXPECT_EQ(fetch.encPrivateKey, "E");
  EXPECT_EQ(fetch.isSingleCert, "true");

  // Clears the recorded calls, because OnlyBody expects a single post. The offline setting is made
  // again after the reset.
  http::Reset();
  http::SetOffline(true);
  fetch.medium_sn = "SN 1";
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":{}})");
  EXPECT_EQ(MovraSDRA_Get_Register_Certificate(fetch), 17);
  const std::string body = OnlyBody();
  // The first 44 characters are the act with its separator, 29, and the register id with its own,
  // 15. The last 27 show that medium_sn follows req when both are set.
  EXPECT_EQ(body.substr(0, 44), "act=get_register_certificate&register_id=41&");
  EXPECT_EQ(body.substr(body.size() - 27), "%2FA%3D%3D&medium_sn=SN%201");
}

TEST_F(RaClient, RepliesAndTheirResults) {
  // Nested deeper than the JSON reader's limit: it throws rather than fails.
  const std::string nested(5000, '[');
  // Result 8 from the HTTP call lets the reply be read; with the other values the reply is
  // ignored. A reply that is no JSON object gives 25, and a value of the wrong type gives 18.
  const struct {
    int httpResult;
    const char* reply;
    int result;
    int status;
    const char* info;
  } cases[] = {
      {8, R"({"status":1,"info":"ok","data":[]})", 17, 1, "ok"},
      {8, R"({"status":0,"info":"no such holder"})", 18, 0, "no such holder"},
      {8, R"({"status":"1","info":"typed"})", 18, -5, "typed"},     // status as a string: info kept, status not read
      {8, R"({"status":"1"})", 18, -5, ""},
      {8, R"({"status":true,"info":null,"data":null})", 17, 1, ""},
      {8, R"({"status":1,"data":[{"dn":5}]})", 18, 1, ""},          // number where a text is read
      {8, R"({"status":1,"data":[{"register_id":5}]})", 18, 1, ""}, // get_query reads it as a text
      {8, R"({"status":4294967296})", 18, -5, ""},
      {8, R"({"status":1,"data":{"dn":"x"}})", 18, 1, ""},           // an object where the array is read
      {8, "<html>busy</html>", 25, -5, "untouched"},
      {8, "[1,2]", 25, -5, "untouched"},
      {8, "", 25, -5, "untouched"},
      {8, nested.c_str(), 25, -5, "untouched"},
      {7, R"({"status":1})", 18, -5, "untouched"},
      {-1, "", 18, -5, "untouched"},
  };
  for (const auto& c : cases) {
    http::Reset();
    http::SetOffline(true);
    http::QueueReply(http::kAnyUrl, c.httpResult, c.reply);
    SDRA_Get_Query_Info q = Query();
    // Markers that no reply contains. Where they survive, the field was never written; an empty
    // info instead means that the reply was read but held no usable text.
    q.status = -5;
    q.info = "untouched";
    EXPECT_EQ(MovraSDRA_Get_Query(q), c.result) << c.reply;
    EXPECT_EQ(q.status, c.status) << c.reply;
    EXPECT_EQ(q.info, c.info) << c.reply;
  }
}

TEST_F(RaClient, ActsAndTheirForms) {
  SDRA_Change_Info change;
  change.sign_cert = "CERT";
  change.application_code = "a";
  change.password = "p";
  change.cn = "n";
  change.ou = "u";
  change.contact_email = "a@b.c";
  // Status 1 alone is not enough: the quoted id cannot be read as an integer, so the act fails
  // with 18 although the RA accepted it.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":{"change_id":"3"}})");  // a text where the integer is read
  EXPECT_EQ(MovraSDRA_Change(change), 18);
  EXPECT_EQ(OnlyBody(), "act=change&application_code=APP01&password=p%2Bw%26d%3D1&sign_cert=CERT&cn=n&ou=u&contact_email=a%40b.c");

  http::Reset();
  http::SetOffline(true);
  SDRA_Update_Info update;
  update.sign_cert = "C";
  update.application_code = "a";
  update.password = "p";
  update.req = "R";
  // Text outside ASCII is encoded byte by byte. The two characters take three UTF-8 bytes each and
  // so become six escapes.
  update.contact_name = "王五";
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":{"signCert":"NEW"}})");
  EXPECT_EQ(MovraSDRA_Update(update), 17);
  EXPECT_EQ(OnlyBody(),
            "act=update&application_code=APP01&password=p%2Bw%26d%3D1&sign_cert=C&req=R&contact_name=%E7%8E%8B%E4%BA%94");
  EXPECT_EQ(update.signCert, "NEW");

  http::Reset();
  http::SetOffline(true);
  SDRA_Reissue_Query_Info rq;
  rq.cn = "n";
  rq.ou = "u";
  rq.application_code = "a";
  rq.password = "p";
  // The query's data is a list, as for get_query, and cert_id is read as a text, so the quoted 9
  // is accepted here.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":[{"cert_id":"9","dn":"CN=n","single_double":"1"}]})");
  EXPECT_EQ(MovraSDRA_Reissue_Query(rq), 17);
  EXPECT_EQ(OnlyBody(), "act=reissue_query&application_code=APP01&password=p%2Bw%26d%3D1&cn=n&ou=u");
  EXPECT_EQ(rq.cert_id, "9");
  EXPECT_EQ(rq.dn, "CN=n");

  http::Reset();
  http::SetOffline(true);
  SDRA_Reissue_Info reissue;
  reissue.cert_id = "9";
  reissue.application_code = "a";
  reissue.password = "p";
  reissue.req = "R";
  // A status other than 1 gives 18, yet status and info are still copied out, so the caller can
  // pass on the RA's explanation.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":2,"info":"later"})");
  EXPECT_EQ(MovraSDRA_Reissue(reissue), 18);
  EXPECT_EQ(OnlyBody(), "act=reissue&application_code=APP01&password=p%2Bw%26d%3D1&cert_id=9&req=R");
  EXPECT_EQ(reissue.status, 2);
  EXPECT_EQ(reissue.info, "later");
}

}  // namespace
