// Controls tests and the host runner use to watch and steer the simulated
// hosts' object models: the call log and planned faults. Production code
// never includes this header.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "oaidl.h"

namespace winsim::office::testing {

// Every member call, in order: "Word.Document.Close" (a put ends in "="),
// its arguments as text ("missing" when omitted), the HRESULT answered and
// the calling thread.
struct Call {
  std::string member;
  std::vector<std::string> arguments;
  HRESULT result;
  std::thread::id thread;
};
std::vector<Call> Calls();
void ClearCalls();

// The n-th call (from 1, counted from now) of member fails with hr, once,
// or from then on.
void FailCall(const std::string& member, int nth, HRESULT hr, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::office::testing

#include <filesystem>
#include <memory>
#include <optional>

#include "office/host/host.h"

namespace winsim::office::testing {

// A host of the kind, with the kind's own object model, started (add-ins
// loaded from the registry unless loadAddins is false).
std::unique_ptr<Host> CreateHost(HostKind kind, std::u16string version = u"16.0", bool loadAddins = true);

// The host's own questions, answered in order from these queues (for every
// host of the process). A question with no answer queued is recorded as
// unanswered and answered Cancel.
void QueueSaveAnswer(SaveAnswer answer);
void QueueSaveAsAnswer(std::optional<std::filesystem::path> path);  // nullopt: cancel

struct HostQuestion {
  std::string kind;  // "save" or "saveas"
  std::u16string document;
  std::string answer;  // "yes", "no", "cancel", or the Save As path
  bool answered;
};
std::vector<HostQuestion> HostQuestions();
void ClearHostQuestions();  // the record and any queued answers

}  // namespace winsim::office::testing
