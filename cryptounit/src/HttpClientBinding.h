// The HTTP client library the configuration names, loaded at run time and
// bound by its five entry names.
#pragma once

#include <httpclient/MovraHttpClient.h>

#include <string>

namespace cryptounit {

struct HttpEntries {
  int (*globalInit)() = nullptr;
  void (*globalCleanup)() = nullptr;
  int (*urlEncode)(const char*, int, char*, int) = nullptr;
  int (*get)(HttpPostRecord*, int, ...) = nullptr;
  int (*post)(HttpPostRecord*, int, ...) = nullptr;
};

// The absolute path the unit loads for a configured name: a path that is
// already absolute stays as it is; any other name is taken from the unit's
// own folder, never from the system's library search.
std::string ResolveHttpClientPath(const std::string& configured);

// Loads the library and binds all five entries; false when the library does
// not load or any entry is missing.
bool BindHttpClient(const std::string& configured, HttpEntries& entries);

}  // namespace cryptounit
