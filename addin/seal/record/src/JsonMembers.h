// The members of a parsed record text, found by key without regard to
// letter case, as cJSON's own lookup does (first member wins), but indexed
// once: a crafted text with many members must not make each lookup a walk
// of all of them. Typed readers leave their target alone when the key is
// absent or its value is of another JSON type.
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace seal_record {

class JsonMembers {
 public:
  // An object's members; any other value has none.
  explicit JsonMembers(const cJSON* object);

  // The first member whose key equals `key` in ASCII letter case, or null.
  const cJSON* Find(std::string_view key) const;
  bool IsObject() const { return isObject_; }
  std::size_t Count() const { return count_; }

  void ReadString(std::string_view key, std::string& target) const;
  void ReadBool(std::string_view key, bool& target) const;
  // The number's integer part, saturated to the target's range.
  void ReadInt32(std::string_view key, std::int32_t& target) const;
  void ReadUInt32(std::string_view key, std::uint32_t& target) const;
  void ReadFloat(std::string_view key, float& target) const;
  void ReadDouble(std::string_view key, double& target) const;
  // Decodes a Base64 string into `target`; false (target untouched) when the
  // key is absent or not a string.
  bool ReadBase64(std::string_view key, std::vector<unsigned char>& target) const;

 private:
  std::unordered_map<std::string, const cJSON*> byLowerKey_;
  std::size_t count_ = 0;
  bool isObject_ = false;
};

}  // namespace seal_record
