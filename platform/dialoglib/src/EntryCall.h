// What every entry of the stand-in does first: append the call with its
// arguments to the machine's call log, read the answers file, and hold the
// dialog open when a test asked for that. Answers come from
// $WINSIM_DIALOG_ANSWERS or <machine>/dialoglib/answers.json; an absent
// answer means the user cancelled (or the library's failure value).
#pragma once

#include <json/json.h>

#include <cstdint>
#include <exception>
#include <string>

namespace dialoglib {

// A call outside what the stand-in models: one line on stderr and one
// {"error", "during"} line in the call log.
void ReportError(const char* entry, const std::string& message);

class EntryCall {
 public:
  EntryCall(const char* entry, Json::Value arguments);

  // The answer under the key, or null when absent. An array answers one
  // element per call of the process, in order; its last element repeats.
  const Json::Value* Answer(const char* key);

  // A setting of the answers file under the key, taken as it stands (no
  // per-call sequence), or null when absent.
  const Json::Value* Setting(const char* key) const;

  // Reports the failure and answers -1, the library's failure value.
  std::int32_t Fail(const std::string& message) const;

 private:
  void HoldIfAsked();

  const char* entry_;
  Json::Value answers_{Json::objectValue};
};

// Runs an entry's body; nothing thrown leaves the library.
template <typename Body>
std::int32_t GuardEntry(const char* entry, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportError(entry, std::string("unexpected exception: ") + error.what());
  } catch (...) {
    ReportError(entry, "unexpected exception");
  }
  return -1;
}

}  // namespace dialoglib
