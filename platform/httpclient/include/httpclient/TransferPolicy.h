// The rules every libcurl transfer of the product follows: peer and host
// verification on, http and https only (redirects too), bounded connect and
// total time. Shared by the HTTP client library and Tellwire's file download.
//
// Settings (environment, read on every transfer):
//   MOVRA_HTTP_CA_BUNDLE          PEM file of trusted CAs used instead of the system's store
//   MOVRA_HTTP_CONNECT_TIMEOUT_MS connect time-out, default 10000
//   MOVRA_HTTP_TIMEOUT_MS         whole-transfer time-out, default 60000
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>

namespace movra::http {

struct TransferSettings {
  std::string caBundle;  // empty: the system's store
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds totalTimeout{60000};
};

TransferSettings ReadTransferSettings();

// Applies the settings and the fixed safety options to a handle. Answers
// CURLE_OK or the first option libcurl refused.
CURLcode ApplyTransferPolicy(CURL* handle, const TransferSettings& settings);

// libcurl's process-wide set-up, done once; false when it failed.
bool EnsureCurlGlobalInit();

}  // namespace movra::http
