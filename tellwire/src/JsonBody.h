// The request body writer. jsoncpp reads replies, but its writer re-escapes
// multi-byte text, so bodies are written here: compact, members of every
// object in ascending byte order of their names, the JSON escapes for the
// quote, the backslash, \b \f \n \r \t, \u00XX (upper-case) for the other
// bytes below 0x20, every other byte unchanged. Texts are stored already in
// UTF-8, so no byte of a multi-byte character can be mistaken for a quote or a
// backslash.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tellwire {

class JsonObject {
 public:
  // Texts are UTF-8. A secret member's value is masked in the logged copy.
  JsonObject& Text(std::string name, std::string utf8Value);
  JsonObject& SecretText(std::string name, std::string utf8Value);
  JsonObject& Integer(std::string name, std::int64_t value);
  JsonObject& Object(std::string name, JsonObject value);

  // The compact text, without the trailing line feed.
  void WriteTo(std::string& out, bool maskSecrets) const;

 private:
  struct Member {
    enum class Kind { kText, kInteger, kObject } kind = Kind::kText;
    bool secret = false;
    std::string text;
    std::int64_t integer = 0;
    std::shared_ptr<const JsonObject> object;
  };
  // std::string orders its bytes as unsigned char: ascending byte order.
  std::map<std::string, Member> members_;
};

// A request body as sent and as logged (secrets masked); both end with the
// line feed. An empty body is sent as nothing.
struct RequestBody {
  std::string wire;
  std::string logged;

  static RequestBody Empty() { return {}; }
  static RequestBody Null() { return {"null\n", "null\n"}; }
  static RequestBody From(const JsonObject& object);
};

// The mask that stands for a secret's value in log lines.
inline constexpr std::string_view kSecretMask = "******";

// Appends the JSON string literal of the bytes, quotes included.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace tellwire
