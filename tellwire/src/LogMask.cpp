#include "LogMask.h"

#include <algorithm>

#include "JsonBody.h"

namespace tellwire {
namespace {

// End of the string literal that starts at `open` (the quote), one past its
// closing quote, or the text's end when it is cut off.
size_t StringEnd(std::string_view json, size_t open) {
  size_t i = open + 1;
  while (i < json.size()) {
    if (json[i] == '\\') {
      i += 2;
      continue;
    }
    if (json[i] == '"') return i + 1;
    ++i;
  }
  return json.size();
}

size_t SkipSpace(std::string_view json, size_t i) {
  while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r')) ++i;
  return i;
}

}  // namespace

std::string MaskJsonMembers(std::string_view json, std::initializer_list<std::string_view> names) {
  std::string out;
  out.reserve(json.size());
  size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '"') {
      out.push_back(json[i++]);
      continue;
    }
    const size_t end = StringEnd(json, i);
    const std::string_view literal = json.substr(i, end - i);
    out.append(literal);
    i = end;
    if (literal.size() < 2 || literal.back() != '"') continue;
    const std::string_view name = literal.substr(1, literal.size() - 2);
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    // A member name is followed by a colon; a secret's string value is masked.
    const size_t colon = SkipSpace(json, i);
    if (colon >= json.size() || json[colon] != ':') continue;
    const size_t value = SkipSpace(json, colon + 1);
    if (value >= json.size() || json[value] != '"') continue;
    out.append(json.substr(i, value - i));
    out.push_back('"');
    out.append(kSecretMask);
    out.push_back('"');
    i = StringEnd(json, value);
  }
  return out;
}

std::string MaskReplySecrets(std::string_view json) {
  return MaskJsonMembers(json, {"token", "userPassword", "newUserPassword", "verifyCode", "securityCode"});
}

}  // namespace tellwire
