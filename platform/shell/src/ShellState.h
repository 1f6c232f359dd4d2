// State the shell stand-in keeps for the process: its log, the test controls
// and its own handle objects.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "shell/process.h"
#include "shell/testing.h"
#include "winsim/call_recorder.h"

namespace winsim::shell::detail {

spdlog::logger& Log();

struct State {
  std::mutex mutex;
  DWORD major = 6;
  DWORD minor = 1;
  bool admin = true;
};
State& GlobalState();

// The test controls' side of an entry: the code a planned fault makes this
// call fail with, if any (logged), and the call log.
std::optional<DWORD> PlannedFault(const char* function);
void Record(testing::Call call);

// Every handle of this library starts with a tag, so a foreign handle is
// recognised and refused.
enum class HandleKind : std::uint32_t { Snapshot = 0x534E4150u, Process = 0x50524F43u };

struct HandleBase {
  explicit HandleBase(HandleKind k) : kind(k) {}
  virtual ~HandleBase() = default;
  HandleKind kind;
};

struct SnapshotHandle : HandleBase {
  SnapshotHandle() : HandleBase(HandleKind::Snapshot) {}
  std::vector<PROCESSENTRY32W> entries;
  std::size_t next = 0;
};

struct ProcessHandle : HandleBase {
  ProcessHandle() : HandleBase(HandleKind::Process) {}
  pid_t pid = 0;
  bool ownChild = false;  // started by us: reaped by WaitForProcess
  bool exited = false;
};

HANDLE Register(std::unique_ptr<HandleBase> object);
HandleBase* Lookup(HANDLE handle, HandleKind kind);
bool Release(HANDLE handle);

// Windows or host path to the host path.
std::string HostPath(const std::u16string& path);

}  // namespace winsim::shell::detail
