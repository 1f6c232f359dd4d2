// The HTTP client library's five entries, as Tellwire links them by name and
// the crypto unit binds them through GetProcAddress. Plain C functions.
//
// Replies: http_post and http_get point `reply` at a buffer owned by the
// library and kept per calling thread; it stays readable after
// http_global_cleanup and until the same thread's next http_post or http_get.
// Every call, failed or not, points `reply` at its own answer (an empty text
// when nothing arrived), so a caller never reads an older reply.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The request record. On the 32-bit product it is eight 32-bit words; here the
// three address fields are pointer-sized, the other fields keep their order.
struct HttpPostRecord {
  const char* url;          // caller: NUL-terminated URL
  std::int32_t option;      // caller: 2
  std::int32_t reserved8;
  std::int32_t reserved12;
  const char* body;         // caller: NUL-terminated request body
  std::int32_t reserved20;
  std::int32_t replyLength; // library: number of reply bytes
  const char* reply;        // library: reply bytes followed by a NUL byte
};

// Answers of http_global_init and http_post.
enum : int {
  kHttpReady = 2,       // http_global_init: the library can send
  kHttpNotReady = 0,
  kHttpDone = 8,        // http_post/http_get: the server answered with a 2xx status
  kHttpStatusError = 7, // the server answered with another status; its body is the reply
  kHttpFailed = -1,     // nothing usable arrived (bad arguments, refused peer, time-out ...)
};

// Request modes of http_post. Every mode is a POST of `body`.
enum : int {
  kHttpModeFormRegister = 1,  // form body (name=value&...), RA registration and time stamps
  kHttpModeForm = 2,          // form body, the other RA requests
  // JSON body in UTF-8; third argument: the session token text, sent in the
  // request header "token" (no header for an empty token; a token with a
  // line break is refused).
  kHttpModeJson = 4,
};

int http_global_init(void);
// http_post(record, mode) or, for mode 4, http_post(record, 4, const char* token).
// Callers that bind it by name use the variadic type int (*)(HttpPostRecord*, int, ...).
int http_post(HttpPostRecord* record, int mode, ...);
// GET of `url`; `body` is not sent. Same reply rules as http_post.
int http_get(HttpPostRecord* record, int mode, ...);
void http_global_cleanup(void);
// Percent-encodes `inputLength` bytes into `output` (NUL-terminated). Answers
// the encoded length, or -1 when it does not fit into `outputCapacity` (the
// output is then an empty text).
int http_url_encode(const char* input, int inputLength, char* output, int outputCapacity);

}  // extern "C"

static_assert(offsetof(HttpPostRecord, url) == 0);
static_assert(sizeof(void*) != 4 || (sizeof(HttpPostRecord) == 32 && offsetof(HttpPostRecord, body) == 16 &&
                                     offsetof(HttpPostRecord, replyLength) == 24 &&
                                     offsetof(HttpPostRecord, reply) == 28));
static_assert(sizeof(void*) != 8 || (sizeof(HttpPostRecord) == 48 && offsetof(HttpPostRecord, body) == 24 &&
                                     offsetof(HttpPostRecord, replyLength) == 36 &&
                                     offsetof(HttpPostRecord, reply) == 40));
