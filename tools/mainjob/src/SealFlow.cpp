#include "SealFlow.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace mainjob {

namespace {

// The seal menu's commands (menu resource 203).
constexpr int kVerifySealCommand = 32796;
constexpr int kUndoSealCommand = 32776;

// The file name's parts of a Windows path.
std::string Extension(const std::string& path) { return path.substr(path.rfind('.')); }
std::string Stem(const std::string& path) {
  const std::size_t slash = path.rfind('\\') + 1;
  return path.substr(slash, path.rfind('.') - slash);
}

// The seals one batch verification listed, as VerifyResult values.
std::vector<int> Results(const Json::Value& call) {
  std::vector<int> results;
  for (const Json::Value& seal : call["args"]["seals"]) results.push_back(seal["VerifyResult"].asInt());
  return results;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void AddAll(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

// A seal picture's order: "WLSI&<seal code>_<order>[_<piece>]".
int SealOrder(const std::string& name) {
  const std::size_t at = name.find('_', name.find('&'));
  return at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 1);
}

// A right click on a seal opens its menu a few frames after the press.
std::vector<std::string> SealMenu(int command, const std::string& place) {
  return {"answer menu " + std::to_string(command), "mouse press right " + place, "wait 100",
          "mouse release right " + place, "wait 200"};
}

}  // namespace

std::vector<Json::Value> SealPictures(const Json::Value& dump) {
  // Shapes sit in the documents (Word) or in the workbooks' sheets (Excel).
  std::vector<Json::Value> seals;
  std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
    if (node.isArray()) {
      for (const Json::Value& child : node) walk(child);
      return;
    }
    if (!node.isObject()) return;
    for (const Json::Value& shape : node["shapes"])
      if (shape["name"].asString().rfind("WLSI", 0) == 0) {
        seals.push_back(shape);
        if (node.isMember("usedRange")) seals.back()["sheet"] = node["name"];  // a worksheet's
      }
    for (const char* inner : {"documents", "workbooks", "sheets"})
      if (node.isMember(inner)) walk(node[inner]);
  };
  walk(dump["model"]);
  return seals;
}

std::vector<std::string> RunSealFlow(MainJob::State& s, const FlowPlan& plan) {
  std::vector<std::string> summary;
  const std::filesystem::path folder = s.Out(plan.label);
  std::filesystem::create_directories(folder);
  const std::string stem = Stem(plan.document);
  const std::string extension = Extension(plan.document);

  // Stamping, by button and click, as a person does it.
  std::size_t logFrom = DialogLogLines(s);
  std::vector<std::string> stamp{"open " + plan.document, "wait 1000"};
  for (const SealToStamp& seal : plan.seals)
    AddAll(stamp, {"ribbon " + seal.button, "wait 200", "mouse click " + seal.click, "wait 500"});
  stamp.push_back("save");
  const HostRun stamped = PlayHost(s, plan.executable, plan.label + "-stamp", stamp);
  std::size_t buttons = 0;
  for (const Json::Value& button : stamped.Dump()["ribbon"])
    buttons += button["progId"].asString() == "PAVO18.SealAddin" && button["visible"].asBool();
  Expect(buttons > 0, plan.executable + " shows no button of the add-in");
  summary.push_back(plan.executable + " loaded the add-in from the registry and showed its " + std::to_string(buttons) +
                    " ribbon buttons");
  const std::vector<Json::Value> seals = SealPictures(stamped.Dump());
  const std::size_t signatures = DialogCalls(s, "SealSignMessage", logFrom).size();
  if (seals.size() < plan.seals.size()) {
    // What the add-in told the person says why.
    std::string told;
    for (const Json::Value& call : DialogCalls(s, "ShowMessageDlg", logFrom)) told += " \"" + call["args"]["text"].asString() + "\"";
    for (const std::string& text : stamped.MessageBoxes()) told += " \"" + text + "\"";
    throw StepFailure("after stamping " + std::to_string(plan.seals.size()) + " seals the " + plan.label + " document holds " +
                      std::to_string(seals.size()) + " seal pictures; the add-in said:" + (told.empty() ? " nothing" : told));
  }
  const std::filesystem::path stampedCopy = folder / (stem + "-stamped" + extension);
  std::filesystem::copy_file(s.Host(plan.document), stampedCopy, std::filesystem::copy_options::overwrite_existing);
  std::string kinds;
  for (const SealToStamp& seal : plan.seals) kinds += (kinds.empty() ? "" : ", ") + seal.what;
  summary.push_back("stamped " + kinds + " by ribbon button and click (" +
                            Count(seals.size(), "seal picture", "seal pictures") + " on the document" +
                            (signatures > 0 ? ", " + Count(signatures, "signature", "signatures") + " by the server" : "") +
                            "), saved as " + stampedCopy.string());

  // Verification of the saved document, then the change.
  logFrom = DialogLogLines(s);
  std::vector<std::string> verify{"open " + plan.document, "wait 1000"};
  AddAll(verify, plan.pictures(stamped.Dump(), "before"));
  AddAll(verify, {"ribbon BtVerSeal", "wait 200"});
  if (plan.full) {
    AddAll(verify, SealMenu(kVerifySealCommand, plan.seals.front().click));
    AddAll(verify, plan.tamper);
    AddAll(verify, {"ribbon BtVerSeal", "wait 200"});
    AddAll(verify, plan.pictures(stamped.Dump(), "after"));
    AddAll(verify, SealMenu(kUndoSealCommand, plan.seals.back().click));
    verify.push_back("saveas " + (folder / (stem + "-tampered" + extension)).string());
  }
  const HostRun verified = PlayHost(s, plan.executable, plan.label + "-verify", verify);
  const std::vector<Json::Value> batches = DialogCalls(s, "BatchVerificationDlg", logFrom);
  Expect(!batches.empty(), "verifying all seals showed no result");
  const std::vector<int> first = Results(batches.front());
  Expect(first.size() == plan.seals.size(), "verifying all listed " + std::to_string(first.size()) + " seals");
  Expect(std::all_of(first.begin(), first.end(), [](int r) { return r == 0; }),
         "a seal of the freshly stamped " + plan.label + " document did not verify");
  summary.push_back("verified all: " + Count(first.size(), "seal is", "seals are") + " valid");
  if (!plan.full) return summary;

  const std::vector<Json::Value> singles = DialogCalls(s, "SingleVerificationDlg", logFrom);
  Expect(singles.size() == 1, "the seal menu's verify showed " + std::to_string(singles.size()) + " results");
  // The menu's record names no seal order: the signed digest tells which seal it was.
  std::string firstDigest;
  for (const Json::Value& seal : batches.front()["args"]["seals"])
    if (seal["SealOrder"].asInt() == 1) firstDigest = seal["DocDigest"].asString();
  Expect(singles.front()["args"]["seal"]["DocDigest"].asString() == firstDigest, "the seal menu verified another seal");
  Expect(singles.front()["args"]["seal"]["VerifyResult"].asInt() == 0, "the seal verified through its menu is invalid");
  summary.push_back("verified " + plan.seals.front().what + " through its right-click menu: valid");

  Expect(batches.size() == 2, "verifying all after the change showed " + std::to_string(batches.size() - 1) + " results");
  const std::vector<int> second = Results(batches.back());
  Expect(second.size() == first.size(), "after the change verifying all listed " + std::to_string(second.size()) + " seals");
  Expect(std::none_of(second.begin(), second.end(), [](int r) { return r == 0; }),
         "a seal still verified after the document's text was changed");
  summary.push_back("changed the text and verified all again: " + Count(second.size(), "seal is", "seals are") +
                            " reported invalid and redrawn with the invalid mark");

  // The seals still there were redrawn: their pictures are not the stamped ones.
  std::map<std::string, std::string> stampedPictures;
  for (const Json::Value& seal : seals) stampedPictures[seal["name"].asString()] = seal["picture"]["sha256"].asString();
  for (const Json::Value& seal : SealPictures(verified.Dump()))
    Expect(stampedPictures[seal["name"].asString()] != seal["picture"]["sha256"].asString(),
           seal["name"].asString() + " was not redrawn after it failed to verify");
  // Undone: the last seal's pictures (and its pieces) are gone, the others stay.
  const int undone = static_cast<int>(plan.seals.size());
  std::size_t expected = 0;
  for (const Json::Value& seal : seals) expected += SealOrder(seal["name"].asString()) != undone;
  const std::vector<Json::Value> kept = SealPictures(verified.Dump());
  const std::size_t left = kept.size();
  Expect(left == expected && std::none_of(kept.begin(), kept.end(),
                                          [&](const Json::Value& seal) { return SealOrder(seal["name"].asString()) == undone; }),
         "undoing " + plan.seals.back().what + " left " + std::to_string(left) + " seal pictures, not " +
             std::to_string(expected));
  summary.push_back("undid " + plan.seals.back().what + " through its right-click menu (" +
                            Count(left, "seal picture", "seal pictures") + " left); saved as " +
                            (folder / (stem + "-tampered" + extension)).string());
  return summary;
}

}  // namespace mainjob
