// Reading values out of an RA reply. A missing key reads as empty or 0; a
// value of the wrong kind throws ReplyValueError.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cryptounit {

struct ReplyValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Text: a string, null (empty), true or false; anything else throws.
std::string ReadText(const Json::Value& object, const char* key);
// Integer: a 32-bit integer, a real within range (its integer part), true or
// false (1 or 0), null (0); anything else throws.
std::int32_t ReadInt(const Json::Value& object, const char* key);
// "data" as an object or an array (absent or null reads as empty).
const Json::Value& DataObject(const Json::Value& root);
const Json::Value& DataArray(const Json::Value& root);

// Nothing when the text is not a JSON object.
bool ParseReply(const std::string& text, Json::Value& root);

}  // namespace cryptounit
