/*
 * Plays the HTTP library from a script held in one process-wide state. A test queues replies
 * through the fakehttp functions; the unit then calls the C entries, where each post records its
 * request and takes the oldest reply from the queue. Afterwards the test reads the captured posts
 * and counters back. Reset has to come before each scenario, since the state outlives the tests.
 */
#include "FakeHttpClient.h"

#include <httpclient/MovraHttpClient.h>

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>

namespace fakehttp {

namespace {

struct Reply {
  int result;
  std::string bytes;
};

struct State {
  std::mutex mutex;
  std::deque<Reply> replies;
  std::vector<CapturedPost> posts;
  std::string current;  // the reply the caller reads
  int initResult = kHttpReady;
  int initCalls = 0;
  int cleanupCalls = 0;
  int urlEncodeCalls = 0;
  int lastCapacity = 0;
};

// A local static is built on the first call, so the state is ready whichever side calls first.
State& S() {
  static State state;
  return state;
}

}  // namespace

void Reset() {
  std::lock_guard lock(S().mutex);
  S().replies.clear();
  S().posts.clear();
  S().current.clear();
  S().initResult = kHttpReady;
  S().initCalls = S().cleanupCalls = S().urlEncodeCalls = S().lastCapacity = 0;
}

void QueueReply(int result, const std::string& bytes) {
  std::lock_guard lock(S().mutex);
  S().replies.push_back({result, bytes});
}

void SetInitResult(int result) {
  std::lock_guard lock(S().mutex);
  S().initResult = result;
}

std::vector<CapturedPost> Posts() {
  std::lock_guard lock(S().mutex);
  return S().posts;
}

int InitCalls() { return S().initCalls; }
int CleanupCalls() { return S().cleanupCalls; }
int UrlEncodeCalls() { return S().urlEncodeCalls; }
int LastUrlEncodeCapacity() { return S().lastCapacity; }

}  // namespace fakehttp

using fakehttp::S;

extern "C" {

FAKE_HTTP_API int http_global_init(void) {
  std::lock_guard lock(S().mutex);
  ++S().initCalls;
  return S().initResult;
}

FAKE_HTTP_API void http_global_cleanup(void) {
  std::lock_guard lock(S().mutex);
  ++S().cleanupCalls;
}

FAKE_HTTP_API int http_post(HttpPostRecord* record, int mode, ...) {
  std::lock_guard lock(S().mutex);
  // The texts are copied, so a capture stays readable after the caller frees its record; null
  // pointers are kept as empty strings.
  S().posts.push_back({record->url != nullptr ? record->url : "", record->body != nullptr ? record->body : "", mode});
  int result = -1;
  S().current.clear();
  if (!S().replies.empty()) {
    result = S().replies.front().result;
    // The bytes must be moved to current before pop_front destroys the queued reply.
    S().current = S().replies.front().bytes;
    S().replies.pop_front();
  }
  // The caller gets a pointer into the shared state: it mustn't free it, and must copy the text
  // before the next post or Reset changes it.
  record->reply = S().current.c_str();
  record->replyLength = static_cast<std::int32_t>(S().current.size());
  return result;
}

#ifndef FAKE_HTTP_WITHOUT_GET
FAKE_HTTP_API int http_get(HttpPostRecord* record, int mode, ...) {
  record->reply = "";
  record->replyLength = 0;
  return -1;
}
#endif

// Encodes like the real library: everything but A-Z a-z 0-9 - . _ ~.
FAKE_HTTP_API int http_url_encode(const char* input, int inputLength, char* output, int outputCapacity) {
  std::lock_guard lock(S().mutex);
  ++S().urlEncodeCalls;
  S().lastCapacity = outputCapacity;
  std::string encoded;
  static const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < inputLength; ++i) {
    // Without the cast, a byte above 0x7F could be negative, which isalnum doesn't allow and which
    // would index outside the digits.
    const auto c = static_cast<unsigned char>(input[i]);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // The high half comes first: '+' is 0x2B, giving digits 2 and B, hence "%2B".
      encoded += digits[c >> 4];
      encoded += digits[c & 15];
    }
  }
  // Equality fails too because the terminator needs a byte: 8 encoded characters need a capacity
  // of 9. Nothing is written on failure.
  if (encoded.size() >= static_cast<std::size_t>(outputCapacity)) return -1;
  std::memcpy(output, encoded.c_str(), encoded.size() + 1);
  return static_cast<int>(encoded.size());
}

}  // extern "C"
