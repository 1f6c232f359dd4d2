// One libcurl handle and one reply buffer per calling thread. Keeping the
// handle between requests lets libcurl reuse the connection (and the TLS
// session) for the next request to the same server.
#pragma once

#include <curl/curl.h>

#include <string>
#include <utility>
#include <string_view>

namespace movra::http {

struct TransferRequest {
  std::string_view url;
  bool post = true;
  std::string_view body;
  std::string_view contentType;  // empty: none
  std::string_view token;        // empty: no token header
};

class ThreadSession {
 public:
  ThreadSession() = default;
  ~ThreadSession();
  ThreadSession(const ThreadSession&) = delete;
  ThreadSession& operator=(const ThreadSession&) = delete;

  // Runs one transfer; the reply buffer then holds this transfer's body only
  // (empty unless the server answered). Answers kHttpDone, kHttpStatusError or
  // kHttpFailed.
  int Perform(const TransferRequest& request);

  const std::string& Reply() const { return reply_; }
  // A reply that came from elsewhere (the test controls' script).
  void SetReply(std::string reply) { reply_ = std::move(reply); }
  // Empties the reply; the buffer of a large one is given back.
  void ReleaseReply();

 private:
  static size_t OnData(char* data, size_t size, size_t count, void* self);

  CURL* handle_ = nullptr;
  std::string reply_;
  bool overflow_ = false;
};

ThreadSession& CurrentThreadSession();

}  // namespace movra::http
