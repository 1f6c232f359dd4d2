/*
 * Runs the common start of each library call: log the arguments, load the answers, then wait if a
 * hold is set. Entry bodies then query the loaded answers, where arrays are stepped through by
 * counters shared across the whole process. Errors go to stderr and to the call log, and most of
 * them let the call continue with no answer.
 */
#include "EntryCall.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <winsim/machine.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "CallLog.h"

namespace dialoglib {

namespace {

// How long a held dialog waits for its release file before it gives up.
constexpr std::chrono::seconds kHoldLimit{120};

spdlog::logger& ErrorLog() {
  // Deliberately never freed, so that errors can still be reported while static objects are being
  // destroyed at exit.
  static auto* logger = new spdlog::logger("MVOfficeUILayer", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *logger;
}

std::filesystem::path AnswersPath() {
  // An empty variable counts as unset.
  if (const char* path = std::getenv("WINSIM_DIALOG_ANSWERS"); path != nullptr && *path != '\0') return path;
  return DialogLibFolder() / "answers.json";
}

// Every answer the stand-in knows; anything else is a typo in a test's
// answers, which would otherwise read as "the user cancelled".
constexpr std::string_view kKnownAnswers[] = {"account",  "myAccount",     "seal",          "pagingOptions",
                                              "settings", "messageResult", "passwordCheck", "smsCheck",
                                              "sign",     "sealTime",      "hold",          "sealServer"};

void ReportUnknownAnswers(const char* entry, const Json::Value& answers) {
  for (const std::string& name : answers.getMemberNames()) {
    // Unknown names are only reported; the other answers stay usable.
    if (std::find(std::begin(kKnownAnswers), std::end(kKnownAnswers), name) == std::end(kKnownAnswers)) {
      ReportError(entry, "the answers file has an unknown answer: " + name);
    }
  }
}

// Answers of one entry: a missing file is "no answers"; a file that is not a
// JSON object is a broken test set-up and reported.
Json::Value ReadAnswers(const char* entry) {
  // The file is read anew for each EntryCall, so changed answers take effect at the next call.
  const std::filesystem::path path = AnswersPath();
  std::ifstream file(path, std::ios::binary);
  if (!file) return Json::Value(Json::objectValue);
  Json::CharReaderBuilder builder;
  Json::Value answers;
  std::string errors;
  if (!Json::parseFromStream(builder, file, &answers, &errors) || !answers.isObject()) {
    ReportError(entry, "the answers file " + path.string() + " is not a JSON object: " + errors);
    return Json::Value(Json::objectValue);
  }
  ReportUnknownAnswers(entry, answers);
  return answers;
}

// Returns how often the key was asked for before, starting at 0. Counters are per key, not per
// entry, and live as long as the process.
std::size_t NextAnswerIndex(const std::string& key) {
  static std::mutex mutex;
  static std::map<std::string, std::size_t> calls;
  std::lock_guard lock(mutex);
  return calls[key]++;
}

}  // namespace

void ReportError(const char* entry, const std::string& message) {
  ErrorLog().error("{}: {}", entry, message);
  // GuardEntry calls this from its handlers inside a noexcept function, where an escaping
  // exception would end the process. A failing call log is therefore reported on stderr only.
  try {
    Json::Value line(Json::objectValue);
    line["error"] = message;
    line["during"] = entry;
    AppendCallLogLine(line);
  } catch (const std::exception& error) {
    ErrorLog().error("{}: {}", entry, error.what());
  }
}

// The order matters: the call is logged before the hold starts, so a test can see it in the log
// while the dialog is still open. The entry name is kept as a pointer and must outlive this
// object.
EntryCall::EntryCall(const char* entry, Json::Value arguments) : entry_(entry) {
  Json::Value line(Json::objectValue);
  line["entry"] = entry;
  line["args"] = std::move(arguments);
  AppendCallLogLine(line);
  answers_ = ReadAnswers(entry);
  HoldIfAsked();
}

// The result points into this object's answers and is valid only as long as it lives. For
// ["a","b"] the first call gives "a", the second "b", and later ones "b" again. An empty array
// counts as absent and does not advance the counter.
const Json::Value* EntryCall::Answer(const char* key) {
  const Json::Value* answer = answers_.find(key, key + std::char_traits<char>::length(key));
  if (answer == nullptr || answer->isNull()) return nullptr;
  if (!answer->isArray()) return answer;
  if (answer->empty()) return nullptr;
  const Json::ArrayIndex last = answer->size() - 1;
  const std::size_t index = NextAnswerIndex(key);
  return &(*answer)[index < last ? static_cast<Json::ArrayIndex>(index) : last];
}

const Json::Value* EntryCall::Setting(const char* key) const {
  const Json::Value* setting = answers_.find(key, key + std::char_traits<char>::length(key));
  return setting == nullptr || setting->isNull() ? nullptr : setting;
}

std::int32_t EntryCall::Fail(const std::string& message) const {
  ReportError(entry_, message);
  return -1;
}

// "hold": {"<entry>": "<file>"} keeps the entry running until the file
// exists, so a test can act while a dialog is open.
void EntryCall::HoldIfAsked() {
  // This lookup adds a null "hold" when there is none, which Answer and Setting treat as absent.
  const Json::Value& holds = answers_["hold"];
  if (!holds.isObject() || !holds.isMember(entry_)) return;
  const Json::Value& release = holds[entry_];
  if (!release.isString()) {
    ReportError(entry_, "hold: the release file must be a text");
    return;
  }
  const std::filesystem::path file = winsim::ToHostPath(std::u16string_view(winsim::Utf8ToUtf16(release.asString())));
  // A steady clock keeps the limit correct when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + kHoldLimit;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) {
      // After the limit the entry carries on as if released, so a forgotten file delays a test but
      // does not hang it.
      ReportError(entry_, "hold: the release file never appeared: " + file.string());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace dialoglib
