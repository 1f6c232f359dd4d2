#include "Faults.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DeviceLock.h"
#include "KeyStore.h"
#include "KeyText.h"
#include "SkfLog.h"

namespace skf {

namespace {

std::filesystem::path FaultsPath() { return KeysFolder() / "faults.json"; }
std::filesystem::path CountsPath() { return KeysFolder() / "fault-counts.json"; }

Json::Value ReadJson(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Json::Value(Json::objectValue);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, file, &root, &errors) || !root.isObject()) {
    LogProblem(path.filename().string() + " is not a JSON object: " + errors);
    return Json::Value(Json::objectValue);
  }
  return root;
}

// The counts change under a lock, so calls of several processes count once
// each. A holder never keeps it for longer than one read and write.
constexpr std::chrono::seconds kCountsLockWait{10};

class CountsLock {
 public:
  CountsLock() {
    if (!lock_.Acquire(KeysFolder() / "fault-counts.lock", kCountsLockWait)) LogProblem("the fault counts stay locked");
  }

 private:
  DeviceLock lock_;
};

void WriteCounts(const Json::Value& counts) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  const std::filesystem::path temporary = CountsPath().string() + "." + std::to_string(::getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Json::writeString(builder, counts);
  }
  std::error_code ignored;
  std::filesystem::rename(temporary, CountsPath(), ignored);
}

}  // namespace

FaultPlan CurrentFaults() {
  const Json::Value faults = ReadJson(FaultsPath());
  FaultPlan plan;
  plan.enumDevEmpty = faults.get("enumDevEmpty", false).asBool();
  if (faults.isMember("enumDevReportedLength")) plan.enumDevReportedLength = faults["enumDevReportedLength"].asUInt();
  plan.enumAppZeroLength = faults.get("enumAppZeroLength", false).asBool();
  return plan;
}

std::optional<std::uint32_t> InjectedResult(const char* entry, bool lengthQuery) {
  const Json::Value faults = ReadJson(FaultsPath());
  std::vector<const Json::Value*> rules;
  for (const Json::Value& rule : faults["rules"]) {
    if (rule["entry"].asString() != entry) continue;
    if (rule.get("lengthQuery", false).asBool() && !lengthQuery) continue;
    rules.push_back(&rule);
  }
  if (rules.empty()) return std::nullopt;
  CountsLock lock;
  Json::Value counts = ReadJson(CountsPath());
  std::optional<std::uint32_t> result;
  for (const Json::Value* rule : rules) {
    // Each rule counts its own calls: a length-query rule only the queries.
    const std::string counter = std::string(entry) + (rule->get("lengthQuery", false).asBool() ? "#query" : "");
    const Json::Int64 call = counts.get(counter, 0).asInt64() + 1;
    const Json::Int64 from = rule->get("from", 1).asInt64();
    const Json::Int64 times = rule->get("times", 1).asInt64();
    if (call >= from && (times < 0 || call < from + times) && !result) result = rule->get("code", 0).asUInt();
  }
  counts[std::string(entry)] = counts.get(entry, 0).asInt64() + 1;
  if (lengthQuery) counts[std::string(entry) + "#query"] = counts.get(std::string(entry) + "#query", 0).asInt64() + 1;
  WriteCounts(counts);
  return result;
}

std::optional<std::vector<std::uint8_t>> NextFixedRandom() {
  const Json::Value faults = ReadJson(FaultsPath());
  const Json::Value& queue = faults["random"];
  if (!queue.isArray() || queue.empty()) return std::nullopt;
  CountsLock lock;
  Json::Value counts = ReadJson(CountsPath());
  const Json::ArrayIndex next = counts.get("random", 0).asUInt();
  if (next >= queue.size()) return std::nullopt;
  counts["random"] = next + 1;
  WriteCounts(counts);
  auto bytes = FromHex(queue[next].asString());
  if (!bytes) LogProblem("faults.json: a queued random value is not hex");
  return bytes;
}

}  // namespace skf
