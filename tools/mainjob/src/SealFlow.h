// One document's seal flow through the host runner, the same for Word and
// Excel: stamp each kind of seal by its ribbon button and a click, save;
// open it again, picture the stamped pages, verify all and one through the
// seal's context menu; change the text, verify again (every seal invalid)
// and picture the pages again; undo one seal and save. What differs between
// the hosts (buttons, places, pictures, the change) is the plan's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HostRun.h"

namespace mainjob {

struct SealToStamp {
  std::string button;  // the ribbon button's id
  std::string what;    // in plain words: "a single seal"
  std::string click;   // where the seal goes, as the runner's mouse place ("page 1 300 600")
};

struct FlowPlan {
  std::string label;       // "word"
  std::string executable;  // "WINWORD.EXE"
  std::string document;    // the Windows path of the copy that is stamped
  std::vector<SealToStamp> seals;
  // Commands right after each opening, before anything is clicked (Excel:
  // a worksheet in front, not a chart sheet).
  std::vector<std::string> opened;
  // Commands that write a PNG of every stamped page to <out>/<label>/<prefix>-*.png,
  // given the stamp run's end state.
  std::function<std::vector<std::string>(const Json::Value& dump, const std::string& prefix)> pictures;
  std::vector<std::string> tamper;  // commands that change the document's text
  bool full = true;                 // false: stamp and verify only (a person's own file)
};

// Runs the plan, checking each result; answers what happened in plain words.
std::vector<std::string> RunSealFlow(MainJob::State& s, const FlowPlan& plan);

// The seal pictures ("WLSI&...") among the shapes of a dump's document or sheets.
std::vector<Json::Value> SealPictures(const Json::Value& dump);

}  // namespace mainjob
