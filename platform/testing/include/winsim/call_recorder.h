// What every stand-in's test controls are made of: a log of the calls it
// models, in order, and a fault plan ("the n-th call of F fails with code",
// once or from then on). The stand-in owns one recorder per state it keeps
// and offers both halves through its own testing header: Calls()/ClearCalls()
// and FailCall(function, nth, code, fromThenOn)/ClearFaults().
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace winsim {

template <typename Call, typename Code>
class CallRecorder {
 public:
  // Counts a call of `function` against the plan: the code it fails with when
  // its turn has come. A one-time fault is used up by answering it.
  std::optional<Code> Fault(const std::string& function) {
    std::lock_guard lock(mutex_);
    const auto found = faults_.find(function);
    if (found == faults_.end()) return std::nullopt;
    Rule& rule = found->second;
    if (rule.countdown > 1) {
      --rule.countdown;
      return std::nullopt;
    }
    const Code code = rule.code;
    if (!rule.fromThenOn) faults_.erase(found);
    return code;
  }

  void Record(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  std::vector<Call> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // The calls of one function (for a Call that names its function).
  std::vector<Call> CallsOf(const std::string& function) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> calls;
    for (const Call& call : calls_)
      if (call.function == function) calls.push_back(call);
    return calls;
  }

  void ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  // The n-th call (from 1, counted from now) of `function` fails with `code`;
  // a later plan for the same function replaces this one.
  void FailCall(const std::string& function, int nth, Code code, bool fromThenOn) {
    std::lock_guard lock(mutex_);
    faults_[function] = Rule{nth < 1 ? 1 : nth, code, fromThenOn};
  }

  void ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
  }

 private:
  struct Rule {
    int countdown;
    Code code;
    bool fromThenOn;
  };

  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::map<std::string, Rule> faults_;
};

}  // namespace winsim
