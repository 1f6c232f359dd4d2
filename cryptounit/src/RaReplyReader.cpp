/*
 * Turns the text of an RA reply into a JSON object and reads typed values from it. ParseReply
 * comes first, and root is fit for the readers only when it returned true. A missing key and an
 * explicit null both give the default, while a value of the wrong kind throws. The references
 * handed back point into root or to a static empty value, so root must outlive them.
 */
#include "RaReplyReader.h"


#include <json/reader.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace cryptounit {

namespace {

const Json::Value& Member(const Json::Value& object, const char* key) {
  static const Json::Value absent;
  // JsonCpp's find accepts only an object or null, so other kinds are turned into ReplyValueError
  // before the call.
  if (!object.isObject()) throw ReplyValueError("not an object");
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found != nullptr ? *found : absent;
}

}  // namespace

std::string ReadText(const Json::Value& object, const char* key) {
  const Json::Value& value = Member(object, key);
  switch (value.type()) {
    case Json::nullValue:
      return {};
    case Json::stringValue:
      return value.asString();
    case Json::booleanValue:
      return value.asBool() ? "true" : "false";
    default:
      throw ReplyValueError(std::string("not a text: ") + key);
  }
}

std::int32_t ReadInt(const Json::Value& object, const char* key) {
  const Json::Value& value = Member(object, key);
  switch (value.type()) {
    case Json::nullValue:
      return 0;
    case Json::booleanValue:
      return value.asBool() ? 1 : 0;
    case Json::intValue:
    case Json::uintValue:
      // An integer outside the 32-bit range, such as 3000000000, fails isInt, leaves the switch
      // and reaches the throw at the end.
      if (value.isInt()) return value.asInt();
      break;
    case Json::realValue: {
      // Truncating before the range test lets 2147483647.9 pass as 2147483647, and -1.5 gives -1.
      // The test has to precede the cast, since casting an out-of-range double is undefined.
      const double real = std::trunc(value.asDouble());
      if (real >= std::numeric_limits<std::int32_t>::min() && real <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(real);
      }
      break;
    }
    default:
      break;
  }
  throw ReplyValueError(std::string("not a 32-bit integer: ") + key);
}

const Json::Value& DataObject(const Json::Value& root) {
  static const Json::Value empty(Json::objectValue);
  const Json::Value& data = Member(root, "data");
  if (data.isNull()) return empty;
  if (!data.isObject()) throw ReplyValueError("data is not an object");
  return data;
}

const Json::Value& DataArray(const Json::Value& root) {
  static const Json::Value empty(Json::arrayValue);
  const Json::Value& data = Member(root, "data");
  if (data.isNull()) return empty;
  if (!data.isArray()) throw ReplyValueError("data is not an array");
  return data;
}

bool ParseReply(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["allowComments"] = false;
  builder["failIfExtra"] = true;
  // A repeated key is accepted and its last value wins: {"status":1,"status":2} reads as 2.
  builder["rejectDupKeys"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // The reader throws, rather than fails, on a text nested deeper than its
  // limit: that is no reply either.
  try {
    // A text such as [1] parses, yet is refused because its root is not an object.
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
  } catch (const std::exception&) {
    root = Json::Value();
    return false;
  }
}

}  // namespace cryptounit
