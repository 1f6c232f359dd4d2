// The scriptable HTTP client library (see FakeHttpControl.h).
#include <httpclient/MovraHttpClient.h>

#include <cstdarg>
#include <mutex>
#include <optional>
#include <string>

#include "FakeHttpControl.h"

// Stands in for the HTTP client library: it keeps the last request and answers from a script held
// in one global. Tests set the script through the FakeHttp entries, the code under test then calls
// http_post, and the tests read back the copies it made. Setters, posts and cleanups change the
// script under one mutex.
#define FAKE_EXPORT __attribute__((visibility("default")))

namespace {

struct Script {
  int initResult = kHttpReady;
  // An empty string is a reply of zero bytes. No value at all means no reply, which makes
  // http_post fail.
  std::optional<std::string> reply = std::string();
  int posts = 0;
  int cleanups = 0;
  std::string url, body, token;
  int mode = 0;
  int option = 0;
  // Owns the bytes behind record->reply. It is separate from reply so that scripting the next
  // answer does not invalidate a pointer already handed out.
  std::string replyBuffer;  // what the last post handed out
};

std::mutex g_mutex;
Script g_script;

}  // namespace

extern "C" {

FAKE_EXPORT void FakeHttp_Reset() {
  std::lock_guard lock(g_mutex);
  g_script = Script{};
}

FAKE_EXPORT void FakeHttp_SetInitResult(int result) {
  std::lock_guard lock(g_mutex);
  g_script.initResult = result;
}

// The length decides how much is kept, so a reply may contain NUL bytes.
FAKE_EXPORT void FakeHttp_SetReply(const char* bytes, int length) {
  std::lock_guard lock(g_mutex);
  if (bytes == nullptr) g_script.reply.reset();
  else g_script.reply = std::string(bytes, static_cast<size_t>(length));
}

FAKE_EXPORT int FakeHttp_PostCount() { return g_script.posts; }
FAKE_EXPORT int FakeHttp_CleanupCount() { return g_script.cleanups; }
FAKE_EXPORT const char* FakeHttp_LastUrl() { return g_script.url.c_str(); }
FAKE_EXPORT const char* FakeHttp_LastBody() { return g_script.body.c_str(); }
FAKE_EXPORT const char* FakeHttp_LastToken() { return g_script.token.c_str(); }
FAKE_EXPORT int FakeHttp_LastMode() { return g_script.mode; }
FAKE_EXPORT int FakeHttp_LastOption() { return g_script.option; }

FAKE_EXPORT int http_global_init(void) { return g_script.initResult; }

FAKE_EXPORT int http_post(HttpPostRecord* record, int mode, ...) {
  std::lock_guard lock(g_mutex);
  va_list arguments;
  va_start(arguments, mode);
  // Only the JSON mode is taken to carry a third argument; reading a variadic argument that was
  // not passed is undefined.
  const char* token = mode == kHttpModeJson ? va_arg(arguments, const char*) : nullptr;
  va_end(arguments);
  ++g_script.posts;
  g_script.url = record->url != nullptr ? record->url : "";
  g_script.body = record->body != nullptr ? record->body : "";
  g_script.token = token != nullptr ? token : "";
  g_script.mode = mode;
  g_script.option = record->option;
  if (!g_script.reply) {
    record->reply = nullptr;
    record->replyLength = 0;
    return kHttpFailed;
  }
  g_script.replyBuffer = *g_script.reply;
  record->reply = g_script.replyBuffer.c_str();
  // The length leaves out the NUL that c_str() puts after the bytes.
  record->replyLength = static_cast<std::int32_t>(g_script.replyBuffer.size());
  return kHttpDone;
}

FAKE_EXPORT int http_get(HttpPostRecord*, int, ...) { return kHttpFailed; }

FAKE_EXPORT void http_global_cleanup(void) {
  std::lock_guard lock(g_mutex);
  ++g_script.cleanups;
}

FAKE_EXPORT int http_url_encode(const char*, int, char* output, int capacity) {
  // The output is left as an empty, terminated string although the call reports failure.
  if (output != nullptr && capacity > 0) output[0] = '\0';
  return -1;
}

}  // extern "C"
