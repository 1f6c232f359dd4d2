#include "SealServerAddress.h"

#include <algorithm>
#include <string_view>

namespace dialoglib {

namespace {

// An address that the HTTP client takes as it stands: http or https, a
// host, nothing that could turn it into another request (spaces, control
// bytes, a query or a fragment that the API paths would land behind).
bool IsServerAddress(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/') return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F && c != '?' && c != '#'; });
}

}  // namespace

std::optional<SealServerAddress> FindSealServer(const EntryCall& call, std::string& error) {
  error.clear();
  const Json::Value* setting = call.Setting("sealServer");
  if (setting == nullptr) return std::nullopt;
  if (!setting->isObject()) {
    error = "sealServer must be an object";
    return std::nullopt;
  }
  for (const std::string& name : setting->getMemberNames()) {
    if (name != "url") {
      error = "sealServer has an unknown member: " + name;
      return std::nullopt;
    }
  }
  const Json::Value& url = (*setting)["url"];
  if (!url.isString() || !IsServerAddress(url.asString())) {
    error = "sealServer: url must be an http or https address";
    return std::nullopt;
  }
  std::string baseUrl = url.asString();
  while (baseUrl.ends_with('/')) baseUrl.pop_back();
  return SealServerAddress{std::move(baseUrl)};
}

}  // namespace dialoglib
