// The library's progress window. The add-in shows its own, so these only
// record what they were asked.
#include "EntryArguments.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

std::int32_t OpenProgress(std::int32_t value, std::string text) {
  return GuardEntry("OpenProgress", [&] {
    Json::Value arguments(Json::objectValue);
    arguments["value"] = value;
    arguments["text"] = AnsiToUtf8(text);
    EntryCall call("OpenProgress", std::move(arguments));
    return 0;
  });
}

std::int32_t UpdateProgress(std::int32_t value) {
  return GuardEntry("UpdateProgress", [&] {
    Json::Value arguments(Json::objectValue);
    arguments["value"] = value;
    EntryCall call("UpdateProgress", std::move(arguments));
    return 0;
  });
}

std::int32_t CloseProgress() {
  return GuardEntry("CloseProgress", [&] {
    EntryCall call("CloseProgress", Json::Value(Json::objectValue));
    return 0;
  });
}
