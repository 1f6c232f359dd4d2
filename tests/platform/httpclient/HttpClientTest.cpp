// MovraHttpClient.dll over loopback: what each mode sends, what the record
// holds afterwards, and that a failed call never shows an older reply.
#include <gtest/gtest.h>
#include <httpclient/MovraHttpClient.h>
#include <httplib.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Runs a real HTTP server on its own thread for each test. The handlers record what arrived in the
// fixture's fields, and tests read those after the blocking client call has returned.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
      ++requests_;
      lastContentType_ = request.get_header_value("Content-Type");
      lastToken_ = request.get_header_value("token");
      // Kept apart from the value, because get_header_value returns an empty string for a missing
      // header too.
      hadToken_ = request.has_header("token");
      response.set_content("echo:" + request.body, "text/plain");
    });
    server_.Get("/echo", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("got", "text/plain");
    });
    server_.Post("/teapot", [](const httplib::Request&, httplib::Response& response) {
      response.status = 418;
      response.set_content("{\"code\":418}", "application/json");
    });
    // Limits how long an idle connection can keep the server waiting when it is stopped.
    server_.set_keep_alive_timeout(1);
    // The system picks a free port, and binding before the thread starts means the port is known
    // by the time Url needs it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(http_global_init(), kHttpReady);
  }
  void TearDown() override {
    http_global_cleanup();
    server_.stop();
    // The handlers use this fixture, so the thread has to end before the fixture is destroyed.
    thread_.join();
  }

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  HttpPostRecord Record(const std::string& url, const char* body) {
    // The record holds a bare pointer, so url_ keeps the text alive. A later call to Record
    // replaces that text, so an earlier record's url must not be used afterwards. The body is
    // borrowed from the caller in the same way.
    url_ = url;
    HttpPostRecord record{};
    record.url = url_.c_str();
    record.option = 2;
    record.body = body;
    return record;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string url_;
  int requests_ = 0;
  std::string lastContentType_, lastToken_;
  bool hadToken_ = false;
};

TEST_F(HttpClientTest, JsonModeSendsTheBodyAndTheToken) {
  HttpPostRecord record = Record(Url("/echo"), "{\"a\":1}\n");
  EXPECT_EQ(http_post(&record, kHttpModeJson, "tok"), kHttpDone);
  // More calls follow this one: the login post below must still work, and TearDown cleans up a
  // second time.
  http_global_cleanup();
  // The reply stays readable after the clean-up.
  ASSERT_NE(record.reply, nullptr);
  EXPECT_STREQ(record.reply, "echo:{\"a\":1}\n");
  EXPECT_EQ(record.replyLength, static_cast<int>(std::strlen(record.reply)));
  EXPECT_EQ(lastContentType_, "application/json;charset=UTF-8");
  EXPECT_EQ(lastToken_, "tok");

  HttpPostRecord login = Record(Url("/echo"), "{}");
  EXPECT_EQ(http_post(&login, kHttpModeJson, ""), kHttpDone);
  // The handler overwrites this on every request, so it describes the login post and not the
  // earlier one with a token.
  EXPECT_FALSE(hadToken_);  // an empty token sends no header
}

TEST_F(HttpClientTest, FormModesPostFormText) {
  for (const int mode : {kHttpModeFormRegister, kHttpModeForm}) {
    HttpPostRecord record = Record(Url("/echo"), "a=1&b=2");
    EXPECT_EQ(http_post(&record, mode), kHttpDone);
    EXPECT_STREQ(record.reply, "echo:a=1&b=2");
    EXPECT_EQ(lastContentType_, "application/x-www-form-urlencoded");
  }
  HttpPostRecord get = Record(Url("/echo"), nullptr);
  EXPECT_EQ(http_get(&get, kHttpModeForm), kHttpDone);
  EXPECT_STREQ(get.reply, "got");
}

TEST_F(HttpClientTest, AnErrorStatusIsNotDoneButItsBodyIsThisCallsReply) {
  HttpPostRecord record = Record(Url("/teapot"), "x");
  // A 418 answer is reported apart from a transport failure, and the caller can still read the
  // body.
  EXPECT_EQ(http_post(&record, kHttpModeForm), kHttpStatusError);
  EXPECT_STREQ(record.reply, "{\"code\":418}");
}

TEST_F(HttpClientTest, AFailedCallNeverShowsAnOlderReply) {
  HttpPostRecord record = Record(Url("/echo"), "first");
  ASSERT_EQ(http_post(&record, kHttpModeForm), kHttpDone);
  const char* older = record.reply;
  ASSERT_STREQ(older, "echo:first");

  const struct {
    const char* name;
    std::string url;
    int mode;
    const char* token;
  } failures[] = {
      {"nobody listening", "http://127.0.0.1:1/echo", kHttpModeForm, nullptr},
      {"scheme other than http(s)", "ftp://127.0.0.1/echo", kHttpModeForm, nullptr},
      {"file scheme", "file:///etc/hostname", kHttpModeForm, nullptr},
      {"unknown mode", Url("/echo"), 3, nullptr},
      {"token with a line break", Url("/echo"), kHttpModeJson, "t\r\nX-Injected: 1"},
      {"no URL", "", kHttpModeForm, nullptr},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    // Comparing the count before and after shows that a bad mode or token is refused before
    // anything is sent.
    const int before = requests_;
    HttpPostRecord again = Record(f.url, "second");
    again.reply = older;  // as a caller reusing its record would leave it
    // Ten is the length of "echo:first", so both reply fields start out stale and the call must
    // reset them.
    again.replyLength = 10;
    const int result = f.token != nullptr ? http_post(&again, f.mode, f.token) : http_post(&again, f.mode);
    EXPECT_EQ(result, kHttpFailed);
    // A failed call leaves an empty string, not null, so the caller can read the reply without a
    // check.
    ASSERT_NE(again.reply, nullptr);
    EXPECT_STREQ(again.reply, "");
    EXPECT_EQ(again.replyLength, 0);
    EXPECT_EQ(requests_, before);  // nothing reached the server
  }
}

TEST_F(HttpClientTest, UrlEncodingFitsOrFailsWhole) {
  char out[64] = {};
  // The eight input bytes include a space and 0xE4. Two letters and b stay single and five bytes
  // become three characters each: 3 + 15 = 18, without the terminator.
  EXPECT_EQ(http_url_encode("a b&c=/\xE4", 8, out, sizeof out), 18);
  EXPECT_STREQ(out, "a%20b%26c%3D%2F%E4");
  // Filled with x so that the empty string below proves the failed call wrote a terminator and
  // left no partial text.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(http_url_encode("abcdef", 6, small, sizeof small), -1);
  EXPECT_STREQ(small, "");
}

}  // namespace
