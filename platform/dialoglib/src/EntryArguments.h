// Small helpers shared by the entries of the stand-in.
#pragma once

#include <json/json.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "AnsiText.h"
#include "EntryCall.h"
#include "RecordText.h"

namespace dialoglib {

// {"parent": <window>, "folder": <install folder>}: what most dialogs get.
inline Json::Value WindowAndFolder(HWND parent, const std::string& folder) {
  Json::Value arguments(Json::objectValue);
  arguments["parent"] = DescribeWindow(parent);
  arguments["folder"] = AnsiToUtf8(folder);
  return arguments;
}

// Writes an integer answer through the caller's result pointer; an absent
// answer leaves the caller's preset value (the dialog was closed).
inline std::int32_t AnswerResult(EntryCall& call, const char* key, std::int32_t* result) {
  if (result == nullptr) return call.Fail("null result pointer");
  const Json::Value* answer = call.Answer(key);
  if (answer == nullptr) return 0;
  if (!answer->isInt()) return call.Fail(std::string(key) + " must be a 32-bit integer");
  *result = answer->asInt();
  return 0;
}

}  // namespace dialoglib
