#include "JsonBody.h"

#include <utility>

namespace tellwire {

JsonObject& JsonObject::Text(std::string name, std::string utf8Value) {
  Member& member = members_[std::move(name)] = Member{};
  member.text = std::move(utf8Value);
  return *this;
}

JsonObject& JsonObject::SecretText(std::string name, std::string utf8Value) {
  Member& member = members_[std::move(name)] = Member{};
  member.secret = true;
  member.text = std::move(utf8Value);
  return *this;
}

JsonObject& JsonObject::Integer(std::string name, std::int64_t value) {
  Member& member = members_[std::move(name)] = Member{};
  member.kind = Member::Kind::kInteger;
  member.integer = value;
  return *this;
}

JsonObject& JsonObject::Object(std::string name, JsonObject value) {
  Member& member = members_[std::move(name)] = Member{};
  member.kind = Member::Kind::kObject;
  member.object = std::make_shared<const JsonObject>(std::move(value));
  return *this;
}

void JsonObject::WriteTo(std::string& out, bool maskSecrets) const {
  out.push_back('{');
  bool first = true;
  for (const auto& [name, member] : members_) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, name);
    out.push_back(':');
    switch (member.kind) {
      case Member::Kind::kText:
        AppendJsonString(out, member.secret && maskSecrets ? kSecretMask : std::string_view(member.text));
        break;
      case Member::Kind::kInteger:
        out += std::to_string(member.integer);
        break;
      case Member::Kind::kObject:
        member.object->WriteTo(out, maskSecrets);
        break;
    }
  }
  out.push_back('}');
}

RequestBody RequestBody::From(const JsonObject& object) {
  RequestBody body;
  object.WriteTo(body.wire, false);
  body.wire.push_back('\n');
  object.WriteTo(body.logged, true);
  body.logged.push_back('\n');
  return body;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('"');
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace tellwire
