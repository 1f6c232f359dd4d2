// Test controls of the HTTP client library: replies set per URL (no network
// involved), the call log and injected faults. The library itself carries
// them (a test links MovraHttpClient.dll, and a caller that loads the library
// by its path gets the same copy). Production code never includes this header.
#pragma once

#include <string>
#include <vector>

#include "httpclient/MovraHttpClient.h"

namespace httpclient::testing {

// The URL a reply set for it stands for every URL without a reply of its own.
inline constexpr char kAnyUrl[] = "*";

// Posts and gets to `url` answer `result` with `body` as the reply, for as
// long as it is set.
void SetReply(const std::string& url, int result, const std::string& body);
// The next call to `url` answers this, before any reply set for it; queued
// replies are taken in order.
void QueueReply(const std::string& url, int result, const std::string& body);
void ClearReplies();
// Offline, a URL without a reply fails (kHttpFailed, an empty reply, a log
// line) and nothing reaches the network. Online (the default), it is sent.
void SetOffline(bool offline);

// Every call of the five entries, in order.
struct Call {
  std::string function;  // "http_post", "http_get", "http_global_init", ...
  std::string url;       // http_post, http_get
  std::string body;      // http_post: the request body; http_url_encode: its input
  std::string token;     // http_post and http_get in mode 4
  int mode = 0;
  int option = 0;        // the record's option field
  int capacity = 0;      // http_url_encode: the output's capacity
  int result = 0;        // what the entry answered
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of the named entry answers `code`
// without doing anything else (a post's reply is then empty), once or from
// then on.
void FailCall(const std::string& function, int nth, int code, bool fromThenOn = false);
void ClearFaults();

// Back to a fresh library: no replies, online, no calls, no faults.
void Reset();

}  // namespace httpclient::testing
