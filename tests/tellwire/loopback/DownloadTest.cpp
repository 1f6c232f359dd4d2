// The file download: only a whole 2xx resource counts, and a failure leaves
// no file of its own behind.
#include <httplib.h>

#include <thread>

#include "LoopbackFixture.h"

namespace {

// Runs Http_SealUp against a small HTTP server in the same process and checks both its result and
// the files on disk. SetUp registers one path for each kind of answer, binds a free port and
// serves from a second thread; TearDown stops the server and joins that thread. The tests take
// addresses from Url and targets in the sandbox from Target. They expect 0 for a whole resource,
// -2 when the transfer fails and -1 when the target's folder is missing.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok.bin", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(100000, 'k'), "application/octet-stream");
    });
    server_.Get("/empty.bin", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("", "application/octet-stream");
    });
    server_.Get("/missing.bin", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    server_.Get("/moved.bin", [](const httplib::Request&, httplib::Response& response) {
      // The client has to follow this: the test expects the 100000 bytes of /ok.bin, not the
      // redirect's own body.
      response.set_redirect("/ok.bin");
    });
    server_.Get("/cut.bin", [](const httplib::Request&, httplib::Response& response) {
      // Announces 100000 bytes and stops after the first 1000.
      response.set_content_provider(100000, "application/octet-stream",
                                    [](size_t offset, size_t, httplib::DataSink& sink) {
                                      // After the first piece 99000 bytes are still owed, so the
                                      // provider is called again with offset 1000. Returning false
                                      // then breaks off the transfer with the body too short.
                                      if (offset > 0) return false;
                                      const std::string piece(1000, 'c');
                                      sink.write(piece.data(), piece.size());
                                      return true;
                                    });
    });
    server_.set_keep_alive_timeout(1);
    // Binding happens before the thread starts, so port_ is known by the time a test calls Url.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The thread uses this object and must be joined before it goes away. The loop that follows
    // waits until the server runs, so neither a request nor stop() can come too early.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // Stopping first makes listen_after_bind return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }

  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  static std::string Target(const char* name) { return (winsim::testing::Sandbox() / name).string(); }
  // Counts entries under whatever name, so a leftover temporary file is noticed as well as a
  // leftover target.
  static int FilesIn(const std::filesystem::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(DownloadTest, AWholeResourceReplacesTheFile) {
  std::string path = Target("ok.bin");
  WriteText("ok.bin", "older content");
  EXPECT_EQ(Http_SealUp(Url("/ok.bin"), "", path), 0);
  EXPECT_EQ(ReadBytes(path), std::string(100000, 'k'));

  // A resource of zero bytes is a success and still creates its file.
  std::string empty = Target("empty.bin");
  EXPECT_EQ(Http_SealUp(Url("/empty.bin"), "", empty), 0);
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  std::string moved = Target("moved.bin");
  EXPECT_EQ(Http_SealUp(Url("/moved.bin"), "", moved), 0);
  EXPECT_EQ(std::filesystem::file_size(moved), 100000u);
}

TEST_F(DownloadTest, FailuresAreReportedAndLeaveNoFile) {
  const std::filesystem::path folder = winsim::testing::Sandbox() / "downloads";
  std::filesystem::create_directories(folder);
  // The count is compared again after each case, so one leftover entry is enough to fail.
  const int before = FilesIn(folder);
  const struct {
    const char* name;
    std::string url;
    int expected;
  } cases[] = {
      {"error status", Url("/missing.bin"), -2},
      {"transfer cut", Url("/cut.bin"), -2},
      {"nobody listening", "http://127.0.0.1:1/x.bin", -2},
      {"scheme other than http(s)", "file:///etc/passwd", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (folder / "target.bin").string();
    EXPECT_EQ(Http_SealUp(c.url, "", path), c.expected);
    EXPECT_EQ(FilesIn(folder), before);
  }
}

TEST_F(DownloadTest, AnExistingFileSurvivesAFailedDownload) {
  std::string path = WriteText("kept.bin", "keep me");
  // The server delivers 1000 bytes before the cut, so writing straight into the target would
  // already have destroyed the old content.
  EXPECT_EQ(Http_SealUp(Url("/cut.bin"), "", path), -2);
  EXPECT_EQ(ReadBytes(path), "keep me");
}

TEST_F(DownloadTest, AFolderThatDoesNotExistIsAFailure) {
  std::string path = Target("no-such-folder/file.bin");
  EXPECT_EQ(Http_SealUp(Url("/ok.bin"), "", path), -1);
  // The download must not create the missing folder on its way to failing.
  EXPECT_FALSE(std::filesystem::exists(winsim::testing::Sandbox() / "no-such-folder"));
}

}  // namespace
