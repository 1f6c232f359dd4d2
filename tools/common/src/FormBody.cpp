/*
 * Splits a form body at "&" and at the first "=" of each item, and only then decodes names and
 * values, so an encoded %26 or %3D stays part of its text.
 */
#include "localserver/FormBody.h"

namespace localserver {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// A "%" without two hex digits after it is kept as it stands: "%2B" gives "+", but "%4" stays
// "%4".
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}
}  // namespace

std::map<std::string, std::string> DecodeForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string item = body.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (!item.empty()) {
      // A repeated name keeps its last value; an item without "=" gets an empty one.
      fields[Decode(item.substr(0, eq))] = eq == std::string::npos ? "" : Decode(item.substr(eq + 1));
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace localserver
