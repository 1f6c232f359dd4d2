// The library's exported entries.
#include <httpclient/MovraHttpClient.h>
#include <httpclient/TransferPolicy.h>

#include <cstdarg>
#include <cstring>
#include <string_view>
#include <utility>

#include "ClientLog.h"
#include "TestControls.h"
#include "ThreadSession.h"

#define MOVRA_EXPORT __attribute__((visibility("default")))

namespace {

using movra::http::ClientLog;
using movra::http::CurrentThreadSession;
using movra::http::ThreadSession;
using movra::http::TransferRequest;

// Points the record at the calling thread's reply buffer, whatever happened,
// so the caller reads this call's answer and never an older one.
int Publish(HttpPostRecord* record, ThreadSession& session, int result) {
  // The pointer is good only while the session's string is unchanged, so the reply must be final
  // before this runs.
  const std::string& reply = session.Reply();
  record->reply = reply.c_str();
  record->replyLength = static_cast<std::int32_t>(reply.size());
  return result;
}

// A lone CR or a lone LF counts, not just the pair.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The checks run in a fixed order: record, planned fault, URL, libcurl set-up, mode and token,
// scripted reply, and only then the network. A scripted reply therefore does not hide a refused
// mode or token.
int Transfer(HttpPostRecord* record, int mode, const char* token, bool post) {
  ThreadSession& session = CurrentThreadSession();
  // Emptied before the first check, so the early failures below publish an empty text. The
  // caller's url, body and token must not point into this thread's previous reply, which ends
  // here.
  session.ReleaseReply();
  if (record == nullptr) {
    ClientLog().error("request without a record");
    return kHttpFailed;
  }
  // A fault still has to publish its empty reply, so it is asked for only once the record is known
  // to exist.
  if (const auto fault = movra::http::PlannedFault(post ? "http_post" : "http_get")) {
    return Publish(record, session, *fault);
  }
  if (record->url == nullptr || record->url[0] == '\0') {
    ClientLog().error("request without a URL");
    return Publish(record, session, kHttpFailed);
  }
  // Covers a caller that skipped http_global_init; later calls only read the stored outcome.
  if (!movra::http::EnsureCurlGlobalInit()) {
    ClientLog().error("libcurl is not initialised");
    return Publish(record, session, kHttpFailed);
  }

  // The request holds views of the caller's strings, not copies, so they have to stay unchanged
  // until Perform returns.
  TransferRequest request;
  request.url = record->url;
  request.post = post;
  request.body = record->body != nullptr ? std::string_view(record->body) : std::string_view();
  switch (mode) {
    case kHttpModeFormRegister:
    case kHttpModeForm:
      request.contentType = "application/x-www-form-urlencoded";
      break;
    case kHttpModeJson:
      request.contentType = "application/json;charset=UTF-8";
      request.token = token != nullptr ? std::string_view(token) : std::string_view();
      // A line break would end the token header early and turn the rest of the token into another
      // header line.
      if (HasLineBreak(request.token)) {
        ClientLog().error("token with a line break refused");
        return Publish(record, session, kHttpFailed);
      }
      break;
    default:
      ClientLog().error("unsupported request mode {}", mode);
      return Publish(record, session, kHttpFailed);
  }
  // A GET has no body to describe, but in mode 4 it still sends the token.
  if (!post) request.contentType = {};
  if (auto scripted = movra::http::ScriptedReplyFor(record->url)) {
    session.SetReply(std::move(scripted->body));
    return Publish(record, session, scripted->result);
  }
  return Publish(record, session, session.Perform(request));
}

// Every call goes into the test controls' log with what it answered.
int LoggedTransfer(HttpPostRecord* record, int mode, const char* token, bool post) {
  const int result = Transfer(record, mode, token, post);
  // The record's url and body are read again here, after the transfer, so they must outlive it. A
  // null record is still logged, with both left empty.
  httpclient::testing::Call call;
  call.function = post ? "http_post" : "http_get";
  if (record != nullptr) {
    call.url = record->url != nullptr ? record->url : "";
    call.body = record->body != nullptr ? record->body : "";
    call.option = record->option;
  }
  call.token = token != nullptr ? token : "";
  call.mode = mode;
  call.result = result;
  movra::http::RecordCall(std::move(call));
  return result;
}

void RecordPlainCall(const char* function, int result) {
  httpclient::testing::Call call;
  call.function = function;
  call.result = result;
  movra::http::RecordCall(std::move(call));
}

// Reading a variadic argument that was not passed is undefined behaviour, so the list is touched
// only in mode 4, where the caller must pass a const char*, which may be null.
const char* TokenArgument(int mode, va_list arguments) {
  return mode == kHttpModeJson ? va_arg(arguments, const char*) : nullptr;
}

// The answer leaves out the NUL: "a b" with length 3 becomes "a%20b" and answers 5.
int UrlEncode(const char* input, int inputLength, char* output, int outputCapacity) {
  if (const auto fault = movra::http::PlannedFault("http_url_encode")) {
    if (output != nullptr && outputCapacity > 0) output[0] = '\0';
    return *fault;
  }
  if (output == nullptr || outputCapacity <= 0) return -1;
  // From here on, a -1 leaves a terminated empty text behind.
  output[0] = '\0';
  if (input == nullptr || inputLength < 0) return -1;
  char* encoded = curl_easy_escape(nullptr, input, inputLength);
  if (encoded == nullptr) return -1;
  const size_t length = std::strlen(encoded);
  int result = -1;
  // Strictly less, because the NUL needs a byte too: 5 encoded bytes fit a capacity of 6 but not
  // of 5.
  if (length < static_cast<size_t>(outputCapacity)) {
    std::memcpy(output, encoded, length + 1);
    result = static_cast<int>(length);
  } else {
    ClientLog().error("url-encoded text needs {} bytes, the buffer holds {}", length + 1, outputCapacity);
  }
  // libcurl allocated the text, so its own free function has to release it, whether or not it
  // fitted.
  curl_free(encoded);
  return result;
}

}  // namespace

extern "C" {

MOVRA_EXPORT int http_global_init(void) {
  const auto fault = movra::http::PlannedFault("http_global_init");
  // A planned fault takes the place of the set-up, so that call does not initialise libcurl.
  const int result = fault ? *fault : movra::http::EnsureCurlGlobalInit() ? kHttpReady : kHttpNotReady;
  RecordPlainCall("http_global_init", result);
  return result;
}

MOVRA_EXPORT int http_post(HttpPostRecord* record, int mode, ...) {
  va_list arguments;
  va_start(arguments, mode);
  const char* token = TokenArgument(mode, arguments);
  va_end(arguments);
  return LoggedTransfer(record, mode, token, true);
}

MOVRA_EXPORT int http_get(HttpPostRecord* record, int mode, ...) {
  va_list arguments;
  va_start(arguments, mode);
  const char* token = TokenArgument(mode, arguments);
  va_end(arguments);
  return LoggedTransfer(record, mode, token, false);
}

// libcurl's process-wide state is kept: other threads may be mid-transfer, and
// a reply stays readable after this call. The calling thread's handle stays
// open so the next request can reuse its connection.
MOVRA_EXPORT void http_global_cleanup(void) { RecordPlainCall("http_global_cleanup", 0); }

MOVRA_EXPORT int http_url_encode(const char* input, int inputLength, char* output, int outputCapacity) {
  const int result = UrlEncode(input, inputLength, output, outputCapacity);
  httpclient::testing::Call call;
  call.function = "http_url_encode";
  // Copied by count, since the input need not end in a NUL.
  if (input != nullptr && inputLength > 0) call.body.assign(input, static_cast<size_t>(inputLength));
  call.capacity = outputCapacity;
  call.result = result;
  movra::http::RecordCall(std::move(call));
  return result;
}

}  // extern "C"
