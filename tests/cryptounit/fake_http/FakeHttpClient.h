// A scripted stand-in for the HTTP client library: the five entries the
// crypto unit binds, replies queued by the test, and every request captured
// byte for byte.
#pragma once

#include <string>
#include <vector>

#define FAKE_HTTP_API __attribute__((visibility("default")))

namespace fakehttp {

struct CapturedPost {
  std::string url;
  std::string body;
  int mode = 0;
};

FAKE_HTTP_API void Reset();
// The next post answers `result` with these reply bytes; without a queued
// reply a post answers -1 and an empty text.
FAKE_HTTP_API void QueueReply(int result, const std::string& bytes);
FAKE_HTTP_API void SetInitResult(int result);
FAKE_HTTP_API std::vector<CapturedPost> Posts();
FAKE_HTTP_API int InitCalls();
FAKE_HTTP_API int CleanupCalls();
FAKE_HTTP_API int UrlEncodeCalls();
FAKE_HTTP_API int LastUrlEncodeCapacity();

}  // namespace fakehttp
