/*
 * Answers the host's save questions from queues that tests fill, instead of showing a dialog. Each
 * question takes the next queued answer of its own type and leaves a record with the document's
 * name and the answer given. With nothing queued the answer is Cancel, so an unexpected question
 * stops a close and discards nothing.
 */
#include "host/host_questions.h"

#include "office/testing/host_testing.h"
#include "package/office_log.h"
#include "package/utf.h"
#include "winsim/answered_calls.h"

namespace winsim::office {
namespace {

using SaveAsAnswer = std::optional<std::filesystem::path>;

// The asking functions and the test controls all go through this one store, which is what links a
// queued answer to a later question.
auto& Questions() { return StandInAnswers<testing::HostQuestion, SaveAnswer, SaveAsAnswer>(); }

std::string AnswerText(SaveAnswer answer) {
  switch (answer) {
    case SaveAnswer::Yes: return "yes";
    case SaveAnswer::No: return "no";
    case SaveAnswer::Cancel: return "cancel";
  }
  // Reached only by a value outside the enumerators.
  return "cancel";
}

}  // namespace

namespace host {

SaveAnswer AskSaveChanges(std::u16string_view document) {
  SaveAnswer answer = SaveAnswer::Cancel;
  Questions().Take<SaveAnswer>([&](std::optional<SaveAnswer> queued) {
    if (!queued) {
      Log().warn("the save question for {} has no answer queued: cancel", detail::Utf8(document));
      // The last field marks the question as unanswered, and Dump lists exactly those.
      return testing::HostQuestion{"save", std::u16string(document), "cancel", false};
    }
    answer = *queued;
    return testing::HostQuestion{"save", std::u16string(document), AnswerText(answer), true};
  });
  return answer;
}

std::optional<std::filesystem::path> AskSaveAs(std::u16string_view document) {
  // Two levels of optional meet here: in the callback the outer one tells whether an answer was
  // queued, the inner one whether it names a path. A queued nullopt is thus a deliberate Cancel
  // and is recorded as answered, while an empty queue is recorded as unanswered.
  SaveAsAnswer answer;
  Questions().Take<SaveAsAnswer>([&](std::optional<SaveAsAnswer> queued) {
    if (!queued) {
      Log().warn("the Save As question for {} has no answer queued: cancel", detail::Utf8(document));
      return testing::HostQuestion{"saveas", std::u16string(document), "cancel", false};
    }
    answer = std::move(*queued);
    return testing::HostQuestion{"saveas", std::u16string(document), answer ? answer->string() : "cancel", true};
  });
  return answer;
}

}  // namespace host

namespace testing {

void QueueSaveAnswer(SaveAnswer answer) { Questions().Queue(answer); }
// Passing nullopt queues a cancelled Save As.
void QueueSaveAsAnswer(std::optional<std::filesystem::path> path) { Questions().Queue(std::move(path)); }
std::vector<HostQuestion> HostQuestions() { return Questions().Calls(); }
void ClearHostQuestions() { Questions().Clear(); }

}  // namespace testing
}  // namespace winsim::office
