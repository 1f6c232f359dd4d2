/*
 * Takes one document through stamping, verification and, for a full plan, a text change and an
 * undo, and turns each checked result into a summary sentence. StampSeals does the stamping in
 * host runs of its own, and the dump of its last run gives the baseline of picture names and
 * hashes. One further run then plays a command list that is built completely beforehand. Its
 * dialog log and end state are checked only after it has ended, so the order of the commands and
 * the expectations of the checks must change together.
 */
#include "SealFlow.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "SealStamping.h"

namespace mainjob {

namespace {

// The seal menu's commands (menu resource 203).
constexpr int kVerifySealCommand = 32796;
constexpr int kUndoSealCommand = 32776;

// The file name's parts of a Windows path.
std::string Extension(const std::string& path) { return path.substr(path.rfind('.')); }
// For "C:\a\sample.docx" the name starts at 5 and the last dot is at 11, so 6 characters,
// "sample", are taken. Without a backslash rfind gives npos, and adding 1 wraps to 0, the start of
// the path.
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

// A right click on a seal opens its menu a few frames after the press.
std::vector<std::string> SealMenu(int command, const std::string& place) {
  // The menu's answer is listed before the press so that it is in place by the time the menu
  // opens. The wait between press and release leaves the menu the frames it needs.
  return {"answer menu " + std::to_string(command), "mouse press right " + place, "wait 100",
          "mouse release right " + place, "wait 200"};
}

}  // namespace

std::vector<Json::Value> SealPictures(const Json::Value& dump) { return SealShapes(dump, "WLSI"); }

// The plan needs a document path with an extension and a callable pictures function, which is used
// even when full is false. A full plan also needs at least one seal, because the menu steps use
// the first and the last. A failed stamping check, or a refusal in a full plan, leaves as a
// StepFailure and the summary gathered so far is lost.
std::vector<std::string> RunSealFlow(MainJob::State& s, const FlowPlan& plan) {
  std::vector<std::string> summary;
  const std::filesystem::path folder = s.Out(plan.label);
  std::filesystem::create_directories(folder);
  const std::string stem = Stem(plan.document);
  const std::string extension = Extension(plan.document);

  // Stamping, by button and click, as a person does it.
  const StampOutcome stamping = StampSeals(s, plan);
  summary.push_back(plan.executable + " loaded the add-in from the registry and showed its " +
                    std::to_string(stamping.buttons) + " ribbon buttons");
  // The samples are made to take every seal: a refusal there is a fault.
  if (plan.full && !stamping.refused.empty())
    throw StepFailure("the add-in refused " + stamping.refused.front().first.what + " on the sample: \"" +
                      stamping.refused.front().second + "\"");
  // Only a plan that is not full gets here with refusals. They are reported and the flow goes on
  // with the seals that were stamped.
  for (const auto& [seal, message] : stamping.refused)
    summary.push_back("the add-in refused " + seal.what + " on this document, as it should: \"" + message + "\"");
  // The dump comes from the last stamping run, so it shows the pictures of all the stamped seals
  // together. The redraw and undo checks at the end compare against this list.
  const std::vector<Json::Value> seals = SealPictures(stamping.dump);
  if (stamping.stamped.empty()) {
    summary.push_back("no seal went on the document, so there is nothing to verify");
    return summary;
  }
  // The copy is taken before the verification run opens the same document again, so it holds the
  // state right after stamping.
  const std::filesystem::path stampedCopy = folder / (stem + "-stamped" + extension);
  std::filesystem::copy_file(s.Host(plan.document), stampedCopy, std::filesystem::copy_options::overwrite_existing);
  std::string kinds;
  for (const SealToStamp& seal : stamping.stamped) kinds += (kinds.empty() ? "" : ", ") + seal.what;
  summary.push_back("stamped " + kinds + " by ribbon button and click (" +
                    Count(seals.size(), "seal picture", "seal pictures") + " on the document, each beside its record" +
                    (stamping.signatures > 0 ? ", " + Count(stamping.signatures, "signature", "signatures") +
                                                   " by the server"
                                             : "") +
                    "), saved as " + stampedCopy.string());

  // Verification of the saved document, then the change.
  const std::size_t logFrom = DialogLogLines(s);
  // A full script verifies all seals, verifies the first through its menu, changes the text,
  // verifies all again and undoes the last seal. The checks below expect two batch results and one
  // single result from exactly this sequence.
  std::vector<std::string> verify{"open " + plan.document, "wait 1000"};
  AddAll(verify, plan.opened);
  AddAll(verify, plan.pictures(stamping.dump, "before"));
  AddAll(verify, {"ribbon BtVerSeal", "wait 200"});
  if (plan.full) {
    AddAll(verify, SealMenu(kVerifySealCommand, plan.seals.front().click));
    AddAll(verify, plan.tamper);
    AddAll(verify, {"ribbon BtVerSeal", "wait 200"});
    AddAll(verify, plan.pictures(stamping.dump, "after"));
    // The undo comes after the "after" pictures, so those are taken while the last seal is still
    // on the page. The save follows the undo and therefore holds the document without that seal.
    AddAll(verify, SealMenu(kUndoSealCommand, plan.seals.back().click));
    verify.push_back("saveas " + (folder / (stem + "-tampered" + extension)).string());
  }
  const HostRun verified = PlayHost(s, plan.executable, plan.label + "-verify", verify);
  // Starting at logFrom leaves out the dialog calls logged during stamping, so only the results of
  // this run are counted.
  const std::vector<Json::Value> batches = DialogCalls(s, "BatchVerificationDlg", logFrom);
  Expect(!batches.empty(), "verifying all seals showed no result");
  const std::vector<int> first = Results(batches.front());
  // The list is compared with the number of stamped seals and not of pictures, since one seal may
  // consist of several pieces.
  Expect(first.size() == stamping.stamped.size(), "verifying all listed " + std::to_string(first.size()) + " seals");
  Expect(std::all_of(first.begin(), first.end(), [](int r) { return r == 0; }),
         "a seal of the freshly stamped " + plan.label + " document did not verify");
  summary.push_back("verified all: " + Count(first.size(), "seal is", "seals are") + " valid");
  // The shorter script ends with the first batch verification, so there is nothing further to
  // check.
  if (!plan.full) return summary;

  const std::vector<Json::Value> singles = DialogCalls(s, "SingleVerificationDlg", logFrom);
  Expect(singles.size() == 1, "the seal menu's verify showed " + std::to_string(singles.size()) + " results");
  // The menu's record names no seal order: the signed digest tells which seal it was.
  std::string firstDigest;
  // The menu was opened on the plan's first seal, which has order 1 because a full plan goes on
  // only when no seal was refused.
  for (const Json::Value& seal : batches.front()["args"]["seals"])
    if (seal["SealOrder"].asInt() == 1) firstDigest = seal["DocDigest"].asString();
  Expect(singles.front()["args"]["seal"]["DocDigest"].asString() == firstDigest, "the seal menu verified another seal");
  Expect(singles.front()["args"]["seal"]["VerifyResult"].asInt() == 0, "the seal verified through its menu is invalid");
  summary.push_back("verified " + plan.seals.front().what + " through its right-click menu: valid");

  // One of the two batches belongs to the verification before the change, which is why the message
  // subtracts 1.
  Expect(batches.size() == 2, "verifying all after the change showed " + std::to_string(batches.size() - 1) + " results");
  const std::vector<int> second = Results(batches.back());
  Expect(second.size() == first.size(), "after the change verifying all listed " + std::to_string(second.size()) + " seals");
  // One seal that still counts as valid is enough to fail here, because the change has to
  // invalidate all of them.
  Expect(std::none_of(second.begin(), second.end(), [](int r) { return r == 0; }),
         "a seal still verified after the document's text was changed");
  summary.push_back("changed the text and verified all again: " + Count(second.size(), "seal is", "seals are") +
                            " reported invalid and redrawn with the invalid mark");

  // The seals still there were redrawn: their pictures are not the stamped ones.
  std::map<std::string, std::string> stampedPictures;
  // Hashes are kept by shape name, which lets a picture be matched with its stamped version even
  // if the shapes are listed in another order.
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
  // The count alone would also be right if another seal with as many pictures had been removed, so
  // the undone order must be absent too.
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
