/*
 * Turns the fault files into decisions for the entries, reading them anew on each call. RunEntry
 * asks InjectedResult before an entry's body runs, and SKF_GenRandom takes its bytes from
 * NextFixedRandom. Both hold FaultCountsLock from reading the counts to writing them, so that two
 * processes cannot use the same count.
 */
#include "Faults.h"

#include "FaultCounts.h"
#include "KeyText.h"
#include "SkfLog.h"

namespace skf {

FaultPlan CurrentFaults() {
  const Json::Value faults = ReadJsonObject(FaultsPath());
  FaultPlan plan;
  plan.enumDevEmpty = faults.get("enumDevEmpty", false).asBool();
  if (faults.isMember("enumDevReportedLength")) plan.enumDevReportedLength = faults["enumDevReportedLength"].asUInt();
  plan.enumAppZeroLength = faults.get("enumAppZeroLength", false).asBool();
  return plan;
}

std::optional<std::uint32_t> InjectedResult(const char* entry, bool lengthQuery) {
  const Json::Value faults = ReadJsonObject(FaultsPath());
  std::vector<const Json::Value*> rules;
  for (const Json::Value& rule : faults["rules"]) {
    if (rule["entry"].asString() != entry) continue;
    if (rule.get("lengthQuery", false).asBool() && !lengthQuery) continue;
    rules.push_back(&rule);
  }
  // Calls that match no rule are not counted, and they skip the lock and the write.
  if (rules.empty()) return std::nullopt;
  FaultCountsLock lock;
  Json::Value counts = ReadJsonObject(FaultCountsPath());
  std::optional<std::uint32_t> result;
  for (const Json::Value* rule : rules) {
    // Each rule counts its own calls: a length-query rule only the queries.
    const std::string counter = std::string(entry) + (rule->get("lengthQuery", false).asBool() ? "#query" : "");
    const Json::Int64 call = counts.get(counter, 0).asInt64() + 1;
    const Json::Int64 from = rule->get("from", 1).asInt64();
    const Json::Int64 times = rule->get("times", 1).asInt64();
    // With from 3 and times 2, calls 3 and 4 match and call 5 does not, since 5 < 3 + 2 fails. The
    // first matching rule in file order gives the code.
    if (call >= from && (times < 0 || call < from + times) && !result) result = rule->get("code", 0).asUInt();
  }
  // Counted once after the loop, so several rules for one entry see the same call number. A length
  // query raises both counters.
  counts[std::string(entry)] = counts.get(entry, 0).asInt64() + 1;
  if (lengthQuery) counts[std::string(entry) + "#query"] = counts.get(std::string(entry) + "#query", 0).asInt64() + 1;
  WriteFaultCounts(counts);
  return result;
}

std::optional<std::vector<std::uint8_t>> NextFixedRandom() {
  const Json::Value faults = ReadJsonObject(FaultsPath());
  const Json::Value& queue = faults["random"];
  if (!queue.isArray() || queue.empty()) return std::nullopt;
  FaultCountsLock lock;
  Json::Value counts = ReadJsonObject(FaultCountsPath());
  const Json::ArrayIndex next = counts.get("random", 0).asUInt();
  if (next >= queue.size()) return std::nullopt;
  // The index moves on before the hex is parsed, so a malformed value is used up and that call
  // falls back to real random bytes.
  counts["random"] = next + 1;
  WriteFaultCounts(counts);
  auto bytes = FromHex(queue[next].asString());
  if (!bytes) LogProblem("faults.json: a queued random value is not hex");
  return bytes;
}

}  // namespace skf
