// Ownership of cJSON trees and printed texts. The seal record and the
// remembered-password file are cJSON objects printed with its formatted
// printer; stored documents and files depend on that exact form.
#pragma once

#include <cjson/cJSON.h>

#include <memory>
#include <string>
#include <string_view>

namespace seal_json {

struct JsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// The text up to its first zero byte, parsed; null when it is not JSON.
inline JsonPtr ParseUpToZero(std::string_view text) {
  const std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  return JsonPtr(cJSON_ParseWithLength(text.data(), text.size()));
}

// cJSON's formatted print (tabs and line feeds); empty when printing fails.
inline std::string PrintFormatted(const cJSON* item) {
  char* printed = cJSON_Print(item);
  if (printed == nullptr) return {};
  std::string text(printed);
  cJSON_free(printed);
  return text;
}

}  // namespace seal_json
