/*
 * Shows prompts given by code or as free text along one path: both become a narrow string and end
 * in ShowText, which hands it to the calling thread's dialog layer. The free functions only pick
 * that thread's messenger.
 */
#include "foundation/prompts/PromptMessenger.h"

#include <windows.h>

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/prompts/ErrorPromptTexts.h"
#include "foundation/text/StringUtility.h"

namespace {

constexpr std::int32_t kPlainMessage = 0;

}  // namespace

void CPromptMessenger::ShowErrorPrompt(std::uint32_t code) { ShowText(GetErrorPromptText(code)); }

void CPromptMessenger::ShowPromptText(const std::u16string& text) {
  ShowText(GetStringUtility().WideToMultiByte(CP_THREAD_ACP, std::u16string_view(text)));
}

// GetForegroundWindow can return null, for instance while activation moves between windows, so the
// window handed on may be null.
void CPromptMessenger::ShowText(const std::string& ansiText) {
  // The prompt belongs to whatever window the user is looking at, not
  // necessarily the host's.
  GetThreadInstance().ShowMessageUILayer(GetForegroundWindow(), ansiText, kPlainMessage);
}

CPromptMessenger& GetThreadMessenger() { return GetThreadInstanceOf<CPromptMessenger>(); }

void ShowErrorPrompt(std::uint32_t code) { GetThreadMessenger().ShowErrorPrompt(code); }

void ShowPromptText(const std::u16string& text) { GetThreadMessenger().ShowPromptText(text); }
