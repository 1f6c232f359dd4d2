// A stand-in's questions that have no screen to ask on (a message box, a
// popup menu, the host's save questions): a test queues the answers, each
// asking takes the next one and is recorded, and the test reads the record
// back. The three controls a testing header declares for them
// (Queue...Answer, ...Calls, Clear...Calls) are Queue, Calls and Clear.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace winsim {

// `Call` is what the record keeps of one asking; each of `Answers` is the
// answer type of one question, with a queue of its own (the types differ).
template <typename Call, typename... Answers>
class AnsweredCalls {
 public:
  template <typename Answer>
  void Queue(Answer answer) {
    std::lock_guard lock(mutex_);
    std::get<std::deque<Answer>>(answers_).push_back(std::move(answer));
  }

  std::vector<Call> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  // The record and every answer not yet taken.
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    (std::get<std::deque<Answers>>(answers_).clear(), ...);
  }

  // Takes the next queued answer of its type (none when that queue is
  // empty), has `ask` make the call of it and records that call; one asking
  // at a time, so the record's order is the order the answers were taken in.
  template <typename Answer, typename Ask>
  Call Take(Ask&& ask) {
    std::lock_guard lock(mutex_);
    auto& queue = std::get<std::deque<Answer>>(answers_);
    std::optional<Answer> answer;
    if (!queue.empty()) {
      answer = std::move(queue.front());
      queue.pop_front();
    }
    calls_.push_back(std::forward<Ask>(ask)(std::move(answer)));
    return calls_.back();
  }

 private:
  mutable std::mutex mutex_;
  std::tuple<std::deque<Answers>...> answers_;
  std::vector<Call> calls_;
};

// Never destroyed, like the stand-ins' recorders: modules unloaded late in the
// process still ask.
template <typename Call, typename... Answers>
AnsweredCalls<Call, Answers...>& StandInAnswers() {
  static auto* answers = new AnsweredCalls<Call, Answers...>();
  return *answers;
}

}  // namespace winsim
