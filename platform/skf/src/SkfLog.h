// What the soft keys report: a line on stderr when a caller steps outside
// the model, and the call log <machine>/usbkeys/calls.jsonl (process id,
// library file, entry, arguments, result). PINs and keys appear in the call
// log only by their length.
#pragma once

#include <json/json.h>

#include <string>

namespace skf {

void LogProblem(const std::string& message);
void AppendCall(const char* entry, const Json::Value& arguments, unsigned result);

}  // namespace skf
