/*
 * Plays one line of text at a time against a running host and hands back a CommandResult. Run
 * splits the line into words and tests the verbs from top to bottom; the first test that matches
 * both verb and word count answers. Texts that may hold blanks, such as paths and captions, are
 * cut again from the raw line by RestOfLine, which counts words by the same quoting rule. Host
 * answers pass through FromHresult, while input goes through the simulated mouse, keyboard and
 * clock. Verbs not matched here go on to RunDocumentCommand, and only then is the line refused.
 */
#include "Commands.h"

#include "DocumentCommands.h"

#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include <json/json.h>

#include "office/testing/host_testing.h"
#include "oleauto.h"
#include "win32/message.h"
#include "win32/user.h"
#include "win32/window.h"
#include "winsim/gdi_testing.h"
#include "winsim/machine.h"
#include "winsim/testing.h"
#include "winsim/usb_bus.h"

namespace hostrunner {
namespace {

using winsim::office::SaveAnswer;
using winsim::testing::MouseButton;

// Words split at blanks; a word in double quotes keeps its blanks (a
// sheet named "Activity by Day"). Backslashes are no escapes: Windows
// paths keep them.
std::vector<std::string> Words(const std::string& line) {
  // Extraction counts a carriage return as a blank, so a line with a Windows ending gives the same
  // words as one without.
  std::istringstream in(line);
  std::vector<std::string> words;
  // A quote opens a quoted word only at the word's start: ab"c d" is split into ab"c and d". The
  // null character as escape is what keeps backslashes literal. A pair of quotes with nothing
  // between them gives an empty word, which still counts.
  for (std::string word; in >> std::quoted(word, '"', '\0');) words.push_back(word);
  return words;
}

// The zero code marks a refusal by the runner itself, where the host gave no answer.
CommandResult Fail(std::string message) { return {false, 0, std::move(message)}; }

// The thread's error info, as the failing member left it.
std::string ErrorDescription() {
  // GetErrorInfo takes the object off the thread and passes its reference to us, so the text can
  // be read once per failure and the object must be released here.
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  // GetDescription may leave the text null; SysStringLen then gives 0 and the result is an empty
  // string.
  const std::string description = winsim::Utf16ToUtf8(std::u16string(text == nullptr ? u"" : text, SysStringLen(text)));
  SysFreeString(text);
  info->Release();
  return description;
}

// Success codes other than S_OK, S_FALSE among them, count as ok here, and hr keeps the exact
// code. The error info is read only after a failure, and before any further COM call could replace
// it.
CommandResult FromHresult(long hr) {
  CommandResult result{SUCCEEDED(hr), hr, {}};
  if (!result.ok) {
    const std::string description = ErrorDescription();
    result.message = description.empty() ? "the host answered an error" : description;
  }
  return result;
}

// A path as a command gives it: a Windows path maps into the machine.
std::filesystem::path ToPath(const std::string& text) {
  // A colon as the second character marks a drive letter, as in C:\docs\a.doc; any other text is
  // used as a path just as it stands.
  if (text.size() > 1 && text[1] == ':') return winsim::ToHostPath(winsim::Utf8ToUtf16(text));
  return text;
}

// Takes a text only when all of it is a number. For "12pt" stod reads 2 of 4 characters, so the
// result is empty; an empty or overflowing text makes stod throw and ends the same way.
std::optional<double> Number(const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size()) return value;
  } catch (...) {
  }
  return std::nullopt;
}

// "25%": 25; nothing for a text without the sign.
std::optional<double> Percent(const std::string& text) {
  // The length test refuses a lone percent sign, which has no number before it.
  if (text.size() < 2 || text.back() != '%') return std::nullopt;
  return Number(text.substr(0, text.size() - 1));
}

// Looks for a name first, in capitals only, then for a number, so RETURN, 13 and 0x0D all give 13.
// The -1 for a text that is neither lets Run refuse the key before any input is sent.
int VirtualKey(const std::string& text) {
  static const std::map<std::string, int> kNames{{"RETURN", 0x0D}, {"ENTER", 0x0D}, {"ESCAPE", 0x1B}, {"ESC", 0x1B},
                                                 {"TAB", 0x09},    {"BACK", 0x08},  {"DELETE", 0x2E}, {"LEFT", 0x25},
                                                 {"UP", 0x26},     {"RIGHT", 0x27}, {"DOWN", 0x28},   {"SPACE", 0x20}};
  const auto named = kNames.find(text);
  if (named != kNames.end()) return named->second;
  if (const auto number = Number(text)) return static_cast<int>(*number);
  try {
    return std::stoi(text, nullptr, 0);
  } catch (...) {
    return -1;
  }
}

// "plug <serial>": the key's own VID/PID from its state file, else the
// mtoken build's.
std::pair<std::string, std::string> KeyIds(const std::string& serial) {
  std::ifstream in(winsim::MachineRoot() / "usbkeys" / (serial + ".json"));
  Json::Value state;
  if (in && Json::Reader().parse(in, state)) {
    const std::string vid = state.get("vid", "").asString();
    const std::string pid = state.get("pid", "").asString();
    // Both ids must be there. A state file with just one of them falls back to the fixed pair as a
    // whole, so ids from two sources are never mixed.
    if (!vid.empty() && !pid.empty()) return {vid, pid};
  }
  return {"055C", "E618"};
}

// Works in three steps: read the action and button, turn the place into a screen point, then send
// the input. Nothing is sent until the place has been resolved, and an unknown action is noticed
// only after that.
CommandResult Mouse(winsim::office::Host& host, const std::vector<std::string>& w) {
  // mouse <action> [left|right] <target...>
  if (w.size() < 3) return Fail("mouse needs an action and a place");
  const std::string action = w[1];
  std::size_t at = 2;
  // The action sets the default button and a following left or right overrides it, so "rclick
  // left" sends a left click.
  MouseButton button = action == "rclick" ? MouseButton::Right : MouseButton::Left;
  if (w[at] == "left" || w[at] == "right") {
    button = w[at] == "right" ? MouseButton::Right : MouseButton::Left;
    ++at;
  }
  std::optional<POINT> point;
  // For "mouse click left" the index has moved past the last word, so the place is empty and ends
  // in the refusal below.
  const std::vector<std::string> place(w.begin() + static_cast<long>(at), w.end());
  if (place.size() == 4 && place[0] == "page") {
    const auto page = Number(place[1]);
    // Number refuses "50%" because of the sign, so a coordinate given as a share has no value in x
    // or y until the page size fills it in.
    std::optional<double> x = Number(place[2]), y = Number(place[3]);
    const std::optional<double> xShare = Percent(place[2]), yShare = Percent(place[3]);
    if (page && (xShare || yShare)) {
      // Shares of the page's own size: the same place on a portrait and a
      // landscape page.
      const auto size = PageSizeInPoints(host, static_cast<int>(*page));
      if (!size) return Fail("the model has no such page");
      // Each axis is converted on its own. With "page 1 50% 100" on a page 612 points wide, x
      // becomes 50 / 100 * 612 = 306 and y stays 100.
      if (xShare) x = *xShare / 100.0 * size->first;
      if (yShare) y = *yShare / 100.0 * size->second;
    }
    if (!page || !x || !y) return Fail("page <n> <x> <y> takes numbers (points, or percent of the page with %)");
    point = host.Model().PagePoint(static_cast<int>(*page), *x, *y);
  } else if (place.size() == 4 && place[0] == "cell") {
    const auto dx = Number(place[2]), dy = Number(place[3]);
    if (!dx || !dy) return Fail("cell <A1> <dx> <dy> takes numbers");
    point = host.Model().CellPoint(winsim::Utf8ToUtf16(place[1]), *dx, *dy);
  } else if (place.size() == 3 && place[0] == "screen") {
    const auto x = Number(place[1]), y = Number(place[2]);
    if (!x || !y) return Fail("screen <x> <y> takes numbers");
    point = POINT{static_cast<LONG>(*x), static_cast<LONG>(*y)};
  } else {
    return Fail("mouse place must be page, cell or screen");
  }
  // The model's lookups give no point for a place they cannot find; this must be tested before the
  // point is used below.
  if (!point) return Fail("the model has no such page or cell");
  // Press, move and release are separate actions, so a drag is played as several lines.
  HWND took = nullptr;
  if (action == "move")
    took = winsim::testing::MoveMouse(*point);
  else if (action == "click" || action == "rclick")
    took = winsim::testing::ClickMouse(button, *point);
  else if (action == "press")
    took = winsim::testing::PressMouse(button, *point);
  else if (action == "release")
    took = winsim::testing::ReleaseMouse(button, *point);
  else
    return Fail("unknown mouse action " + action);
  // Input that no window took still counts as ok; only the message tells of it.
  CommandResult result;
  result.message = took == nullptr ? "no window took the input" : "";
  return result;
}

// Does not wait for a prompt: it hands the answer to the matching queue and returns at once. A
// script therefore gives the answer line before the command that raises the question.
CommandResult Answer(const std::vector<std::string>& w, const std::string& line) {
  if (w.size() < 3) return Fail("answer needs a kind and an answer");
  const std::string& kind = w[1];
  const std::string& value = w[2];
  if (kind == "box") {
    static const std::map<std::string, int> kAnswers{{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
    const auto named = kAnswers.find(value);
    const auto number = Number(value);
    if (named == kAnswers.end() && !number) return Fail("unknown message-box answer " + value);
    // A name wins over a number, and a number passes through unchanged, so "no" and "7" both queue
    // IDNO.
    winsim::testing::QueueMessageBoxAnswer(named != kAnswers.end() ? named->second : static_cast<int>(*number));
  } else if (kind == "menu") {
    const auto id = Number(value);
    if (!id) return Fail("answer menu takes an item id");
    winsim::testing::QueuePopupMenuAnswer(static_cast<UINT>(*id));
  } else if (kind == "save") {
    if (value == "yes")
      winsim::office::testing::QueueSaveAnswer(SaveAnswer::Yes);
    else if (value == "no")
      winsim::office::testing::QueueSaveAnswer(SaveAnswer::No);
    else if (value == "cancel")
      winsim::office::testing::QueueSaveAnswer(SaveAnswer::Cancel);
    else
      return Fail("answer save takes yes, no or cancel");
  } else if (kind == "saveas") {
    // Taken from the raw line because w[2] would stop at the first blank of an unquoted path.
    const std::string path = RestOfLine(line, 2);
    // The bare word cancel stands for a dismissed dialog and is queued as an empty optional, so it
    // cannot be used as a file name here.
    if (path == "cancel")
      winsim::office::testing::QueueSaveAsAnswer(std::nullopt);
    else
      winsim::office::testing::QueueSaveAsAnswer(ToPath(path));
  } else {
    return Fail("unknown answer kind " + kind);
  }
  return {};
}

// The simulated clock moves only here: frame by frame (1/60 s), with the
// messages and timers each frame makes due.
void Wait(double milliseconds) {
  constexpr double kFrame = 1000.0 / 60.0;
  double waited = 0;
  // The small margin keeps a rounding remainder from adding one more frame of almost no length. A
  // wait of 0 runs no frame, so it pumps no messages either.
  while (waited + 1e-9 < milliseconds) {
    const double step = std::min(kFrame, milliseconds - waited);
    // Ticks are whole milliseconds but a frame is 16.67 of them. Taking the difference of the
    // truncated totals keeps the loss from adding up: a wait of 50 passes 16, 33 and 50, so it
    // advances 16, 17 and 17.
    const auto before = static_cast<std::uint64_t>(waited);
    waited += step;
    const auto after = static_cast<std::uint64_t>(waited);
    winsim::testing::AdvanceTickCount(after - before);
    winsim::testing::AdvancePerformanceCounter(
        static_cast<std::int64_t>(step * winsim::testing::kPerformanceFrequency / 1000.0));
    // Pumped inside the loop so that timers see the clock at each frame and not just at the end of
    // the wait.
    winsim::testing::PumpMessages();
  }
}

// Keys go to the focus window; in a host that is the active document's
// window unless something of the host's (or an add-in's) took the focus.
void FocusDocument(winsim::office::Host& host) {
  HWND document = host.Model().DocumentWindow();
  HWND focus = GetFocus();
  // The focus is moved when nobody has it, or when it is on the main window or a window whose
  // parent is the main window. Any other window keeps it and receives the keys.
  if (document != nullptr && (focus == nullptr || focus == host.MainWindow() || GetParent(focus) == host.MainWindow()))
    SetFocus(document);
}

}  // namespace

// Skips the given number of words and returns what follows, with inner blanks untouched. A line
// with fewer words gives an empty text, as does one that ends right after them.
std::string RestOfLine(const std::string& line, int words) {
  // The words before it are read as Words() reads them, so a quoted name
  // with blanks ("render sheet \"Activity by Day\" A1:C3 ...") counts as one.
  std::istringstream in(line);
  for (int i = 0; i < words; ++i) {
    std::string word;
    if (!(in >> std::quoted(word, '"', '\0'))) return {};
  }
  // When the last skipped word ran to the end of the line the stream has no position to give, so
  // the end is tested first.
  const auto at = in.eof() ? std::string::npos : line.find_first_not_of(" \t", static_cast<std::size_t>(in.tellg()));
  if (at == std::string::npos) return {};
  // Blanks at the end are cut before the quotes are looked at, so a text that must keep them has
  // to be quoted. Two quoted words in a row keep their quotes, because the second quote found is
  // then not the last character.
  std::string rest = line.substr(at);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  // One quoted word is the same path as the bare rest of the line.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' &&
      rest.find('"', 1) == rest.size() - 1)
    rest = rest.substr(1, rest.size() - 2);
  return rest;
}

// The host is held by reference and must outlive this object.
Commands::Commands(winsim::office::Host& host, std::filesystem::path artifacts)
    : host_(host), artifacts_(std::move(artifacts)) {}

CommandResult Commands::Run(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  // An empty quoted word can come first; indexing an empty string at 0 gives the null character,
  // so the test for # is still valid.
  if (w.empty() || w[0][0] == '#') return {};
  const std::string& verb = w[0];
  // Resolves the target of a picture and creates its folders, since it is called only when
  // something is about to be written. The text does not go through ToPath, so a drive letter is
  // not mapped into the machine here.
  auto png = [&](const std::string& text) {
    std::filesystem::path path = text;
    if (path.is_relative()) path = artifacts_ / path;
    std::filesystem::create_directories(path.parent_path());
    return path;
  };
  winsim::office::ObjectModel& model = host_.Model();

  if (verb == "open" && w.size() >= 2) return FromHresult(model.Open(ToPath(RestOfLine(line, 1))));
  if (verb == "new") return FromHresult(model.New());
  if (verb == "activate" && w.size() >= 2) return FromHresult(model.Activate(winsim::Utf8ToUtf16(RestOfLine(line, 1))));
  if (verb == "ribbon" && w.size() == 2) return FromHresult(host_.ClickRibbon(winsim::Utf8ToUtf16(w[1])));
  if (verb == "button" && w.size() >= 2) return FromHresult(host_.ClickButton(winsim::Utf8ToUtf16(RestOfLine(line, 1))));
  if (verb == "mouse") return Mouse(host_, w);
  // The word count tells "scroll cell A1" from "scroll 40", which the next test takes.
  if (verb == "scroll" && w.size() == 3 && w[1] == "cell") return FromHresult(model.View("scroll-cell", w[2]));
  if (verb == "scroll" && w.size() == 2) return FromHresult(model.View("scroll", w[1]));
  if ((verb == "freeze" || verb == "zoom" || verb == "edit") && w.size() == 2) return FromHresult(model.View(verb, w[1]));
  if (verb == "type") {
    FocusDocument(host_);
    winsim::testing::TypeText(winsim::Utf8ToUtf16(RestOfLine(line, 1)));
    return {};
  }
  if (verb == "key" && w.size() == 2) {
    const int key = VirtualKey(w[1]);
    if (key < 0) return Fail("unknown key " + w[1]);
    FocusDocument(host_);
    // Both halves are sent, so no key stays down between two lines.
    winsim::testing::PressKey(key);
    winsim::testing::ReleaseKey(key);
    return {};
  }
  if (verb == "answer") return Answer(w, line);
  if (verb == "wait" && w.size() == 2) {
    const auto ms = Number(w[1]);
    if (!ms || *ms < 0) return Fail("wait takes milliseconds");
    Wait(*ms);
    return {};
  }
  if (verb == "save" && w.size() == 1) return FromHresult(model.Save());
  if (verb == "saveas" && w.size() >= 2) return FromHresult(model.SaveAs(ToPath(RestOfLine(line, 1))));
  if (verb == "print" && w.size() == 1) return FromHresult(model.Print());
  // The name is optional: without one, Close is given an empty text.
  if (verb == "close") return FromHresult(model.Close(winsim::Utf8ToUtf16(RestOfLine(line, 1))));
  if (verb == "quit" && w.size() == 1) {
    const long hr = host_.Quit();
    // S_FALSE is a success code, so FromHresult would call a cancelled quit ok. Comparing with
    // S_OK makes it a failure that has its own message.
    CommandResult result{hr == S_OK, hr, {}};
    if (hr == S_FALSE) result.message = "the quit was cancelled";
    return result;
  }
  // A file's path is the rest of the line, so it may hold spaces.
  if (verb == "render" && w.size() >= 4 && w[1] == "page") {
    // The number goes to the model as an int, so a fraction is cut off: 2.9 asks for page 2.
    const auto page = Number(w[2]);
    if (!page) return Fail("render page takes a page number");
    return FromHresult(model.RenderPage(static_cast<int>(*page), png(RestOfLine(line, 3))));
  }
  if (verb == "render" && w.size() >= 5 && w[1] == "sheet")
    return FromHresult(model.RenderSheet(winsim::Utf8ToUtf16(w[2]), winsim::Utf8ToUtf16(w[3]), png(RestOfLine(line, 4))));
  if (verb == "render" && w.size() >= 3 && w[1] == "window") {
    winsim::testing::PumpMessages();  // what is invalid paints first
    return winsim::gdi::SaveScreenPng(png(RestOfLine(line, 2))) ? CommandResult{} : Fail("the screen cannot be saved");
  }
  if (verb == "dump" && w.size() >= 2) return DumpDocument(host_, RestOfLine(line, 1), artifacts_);
  if (verb == "addin" && w.size() == 3 && w[1] == "connect") return FromHresult(host_.ConnectAddin(winsim::Utf8ToUtf16(w[2])));
  if (verb == "addin" && w.size() == 3 && w[1] == "disconnect")
    return FromHresult(host_.DisconnectAddin(winsim::Utf8ToUtf16(w[2])));
  if ((verb == "plug" || verb == "unplug") && w.size() == 2) {
    // The bus command needs the ids as well as the serial. For a serial K1 with no state file, the
    // text sent is "plug 055C E618 K1".
    const auto [vid, pid] = KeyIds(w[1]);
    return winsim::testing::RunUsbBusCommand(verb + " " + vid + " " + pid + " " + w[1]) ? CommandResult{}
                                                                                          : Fail("the bus refused it");
  }
  if (verb == "plug-usb" && w.size() == 4)
    return winsim::testing::RunUsbBusCommand("plug " + w[1] + " " + w[2] + " " + w[3]) ? CommandResult{}
                                                                                       : Fail("the bus refused it");
  if (verb == "fault" && w.size() == 4) {
    const auto nth = Number(w[2]);
    long hr = 0;
    try {
      // Failure codes have the top bit set. 0x80004005 lies above the signed 32-bit range, so it
      // is read as unsigned and cast afterwards; base 0 accepts the 0x prefix.
      hr = static_cast<long>(std::stoul(w[3], nullptr, 0));
    } catch (...) {
      return Fail("fault takes an HRESULT");
    }
    if (!nth) return Fail("fault takes a call number");
    winsim::office::testing::FailCall(w[1], static_cast<int>(*nth), static_cast<HRESULT>(hr));
    return {};
  }
  // What is done to a document besides the add-in: protection, sheets, dumps.
  if (std::optional<CommandResult> done = RunDocumentCommand(host_, w, artifacts_)) return *done;
  // A known verb with the wrong number of words ends here too: "save now" matches no test above.
  return Fail("unknown command");
}

}  // namespace hostrunner
