#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include <spdlog/spdlog.h>

#include "log.h"
#include "win32/process_exit.h"
#include "winsim/process_exit.h"

namespace winsim {
namespace {

struct Hooks {
  std::mutex mutex;
  int next = 1;
  std::map<int, std::function<void(UINT)>> hooks;
};

Hooks& State() {
  static auto* const hooks = new Hooks;  // never destroyed: ExitProcess may run at any time
  return *hooks;
}

}  // namespace

int AtProcessExit(std::function<void(UINT)> hook) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.next++;
  state.hooks.emplace(id, std::move(hook));
  return id;
}

void RemoveAtProcessExit(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.hooks.erase(id);
}

}  // namespace winsim

extern "C" void ExitProcess(UINT code) {
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  std::map<int, std::function<void(UINT)>> hooks;
  {
    auto& state = winsim::State();
    std::lock_guard lock(state.mutex);
    hooks = state.hooks;
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) it->second(code);
  winsim::detail::Log().info("ExitProcess({})", code);
  winsim::detail::Log().flush();
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  std::fflush(nullptr);
  _exit(static_cast<int>(code));
}
