// The machine's record of every call into the dialog library:
// <machine>/dialoglib/calls.jsonl, one compact JSON object per line, texts in
// UTF-8. Tests of other modules read it to check order and arguments.
#pragma once

#include <json/json.h>

#include <filesystem>

namespace dialoglib {

std::filesystem::path DialogLibFolder();
void AppendCallLogLine(const Json::Value& line);

}  // namespace dialoglib
