/*
 * Stamps the plan's seals one after another, each in a host run that opens, stamps and saves the
 * same document, so pictures accumulate from run to run. After each run the dump is searched for
 * seal shapes: every picture must have its record, and a higher picture count than before means
 * that the seal went on. If the count did not rise, the add-in's messages decide between a refusal
 * and a failed step.
 */
#include "SealStamping.h"

#include <functional>
#include <set>

#include "Refusals.h"

namespace mainjob {

namespace {

// "WLSI&code_order[_piece]" -> "WLSD&code_order": the record's name.
std::string RecordName(const std::string& picture) {
  // In "WLSI&S1_2_3" the order's underscore is at 7 and the piece's at 9, so the 5 characters from
  // 4 on, "&S1_2", are kept and the result is "WLSD&S1_2". Without a piece the whole rest is kept.
  const std::size_t order = picture.find('_', picture.find('&'));
  const std::size_t piece = order == std::string::npos ? std::string::npos : picture.find('_', order + 1);
  return "WLSD" + picture.substr(4, piece == std::string::npos ? std::string::npos : piece - 4);
}

// Pictures whose record is not on the document (or its sheet).
std::vector<std::string> PicturesWithoutRecord(const Json::Value& dump) {
  // The sheet's name is part of each key, so a record on one sheet does not account for a picture
  // on another. For shapes in a document that part is empty.
  std::set<std::string> records;
  for (const Json::Value& shape : SealShapes(dump, "WLSD")) {
    const std::string name = shape["name"].asString();
    // A cross-page seal's record, and a sheet's record in pieces, carry a piece number.
    records.insert(shape["sheet"].asString() + "!" + RecordName("WLSI" + name.substr(4)));
  }
  std::vector<std::string> lone;
  for (const Json::Value& shape : SealShapes(dump, "WLSI")) {
    const std::string name = shape["name"].asString();
    if (!records.count(shape["sheet"].asString() + "!" + RecordName(name))) lone.push_back(name);
  }
  return lone;
}

}  // namespace

std::vector<Json::Value> SealShapes(const Json::Value& dump, const std::string& tag) {
  // Shapes sit in the documents (Word) or in the workbooks' sheets (Excel).
  std::vector<Json::Value> seals;
  // Members that a node lacks read as null and iterate as empty, so one walk serves documents,
  // workbooks and sheets alike.
  std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
    if (node.isArray()) {
      for (const Json::Value& child : node) walk(child);
      return;
    }
    if (!node.isObject()) return;
    for (const Json::Value& shape : node["shapes"])
      if (shape["name"].asString().rfind(tag, 0) == 0) {
        seals.push_back(shape);
        if (node.isMember("usedRange")) seals.back()["sheet"] = node["name"];  // a worksheet's
      }
    for (const char* inner : {"documents", "workbooks", "sheets"})
      if (node.isMember(inner)) walk(node[inner]);
  };
  walk(dump["model"]);
  return seals;
}

int SealOrder(const std::string& name) {
  // For "WLSI&S1_2_3" the number is read from just after the first underscore and stops at the
  // next one, which gives 2.
  const std::size_t at = name.find('_', name.find('&'));
  return at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 1);
}

StampOutcome StampSeals(MainJob::State& s, const FlowPlan& plan) {
  StampOutcome outcome;
  std::size_t pictures = 0;
  for (std::size_t n = 0; n < plan.seals.size(); ++n) {
    const SealToStamp& seal = plan.seals[n];
    // Taken before the run, so that the signatures and messages read below belong to this seal
    // alone.
    const std::size_t logFrom = DialogLogLines(s);
    std::vector<std::string> commands{"open " + plan.document, "wait 1000"};
    commands.insert(commands.end(), plan.opened.begin(), plan.opened.end());
    commands.insert(commands.end(),
                    {"ribbon " + seal.button, "wait 200", "mouse click " + seal.click, "wait 500", "save"});
    const HostRun run = PlayHost(s, plan.executable, plan.label + "-stamp-" + std::to_string(n + 1), commands);
    outcome.dump = run.Dump();
    // Only the first run is counted; adding the later ones would multiply the same buttons by the
    // number of seals.
    for (const Json::Value& button : outcome.dump["ribbon"])
      outcome.buttons += n == 0 && button["progId"].asString() == "PAVO18.SealAddin" && button["visible"].asBool();
    outcome.signatures += DialogCalls(s, "SealSignMessage", logFrom).size();
    const std::vector<std::string> lone = PicturesWithoutRecord(outcome.dump);
    if (!lone.empty())
      throw StepFailure("after stamping " + seal.what + " the seal picture " + lone.front() + " has no record beside it");
    const std::size_t now = SealShapes(outcome.dump, "WLSI").size();
    const std::vector<std::string> told = AddinMessages(s, run, logFrom);
    // A new picture settles the matter even if the add-in also showed a message.
    if (now > pictures) {
      outcome.stamped.push_back(seal);
    } else if (const auto refusal = FindRefusal(told)) {
      outcome.refused.emplace_back(seal, *refusal);
    } else {
      throw StepFailure("stamping " + seal.what + " put no seal picture on the " + plan.label +
                        " document; the add-in said:" + Quoted(told));
    }
    pictures = now;
  }
  Expect(outcome.buttons > 0, plan.executable + " shows no button of the add-in");
  return outcome;
}

}  // namespace mainjob
