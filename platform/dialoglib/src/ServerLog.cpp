#include "ServerLog.h"

#include <tellwire/Tellwire.h>
#include <windows.h>

#include <atomic>

#include "AnsiText.h"
#include "CallLog.h"
#include "EntryCall.h"

namespace dialoglib {

namespace {

constexpr char kLogName[] = "MVOfficeUILayer";

std::atomic<bool> g_started{false};

// Tellwire keeps its log open, and the HTTP stack under it its global state,
// until the process ends, so they stay loaded when the add-in frees this
// library: the reference taken here when the library loads is never given
// back.
struct TellwireHold {
  TellwireHold() {
    HMODULE tellwire = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Http_InitLog),
                            &tellwire)) {
      ReportError("MVOfficeUILayer", "cannot hold Tellwire.dll: it goes when this library is freed");
    }
  }
};
const TellwireHold g_tellwireHold;

}  // namespace

void StartServerLog(const std::string& ansiFolder) {
  g_started = true;
  Http_InitLog(ansiFolder, kLogName);
}

void EnsureServerLog() {
  if (g_started) return;
  std::string folder;
  if (!Utf8ToAnsi((DialogLibFolder() / "").string(), folder)) {
    ReportError("MVOfficeUILayer", "the machine's folder has no GBK form: Tellwire logs beside the program");
    return;
  }
  StartServerLog(folder);
}

}  // namespace dialoglib
