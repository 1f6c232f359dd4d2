/*
 * Runs HTTP transfers on a libcurl handle owned by the calling thread and gathers the body in that
 * thread's reply buffer. Perform wipes the previous request's options, applies the shared policy
 * and then the request's own options, and libcurl calls OnData for each piece of the body while
 * the transfer runs. The session belongs to one thread, so nothing here is locked. The reply's
 * text ends with the next request or with the thread.
 */
#include "ThreadSession.h"

#include <httpclient/MovraHttpClient.h>
#include <httpclient/TransferPolicy.h>

#include <memory>

#include "ClientLog.h"

namespace movra::http {
namespace {

// A reply larger than this is refused rather than allowed to exhaust the
// host process's memory.
constexpr size_t kMaxReplyBytes = size_t{256} << 20;
constexpr size_t kKeptReplyCapacity = size_t{1} << 20;

// Owns the list until Perform returns, which covers the transfer, since libcurl does not copy it.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool Add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    // A failed append leaves the old list intact, so it is kept for the destructor to free.
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

}  // namespace

ThreadSession::~ThreadSession() {
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
}

size_t ThreadSession::OnData(char* data, size_t size, size_t count, void* self) {
  auto* session = static_cast<ThreadSession*>(self);
  const size_t bytes = size * count;
  if (session->reply_.empty()) {
    // Size the buffer once from the announced length instead of regrowing it.
    curl_off_t announced = -1;
    // The length is -1 when the server sent none. An announced length over the limit is merely not
    // reserved; the check below stops the transfer once too many bytes arrive.
    if (curl_easy_getinfo(session->handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && static_cast<size_t>(announced) <= kMaxReplyBytes) {
      session->reply_.reserve(static_cast<size_t>(announced));
    }
  }
  // Exactly 268435456 bytes are still accepted; one more is refused.
  if (session->reply_.size() + bytes > kMaxReplyBytes) {
    session->overflow_ = true;
    return 0;  // makes libcurl stop with a write error
  }
  session->reply_.append(data, bytes);
  return bytes;
}

int ThreadSession::Perform(const TransferRequest& request) {
  ReleaseReply();
  overflow_ = false;
  if (handle_ == nullptr) handle_ = curl_easy_init();
  if (handle_ == nullptr) {
    ClientLog().error("no libcurl handle");
    return kHttpFailed;
  }
  // Clears the last request's options, such as its token header, but keeps open connections for
  // reuse.
  curl_easy_reset(handle_);

  const std::string url(request.url);
  HeaderList headers;
  bool ok = true;
  if (!request.contentType.empty()) ok = headers.Add("Content-Type: " + std::string(request.contentType));
  if (ok && !request.token.empty()) ok = headers.Add("token: " + std::string(request.token));
  ok = ok && headers.Add("Expect:");  // no 100-continue round trip for larger bodies
  if (!ok) {
    ClientLog().error("cannot build the request headers");
    return kHttpFailed;
  }

  CURLcode rc = ApplyTransferPolicy(handle_, ReadTransferSettings());
  // The first refusal sticks and skips the remaining options, so one check at the end is enough.
  // Values are passed through a variadic call, hence the exact long types.
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle_, option, value);
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_HTTPHEADER, headers.list);
  set(CURLOPT_WRITEFUNCTION, &ThreadSession::OnData);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_USERAGENT, "MovraHttpClient/1.0");
  // libcurl reads the body in place, without a copy, and takes its length from the size option.
  if (request.post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, request.body.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }
  if (rc != CURLE_OK) {
    ClientLog().error("libcurl refused an option: {}", curl_easy_strerror(rc));
    return kHttpFailed;
  }

  rc = curl_easy_perform(handle_);
  // The buffer the options pointed at dies with this call.
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);
  if (rc != CURLE_OK) {
    if (overflow_) ClientLog().error("reply from {} is larger than {} bytes", url, kMaxReplyBytes);
    else ClientLog().error("request to {} failed: {}", url, curl_easy_strerror(rc));
    // A transfer that breaks off, say by a time-out, may have delivered part of a body, which must
    // not pass for a reply.
    reply_.clear();
    return kHttpFailed;
  }
  long status = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  // The body stays in the reply here. Redirects are not followed, so a 302 also ends up as
  // kHttpStatusError.
  if (status < 200 || status > 299) {
    ClientLog().warn("{} answered with status {}", url, status);
    return kHttpStatusError;
  }
  return kHttpDone;
}

void ThreadSession::ReleaseReply() {
  // A large reply's buffer is not kept for the thread's next, usually small, one.
  if (reply_.capacity() > kKeptReplyCapacity) std::string().swap(reply_);
  else reply_.clear();
}

ThreadSession& CurrentThreadSession() {
  thread_local ThreadSession session;
  return session;
}

}  // namespace movra::http
