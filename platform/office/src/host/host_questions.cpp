#include "host/host_questions.h"

#include <deque>
#include <mutex>

#include "office/testing/host_testing.h"
#include "package/office_log.h"
#include "package/utf.h"

namespace winsim::office {
namespace {

std::mutex g_mutex;
std::deque<SaveAnswer> g_saveAnswers;
std::deque<std::optional<std::filesystem::path>> g_saveAsAnswers;
std::vector<testing::HostQuestion> g_questions;

std::string AnswerText(SaveAnswer answer) {
  switch (answer) {
    case SaveAnswer::Yes: return "yes";
    case SaveAnswer::No: return "no";
    case SaveAnswer::Cancel: return "cancel";
  }
  return "cancel";
}

}  // namespace

namespace host {

SaveAnswer AskSaveChanges(std::u16string_view document) {
  std::lock_guard lock(g_mutex);
  if (g_saveAnswers.empty()) {
    Log().warn("the save question for {} has no answer queued: cancel", detail::Utf8(document));
    g_questions.push_back({"save", std::u16string(document), "cancel", false});
    return SaveAnswer::Cancel;
  }
  const SaveAnswer answer = g_saveAnswers.front();
  g_saveAnswers.pop_front();
  g_questions.push_back({"save", std::u16string(document), AnswerText(answer), true});
  return answer;
}

std::optional<std::filesystem::path> AskSaveAs(std::u16string_view document) {
  std::lock_guard lock(g_mutex);
  if (g_saveAsAnswers.empty()) {
    Log().warn("the Save As question for {} has no answer queued: cancel", detail::Utf8(document));
    g_questions.push_back({"saveas", std::u16string(document), "cancel", false});
    return std::nullopt;
  }
  std::optional<std::filesystem::path> answer = g_saveAsAnswers.front();
  g_saveAsAnswers.pop_front();
  g_questions.push_back({"saveas", std::u16string(document), answer ? answer->string() : "cancel", true});
  return answer;
}

}  // namespace host

namespace testing {

void QueueSaveAnswer(SaveAnswer answer) {
  std::lock_guard lock(g_mutex);
  g_saveAnswers.push_back(answer);
}

void QueueSaveAsAnswer(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(g_mutex);
  g_saveAsAnswers.push_back(std::move(path));
}

std::vector<HostQuestion> HostQuestions() {
  std::lock_guard lock(g_mutex);
  return g_questions;
}

void ClearHostQuestions() {
  std::lock_guard lock(g_mutex);
  g_questions.clear();
  g_saveAnswers.clear();
  g_saveAsAnswers.clear();
}

}  // namespace testing
}  // namespace winsim::office
