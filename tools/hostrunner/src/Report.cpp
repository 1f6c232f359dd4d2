/*
 * Writes the run's report as one JSON object a line, to a file or to standard output.
 * WriteWhatHappened fetches the histories kept by the simulation and the host, turns the entries
 * added since its last call into lines and passes them to Write. One counter for each history
 * remembers how far it has been reported.
 */
#include "Report.h"

#include "gdi/gdi.h"
#include "office/testing/host_testing.h"
#include "win32/cursor.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace hostrunner {
namespace {

std::string HandleText(const void* handle) {
  char text[32];
  std::snprintf(text, sizeof(text), "%p", handle);
  return text;
}

// A cursor's size from its bitmaps (a mask-only cursor is twice as high).
void CursorSize(HCURSOR cursor, Json::Value& line) {
  ICONINFO info{};
  if (GetIconInfo(cursor, &info) == FALSE) return;
  BITMAP bitmap{};
  HBITMAP measured = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
  if (measured != nullptr && GetObjectW(measured, sizeof(bitmap), &bitmap) != 0) {
    line["width"] = bitmap.bmWidth;
    // Without a colour bitmap the mask holds two pictures on top of each other, so a 32 by 64 mask
    // means a cursor 32 high.
    line["height"] = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
  }
  // GetIconInfo hands out bitmaps that belong to the caller; left undeleted, they would pile up
  // with each cursor reported.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
}

}  // namespace

std::string HresultText(long hr) {
  char text[16];
  // The cast keeps the low 32 bits, so a negative code prints with eight digits: -2147467259
  // becomes 0x80004005.
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Opens for appending, so lines from earlier runs stay in the file.
Report::Report(const std::filesystem::path& file)
    : out_(file.empty() ? stdout : std::fopen(file.c_str(), "a")), owned_(!file.empty()) {
  if (out_ == nullptr) {
    std::fprintf(stderr, "hostrunner: the report %s cannot be written; using standard output\n", file.c_str());
    out_ = stdout;
    // Standard output is not ours, and the destructor must not close it.
    owned_ = false;
  }
}

Report::~Report() {
  if (owned_) std::fclose(out_);
}

void Report::Write(const Json::Value& line) {
  Json::StreamWriterBuilder writer;
  // An empty indentation keeps the whole object on one line, which the one-object-a-line format
  // depends on.
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  const std::string text = Json::writeString(writer, line);
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

// The histories are written one kind after the other, so the order of lines between kinds says
// nothing about time; within a kind it follows the history. The counters are positions, so the
// histories must only grow between calls.
void Report::WriteWhatHappened() {
  const std::vector<HCURSOR> cursors = winsim::testing::CursorHistory();
  // With 2 cursors reported and 5 in the history, entries 2, 3 and 4 are written and the counter
  // ends at 5.
  for (; cursors_ < cursors.size(); ++cursors_) {
    Json::Value line;
    line["type"] = "cursor";
    line["handle"] = HandleText(cursors[cursors_]);
    CursorSize(cursors[cursors_], line);
    Write(line);
  }
  const auto popups = winsim::testing::PopupMenuCalls();
  for (; popups_ < popups.size(); ++popups_) {
    Json::Value line;
    line["type"] = "popupMenu";
    line["x"] = popups[popups_].x;
    line["y"] = popups[popups_].y;
    line["chosen"] = popups[popups_].chosen;
    // Set as an array up front so that a menu without items is written as [] and not as null.
    line["items"] = Json::Value(Json::arrayValue);
    for (const auto& item : popups[popups_].items) {
      Json::Value i;
      i["id"] = item.id;
      i["text"] = winsim::Utf16ToUtf8(item.text);
      i["enabled"] = item.enabled;
      i["checked"] = item.checked;
      line["items"].append(i);
    }
    Write(line);
  }
  const auto boxes = winsim::testing::MessageBoxCalls();
  for (; boxes_ < boxes.size(); ++boxes_) {
    Json::Value line;
    line["type"] = "messageBox";
    line["text"] = winsim::Utf16ToUtf8(boxes[boxes_].text);
    line["caption"] = winsim::Utf16ToUtf8(boxes[boxes_].caption);
    line["boxType"] = boxes[boxes_].type;
    line["answer"] = boxes[boxes_].answer;
    Write(line);
  }
  const auto questions = winsim::office::testing::HostQuestions();
  for (; questions_ < questions.size(); ++questions_) {
    Json::Value line;
    line["type"] = "question";
    line["kind"] = questions[questions_].kind;
    line["document"] = winsim::Utf16ToUtf8(questions[questions_].document);
    line["answer"] = questions[questions_].answer;
    line["answered"] = questions[questions_].answered;
    Write(line);
  }
  const auto calls = winsim::office::testing::Calls();
  for (; calls_ < calls.size(); ++calls_) {
    Json::Value line;
    line["type"] = "call";
    line["member"] = calls[calls_].member;
    // An array from the start for the same reason: a call without arguments still has a list.
    line["arguments"] = Json::Value(Json::arrayValue);
    for (const std::string& argument : calls[calls_].arguments) line["arguments"].append(argument);
    line["result"] = HresultText(calls[calls_].result);
    Write(line);
  }
}

}  // namespace hostrunner
