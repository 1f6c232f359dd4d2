// Name lists of SKF_EnumDev and SKF_EnumApplication: each name
// zero-terminated, then one more zero (an empty list is empty), answered
// through a caller's buffer and length as GM/T 0016 does.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "skf/skfapi.h"

namespace skf {

inline std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list.push_back('\0');
  }
  if (!list.empty()) list.push_back('\0');
  return list;
}

// A null buffer asks for the length; a short one gets SAR_BUFFER_TOO_SMALL
// with the length needed.
inline ULONG AnswerNameList(const std::string& list, LPSTR buffer, ULONG* size) {
  const auto needed = static_cast<ULONG>(list.size());
  if (buffer == nullptr) {
    *size = needed;
    return SAR_OK;
  }
  if (*size < needed) {
    *size = needed;
    return SAR_BUFFER_TOO_SMALL;
  }
  std::memcpy(buffer, list.data(), list.size());
  *size = needed;
  return SAR_OK;
}

}  // namespace skf
