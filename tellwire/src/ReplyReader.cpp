#include "ReplyReader.h"

#include <limits>

#include "CodePage.h"

namespace tellwire {

std::string ReadText(const Json::Value& object, const char* name) {
  const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
  if (member == nullptr || member->isNull()) return {};
  if (member->isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    member->getString(&begin, &end);
    return Utf8ToAnsi(std::string_view(begin, end - begin));
  }
  if (member->isBool()) return member->asBool() ? "true" : "false";
  throw ReplyShapeError(std::string("member \"") + name + "\" is not a text");
}

std::optional<std::int32_t> IntegerMember(const Json::Value& object, const char* name) {
  if (!object.isObject()) return std::nullopt;
  const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
  if (member == nullptr) return std::nullopt;
  if (member->type() == Json::intValue && member->isInt()) return member->asInt();
  if (member->type() == Json::uintValue && member->isInt()) return member->asInt();
  return std::nullopt;
}

std::int32_t ReadInteger(const Json::Value& object, const char* name) {
  const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
  if (member == nullptr || member->isNull()) return 0;
  if (const auto value = IntegerMember(object, name)) return *value;
  throw ReplyShapeError(std::string("member \"") + name + "\" is not a 32-bit integer");
}

const Json::Value& ReadDataObject(const Json::Value& reply) {
  static const Json::Value kEmpty(Json::objectValue);
  const Json::Value* data = reply.find("data", &"data"[4]);
  if (data == nullptr || data->isNull()) return kEmpty;
  if (!data->isObject()) throw ReplyShapeError("member \"data\" is not an object");
  return *data;
}

}  // namespace tellwire
