#include "JsonMembers.h"

#include <cmath>
#include <limits>

#include <foundation/codec/Base64.h>

namespace seal_record {

namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The integer part of a number, limited to [low, high]; cJSON parses no NaN.
template <typename T>
T SaturatedInteger(double value) {
  constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
  if (std::isnan(value)) return 0;
  if (value <= low) return std::numeric_limits<T>::min();
  if (value >= high) return std::numeric_limits<T>::max();
  return static_cast<T>(std::trunc(value));
}

}  // namespace

JsonMembers::JsonMembers(const cJSON* object) {
  if (!cJSON_IsObject(object)) return;
  isObject_ = true;
  for (const cJSON* item = object->child; item != nullptr; item = item->next) {
    ++count_;
    if (item->string != nullptr) byLowerKey_.try_emplace(LowerAscii(item->string), item);
  }
}

const cJSON* JsonMembers::Find(std::string_view key) const {
  const auto found = byLowerKey_.find(LowerAscii(key));
  return found == byLowerKey_.end() ? nullptr : found->second;
}

void JsonMembers::ReadString(std::string_view key, std::string& target) const {
  const cJSON* item = Find(key);
  if (cJSON_IsString(item) && item->valuestring != nullptr) target = item->valuestring;
}

void JsonMembers::ReadBool(std::string_view key, bool& target) const {
  const cJSON* item = Find(key);
  if (cJSON_IsBool(item)) target = cJSON_IsTrue(item) != 0;
}

void JsonMembers::ReadInt32(std::string_view key, std::int32_t& target) const {
  const cJSON* item = Find(key);
  if (cJSON_IsNumber(item)) target = SaturatedInteger<std::int32_t>(item->valuedouble);
}

void JsonMembers::ReadUInt32(std::string_view key, std::uint32_t& target) const {
  const cJSON* item = Find(key);
  if (cJSON_IsNumber(item)) target = SaturatedInteger<std::uint32_t>(item->valuedouble);
}

void JsonMembers::ReadFloat(std::string_view key, float& target) const {
  const cJSON* item = Find(key);
  if (!cJSON_IsNumber(item)) return;
  // Beyond float's range is infinity, which the record checks refuse.
  const double value = item->valuedouble;
  constexpr double limit = static_cast<double>(std::numeric_limits<float>::max());
  if (value > limit) target = std::numeric_limits<float>::infinity();
  else if (value < -limit) target = -std::numeric_limits<float>::infinity();
  else target = static_cast<float>(value);
}

void JsonMembers::ReadDouble(std::string_view key, double& target) const {
  const cJSON* item = Find(key);
  if (cJSON_IsNumber(item)) target = item->valuedouble;
}

bool JsonMembers::ReadBase64(std::string_view key, std::vector<unsigned char>& target) const {
  const cJSON* item = Find(key);
  if (!cJSON_IsString(item) || item->valuestring == nullptr) return false;
  std::int32_t length = 0;
  const auto decoded = Base64DecodeString(item->valuestring, &length);
  if (decoded == nullptr || length <= 0) {
    target.clear();
    return true;
  }
  target.assign(decoded->GetData(), decoded->GetData() + length);
  return true;
}

}  // namespace seal_record
