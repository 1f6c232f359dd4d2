/*
 * Reads and writes the JSON files behind the injected faults and guards the counts with a lock
 * file. A caller that changes the counts creates a FaultCountsLock, reads, changes and writes, and
 * the lock goes when that object is destroyed.
 */
#include "FaultCounts.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "KeyStore.h"
#include "SkfLog.h"

namespace skf {

namespace {

constexpr std::chrono::seconds kCountsLockWait{10};

}  // namespace

std::filesystem::path FaultsPath() { return KeysFolder() / "faults.json"; }
std::filesystem::path FaultCountsPath() { return KeysFolder() / "fault-counts.json"; }

FaultCountsLock::FaultCountsLock() {
  if (!lock_.Acquire(KeysFolder() / "fault-counts.lock", kCountsLockWait)) LogProblem("the fault counts stay locked");
}

Json::Value ReadJsonObject(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A missing file is the normal case without faults, so it is not logged.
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

void WriteFaultCounts(const Json::Value& counts) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  // Written beside the target and then renamed over it, so a reader sees the old or the new
  // counts, not half a file. The process id keeps the temporary names of two processes apart.
  const std::filesystem::path temporary = FaultCountsPath().string() + "." + std::to_string(::getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Json::writeString(builder, counts);
  }
  std::error_code ignored;
  std::filesystem::rename(temporary, FaultCountsPath(), ignored);
}

}  // namespace skf
