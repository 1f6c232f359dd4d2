// The library's test controls: replies per URL before any for every URL,
// queued replies before a standing one, offline failures, the call log and
// the n-th-call faults.
#include <gtest/gtest.h>

#include <string>

#include "httpclient/testing.h"

namespace {

namespace http = httpclient::testing;

struct Answer {
  int result;
  std::string reply;
};

Answer Post(const char* url, const char* body = "b") {
  HttpPostRecord record{};
  record.url = url;
  record.option = 2;
  record.body = body;
  const int result = http_post(&record, kHttpModeForm);
  return {result, std::string(record.reply, static_cast<size_t>(record.replyLength))};
}

class TestControls : public ::testing::Test {
 protected:
  void SetUp() override {
    http::Reset();
    http::SetOffline(true);
  }
  void TearDown() override { http::Reset(); }
};

TEST_F(TestControls, AUrlsOwnReplyComesBeforeTheOneForAnyUrlAndQueuedOnesComeFirst) {
  http::SetReply(http::kAnyUrl, kHttpDone, "any");
  http::SetReply("http://a.example/x", kHttpStatusError, "own");
  http::QueueReply("http://a.example/x", kHttpDone, "first");
  const struct {
    const char* url;
    int result;
    const char* reply;
  } expected[] = {{"http://a.example/x", kHttpDone, "first"},
                  {"http://a.example/x", kHttpStatusError, "own"},
                  {"http://a.example/x", kHttpStatusError, "own"},
                  {"http://b.example/y", kHttpDone, "any"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.url);
    const Answer answer = Post(e.url);
    EXPECT_EQ(answer.result, e.result);
    EXPECT_EQ(answer.reply, e.reply);
  }
}

TEST_F(TestControls, OfflineAUrlWithoutAReplyFailsWithAnEmptyReply) {
  http::QueueReply("http://a.example/x", kHttpDone, "once");
  EXPECT_EQ(Post("http://a.example/x").reply, "once");
  const Answer answer = Post("http://a.example/x");
  EXPECT_EQ(answer.result, kHttpFailed);
  EXPECT_EQ(answer.reply, "");
}

TEST_F(TestControls, TheCallLogKeepsEveryEntryWithItsArgumentsAndAnswer) {
  http::SetReply(http::kAnyUrl, kHttpDone, "ok");
  ASSERT_EQ(http_global_init(), kHttpReady);
  HttpPostRecord record{};
  record.url = "http://a.example/json";
  record.option = 2;
  record.body = "{}";
  ASSERT_EQ(http_post(&record, kHttpModeJson, "tok"), kHttpDone);
  char out[16];
  ASSERT_EQ(http_url_encode("a b", 3, out, sizeof out), 5);
  http_global_cleanup();

  const auto calls = http::Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].function, "http_global_init");
  EXPECT_EQ(calls[1].function, "http_post");
  EXPECT_EQ(calls[1].url, "http://a.example/json");
  EXPECT_EQ(calls[1].body, "{}");
  EXPECT_EQ(calls[1].token, "tok");
  EXPECT_EQ(calls[1].mode, kHttpModeJson);
  EXPECT_EQ(calls[1].option, 2);
  EXPECT_EQ(calls[1].result, kHttpDone);
  EXPECT_EQ(calls[2].function, "http_url_encode");
  EXPECT_EQ(calls[2].body, "a b");
  EXPECT_EQ(calls[2].capacity, 16);
  EXPECT_EQ(calls[3].function, "http_global_cleanup");
  http::ClearCalls();
  EXPECT_TRUE(http::Calls().empty());
}

TEST_F(TestControls, TheNthCallFailsOnceOrFromThenOn) {
  http::SetReply(http::kAnyUrl, kHttpDone, "ok");
  http::FailCall("http_post", 2, kHttpStatusError);
  EXPECT_EQ(Post("http://a.example/").result, kHttpDone);
  const Answer failed = Post("http://a.example/");
  EXPECT_EQ(failed.result, kHttpStatusError);
  EXPECT_EQ(failed.reply, "");
  EXPECT_EQ(Post("http://a.example/").result, kHttpDone);

  http::FailCall("http_global_init", 1, kHttpNotReady, true);
  EXPECT_EQ(http_global_init(), kHttpNotReady);
  EXPECT_EQ(http_global_init(), kHttpNotReady);
  http::ClearFaults();
  EXPECT_EQ(http_global_init(), kHttpReady);

  http::FailCall("http_url_encode", 1, -1);
  char out[8] = "x";
  EXPECT_EQ(http_url_encode("a", 1, out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

}  // namespace
