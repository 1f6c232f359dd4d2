// WH_MOUSE hooks: a chain per process, the newest first; each hook serves
// the thread it was set for (or every thread for 0).
#include <algorithm>
#include <mutex>
#include <vector>

#include "log.h"
#include "window_manager.h"
#include "win32/kernel.h"

using winsim::detail::Log;

namespace {

struct HookRecord {
  HHOOK handle;
  HOOKPROC procedure;
  DWORD threadId;
};

struct HookChain {
  std::mutex mutex;
  std::vector<HookRecord> hooks;  // newest first
  // Tokens only count up, so the handle of a removed hook does not match a later one.
  std::uintptr_t next = 0x70000010;
};

HookChain& Chain() {
  // Never destroyed, so hooks can still be removed during static destruction.
  static HookChain* const chain = new HookChain;
  return *chain;
}

bool Serves(const HookRecord& hook, DWORD thread) { return hook.threadId == 0 || hook.threadId == thread; }

// The hook after `after` (or the first for null) that serves the thread.
std::optional<HookRecord> NextHook(HHOOK after, DWORD thread) {
  auto& chain = Chain();
  // Held only for the search. The record is returned by value, so its procedure runs unlocked and
  // can itself call CallNextHookEx or unhook.
  std::lock_guard lock(chain.mutex);
  auto it = chain.hooks.begin();
  if (after != nullptr) {
    it = std::find_if(chain.hooks.begin(), chain.hooks.end(), [&](const HookRecord& h) { return h.handle == after; });
    // A handle not in the chain ends the search instead of starting again from the newest hook.
    if (it == chain.hooks.end()) return std::nullopt;
    ++it;
  }
  it = std::find_if(it, chain.hooks.end(), [&](const HookRecord& h) { return Serves(h, thread); });
  if (it == chain.hooks.end()) return std::nullopt;
  return *it;
}

}  // namespace

namespace winsim::detail {

// Calls only the newest hook that serves this thread; older ones run when it calls CallNextHookEx.
// True means that hook answered non-zero; with no hook the answer is false.
bool RunMouseHooks(int code, UINT message, const MOUSEHOOKSTRUCT& info) {
  const auto first = NextHook(nullptr, GetCurrentThreadId());
  if (!first) return false;
  // The hook receives a writable pointer through LPARAM, so it works on a copy and its changes do
  // not reach the caller.
  MOUSEHOOKSTRUCT copy = info;
  return first->procedure(code, message, reinterpret_cast<LPARAM>(&copy)) != 0;
}

}  // namespace winsim::detail

extern "C" HHOOK SetWindowsHookExW(int idHook, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  if (idHook != WH_MOUSE) {
    Log().error("SetWindowsHookExW: hook kind {} is not modelled", idHook);
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (procedure == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& chain = Chain();
  std::lock_guard lock(chain.mutex);
  const auto handle = reinterpret_cast<HHOOK>(chain.next);
  chain.next += 0x10;
  // Inserting in front sets the calling order: with A set before B, B runs first and A when B
  // passes on.
  chain.hooks.insert(chain.hooks.begin(), HookRecord{handle, procedure, threadId});
  return handle;
}

extern "C" BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& chain = Chain();
  std::lock_guard lock(chain.mutex);
  if (std::erase_if(chain.hooks, [&](const HookRecord& h) { return h.handle == hook; }) == 0) {
    Log().warn("UnhookWindowsHookEx: {} is not a hook", static_cast<const void*>(hook));
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The hook's own handle marks its place in the chain, and the search goes on from there among the
// hooks serving the current thread.
extern "C" LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // A hook removed while it runs passes on to the first hook of the thread.
  auto next = NextHook(hook, GetCurrentThreadId());
  if (!next && hook != nullptr) {
    auto& chain = Chain();
    std::lock_guard lock(chain.mutex);
    if (std::none_of(chain.hooks.begin(), chain.hooks.end(), [&](const HookRecord& h) { return h.handle == hook; }))
      return 0;
  }
  if (!next) return 0;
  return next->procedure(code, wParam, lParam);
}
