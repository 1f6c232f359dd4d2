/*
 * Turns the environment's settings into libcurl options and performs the process-wide set-up. A
 * transfer needs EnsureCurlGlobalInit first, then ReadTransferSettings, whose result
 * ApplyTransferPolicy puts on the handle.
 */
#include "httpclient/TransferPolicy.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace movra::http {
namespace {

std::chrono::milliseconds ReadMilliseconds(const char* name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // The whole text must be a positive number: "2500" gives 2500 ms, while "2500ms", "0" and "-1"
  // give the fallback.
  if (end == text || *end != '\0' || value <= 0) return fallback;
  return std::chrono::milliseconds(value);
}

}  // namespace

TransferSettings ReadTransferSettings() {
  TransferSettings settings;
  if (const char* bundle = std::getenv("MOVRA_HTTP_CA_BUNDLE")) settings.caBundle = bundle;
  settings.connectTimeout = ReadMilliseconds("MOVRA_HTTP_CONNECT_TIMEOUT_MS", settings.connectTimeout);
  settings.totalTimeout = ReadMilliseconds("MOVRA_HTTP_TIMEOUT_MS", settings.totalTimeout);
  return settings;
}

// Resetting the handle drops these options, so this has to run again after each reset.
CURLcode ApplyTransferPolicy(CURL* handle, const TransferSettings& settings) {
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, option, value);
  };
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // Left unset when empty, so libcurl's default store applies.
  if (!settings.caBundle.empty()) set(CURLOPT_CAINFO, settings.caBundle.c_str());
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
  set(CURLOPT_NOSIGNAL, 1L);
  return rc;
}

bool EnsureCurlGlobalInit() {
  static std::once_flag once;
  static bool ready = false;
  // Concurrent first callers wait for the one that runs this. A failure is remembered and not
  // retried.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

}  // namespace movra::http
