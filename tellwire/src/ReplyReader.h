// Reading members of a parsed reply into the caller's texts and integers.
// A text member: a JSON string (converted to ANSI), "true"/"false" for a
// boolean, empty when absent or null. An integer member: a JSON integer that
// fits 32 bits, 0 when absent or null. Any other type throws ReplyShapeError,
// which the operation turns into -1 before it has written anything.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tellwire {

class ReplyShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadText(const Json::Value& object, const char* name);
std::int32_t ReadInteger(const Json::Value& object, const char* name);

// The reply's "data" object; an absent or null "data" reads as an empty object.
const Json::Value& ReadDataObject(const Json::Value& reply);

// The member as a 32-bit integer, or nothing when it is absent or not an integer.
std::optional<std::int32_t> IntegerMember(const Json::Value& object, const char* name);

}  // namespace tellwire
