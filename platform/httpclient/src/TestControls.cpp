/*
 * Keeps the process-wide state behind the test controls: scripted replies with the offline switch,
 * and a recorder for calls and faults. Tests fill it through the exported functions; the entries
 * consult it on each call, first for a planned fault, later for a scripted reply, and log the
 * outcome at the end. One mutex guards the replies and the switch, and what a test sets stays
 * until it is used up, replaced or cleared.
 */
#include "TestControls.h"

#include <deque>
#include <map>
#include <mutex>

#include "ClientLog.h"
#include "winsim/call_recorder.h"

#define MOVRA_EXPORT __attribute__((visibility("default")))

namespace movra::http {
namespace {

struct Replies {
  std::optional<ScriptedReply> standing;
  std::deque<ScriptedReply> queued;
};

struct Script {
  std::mutex mutex;
  std::map<std::string, Replies> replies;
  bool offline = false;
};

Script& TheScript() {
  static Script script;
  return script;
}

// Planning a fault, checking for it and logging calls must all reach this same instance.
winsim::CallRecorder<httpclient::testing::Call, int>& Recorder() {
  static winsim::CallRecorder<httpclient::testing::Call, int> recorder;
  return recorder;
}

// The reply of one URL's entry, taken when queued.
std::optional<ScriptedReply> Take(Replies& replies) {
  // The caller holds the script's mutex. With 8 standing and 7 queued, the first call gets 7 and
  // later ones 8.
  if (!replies.queued.empty()) {
    ScriptedReply next = std::move(replies.queued.front());
    replies.queued.pop_front();
    return next;
  }
  // Handed out as a copy, so it serves again; when unset, the lookup moves on to the next key.
  return replies.standing;
}

}  // namespace

std::optional<int> PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) ClientLog().info("{} fails with {} (test fault)", function, *code);
  return code;
}

std::optional<ScriptedReply> ScriptedReplyFor(const std::string& url) {
  Script& script = TheScript();
  std::lock_guard lock(script.mutex);
  // The exact URL goes first, so "*" is used only when that URL has no entry or its queue has run
  // dry without a standing reply.
  for (const std::string& key : {url, std::string(httpclient::testing::kAnyUrl)}) {
    const auto found = script.replies.find(key);
    if (found == script.replies.end()) continue;
    if (auto reply = Take(found->second)) return reply;
  }
  // An empty optional tells Transfer to use the network.
  if (!script.offline) return std::nullopt;
  ClientLog().error("offline: no reply is set for {}", url);
  return ScriptedReply{kHttpFailed, {}};
}

void RecordCall(httpclient::testing::Call call) { Recorder().Record(std::move(call)); }

}  // namespace movra::http

namespace httpclient::testing {

using movra::http::ScriptedReply;
using movra::http::TheScript;

MOVRA_EXPORT void SetReply(const std::string& url, int result, const std::string& body) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().replies[url].standing = ScriptedReply{result, body};
}

MOVRA_EXPORT void QueueReply(const std::string& url, int result, const std::string& body) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().replies[url].queued.push_back(ScriptedReply{result, body});
}

MOVRA_EXPORT void ClearReplies() {
  std::lock_guard lock(TheScript().mutex);
  TheScript().replies.clear();
}

MOVRA_EXPORT void SetOffline(bool offline) {
  std::lock_guard lock(TheScript().mutex);
  TheScript().offline = offline;
}

MOVRA_EXPORT std::vector<Call> Calls() { return movra::http::Recorder().Calls(); }

MOVRA_EXPORT std::vector<Call> CallsOf(const std::string& function) {
  return movra::http::Recorder().CallsOf(function);
}

MOVRA_EXPORT void ClearCalls() { movra::http::Recorder().ClearCalls(); }

MOVRA_EXPORT void FailCall(const std::string& function, int nth, int code, bool fromThenOn) {
  movra::http::Recorder().FailCall(function, nth, code, fromThenOn);
}

MOVRA_EXPORT void ClearFaults() { movra::http::Recorder().ClearFaults(); }

MOVRA_EXPORT void Reset() {
  // Each step takes its own lock, so this function must not hold the script's mutex, which is not
  // recursive.
  ClearReplies();
  SetOffline(false);
  ClearCalls();
  ClearFaults();
}

}  // namespace httpclient::testing
