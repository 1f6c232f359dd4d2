// The seven commands: the ribbon's actions and the command-bar buttons both
// end in these slots. Five of them first pass the document gate (a document
// open, no picture selected).
#include "AddinGuard.h"
#include "CommandFlows.h"
#include "common/records/DialogOptionValues.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/logging/Log.h"
#include "foundation/prompts/PromptMessenger.h"
#include "foundation/settings/SealConfig.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/addin/SealAddin.h"
#include "win32/user.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

// Error prompts of the commands.
constexpr std::uint32_t kPromptPictureSelected = 16;
constexpr std::uint32_t kPromptNoDocument = 21;
constexpr std::uint32_t kPromptNotPrintLayout = 23;
constexpr std::uint32_t kPromptMixedOrientation = 25;
constexpr std::int32_t kPrintLayoutView = 3;

// Puts back what an orientation test unprotected, on every path out of it.
class TemporaryUnprotect {
 public:
  // Any single flag set counts as protected. The document's saved state is read before the
  // protection is lifted, since lifting it can mark the document as changed. An unprotected
  // document is left untouched, and the destructor then does nothing either.
  explicit TemporaryUnprotect(COfficeDocAdapter& adapter) : adapter_(adapter) {
    ProtectionState now;
    adapter_.GetProtectionState(0, now);
    for (bool flag : now.flags) protected_ = protected_ || flag;
    if (!protected_) return;
    adapter_.GetDocumentSaved(saved_);
    adapter_.UnprotectDocument(0, removed_, false);
  }
  ~TemporaryUnprotect() {
    if (!protected_) return;
    // The guard keeps a failed reprotection from throwing out of the destructor, and lets the
    // saved state still be put back. That step comes last because protecting again can change the
    // state too.
    GuardCall("OnPagingSeal: protecting again", [&] { adapter_.ReprotectDocument(0, removed_); });
    adapter_.RestoreDocumentSaved(saved_);
  }
  TemporaryUnprotect(const TemporaryUnprotect&) = delete;
  TemporaryUnprotect& operator=(const TemporaryUnprotect&) = delete;

 private:
  COfficeDocAdapter& adapter_;
  bool protected_ = false;
  bool saved_ = false;
  ProtectionState removed_;
};

}  // namespace

// Shows the prompt itself, so a caller only has to return on false. The document count is tested
// first: without an open document there is no selection to ask about.
bool CSealAddin::PassesDocumentGate() {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (adapter.GetOpenDocumentCount() <= 0) {
    ShowErrorPrompt(kPromptNoDocument);
    return false;
  }
  if (adapter.IsPictureSelected()) {
    ShowErrorPrompt(kPromptPictureSelected);
    return false;
  }
  return true;
}

// hostWindow is passed by reference, so after the flow's set-up the member holds the window it ran
// under.
void CSealAddin::StartSealOperation(std::int32_t mode) { StartSealFlow(mode, hostWindow); }

void CSealAddin::OnEleSeal(IDispatch*, VARIANT_BOOL*) {
  if (!PassesDocumentGate()) return;
  StartSealOperation(1);
}

void CSealAddin::OnQRCodeSeal(IDispatch*, VARIANT_BOOL*) {
  if (!PassesDocumentGate()) return;
  StartSealOperation(3);
}

// Compares each section with the first and stops at the first difference. Word counts sections
// from 1: orientations 0, 0, 1 set first to 0 at index 1, pass index 2 and return true at index 3.
// A single section returns false. The Word application is used without a null test, so the caller
// must have established a Word-like host.
bool CSealAddin::SectionOrientationsDiffer() {
  auto document = GetThreadDocContext().GetWordApplication()->GetActiveDocument();
  auto sections = document->GetSections();
  const long count = sections->GetCount();
  long first = 0;
  for (long index = 1; index <= count; ++index) {
    const long orientation = sections->GetItem(index)->GetPageSetup()->GetOrientation();
    if (index == 1)
      first = orientation;
    else if (orientation != first)
      return true;
  }
  return false;
}

void CSealAddin::OnPagingSeal(IDispatch*, VARIANT_BOOL*) {
  // No button offers it in spreadsheets, and its orientation test reads the
  // Word object model only: reached there by other means, it does nothing.
  if (!GetThreadDocContext().IsWordLike()) {
    WL_LOG(Info, "OnPagingSeal: not offered in this host");
    return;
  }
  if (!PassesDocumentGate()) return;
  bool differ = false;
  {
    // The inner scope ends before the prompt and before the stamp starts, so the document has its
    // protection back by then, also when the orientation test throws.
    TemporaryUnprotect unprotect(GetThreadDocContext());
    differ = SectionOrientationsDiffer();
  }
  if (differ) {
    ShowErrorPrompt(kPromptMixedOrientation);
    return;
  }
  StartSealOperation(2);
}

// The pending placement is cancelled only after the gate, so a refused command leaves it alone.
// Each later check can still end the command before verification starts.
void CSealAddin::OnBatchVerify(IDispatch*, VARIANT_BOOL*) {
  if (!PassesDocumentGate()) return;
  CancelPendingSealOperation();
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (adapter.CheckEditable() == 1) return;  // it has prompted
  hostWindow = GetForegroundWindow();
  if (!adapter.UpdateOfficeHWNDs(hostWindow)) return;
  // The view type is read only in Word-like hosts; spreadsheets go straight on to verification.
  if (adapter.IsWordLike() && adapter.GetWordViewType() != kPrintLayoutView) {
    ShowErrorPrompt(kPromptNotPrintLayout);
    return;
  }
  SetForegroundWindow(hostWindow);
  VerifyAllDocumentSeals(hostWindow);
}

// The current settings fill the options before the dialog opens, so it starts from the values in
// force. The dialog call gets the same object that is applied afterwards.
void CSealAddin::OnParamSetting(IDispatch*, VARIANT_BOOL*) {
  if (!PassesDocumentGate()) return;
  CancelPendingSealOperation();
  hostWindow = GetForegroundWindow();
  SetForegroundWindow(hostWindow);
  CSealConfig& settings = GetSealSettings();
  DialogOptionValues options;
  options.AtomizePower = settings.GetAtomizePower();
  options.InFrontOfText = settings.GetInFrontOfText();
  options.IsAcceptRevisions = settings.GetIsAcceptRevisions() ? 1 : 0;
  GetUILayer().ParamSetUILayer(hostWindow, options);
  // A cancelled dialog (AtomizePower -10 or less) changes nothing.
  settings.ApplySettingsDialogOptions(options);
}

// Skips the document gate, so it works with no document open or a picture selected.
void CSealAddin::OnAbout(IDispatch*, VARIANT_BOOL*) {
  hostWindow = GetForegroundWindow();
  GetUILayer().AboutSealUILayer(hostWindow);
}

void CSealAddin::OnMyAccount(IDispatch*, VARIANT_BOOL*) {
  const HWND parent = GetForegroundWindow();
  MVUILayer& bridge = GetUILayer();
  // An empty authenName is taken as not signed in. It is read again after the login dialog,
  // because that call reports no result here: if the name is still empty, the command ends without
  // opening the account window.
  if (bridge.GetAccount().authenName.empty()) {
    bridge.LoginUILayer(parent);
    if (bridge.GetAccount().authenName.empty()) return;
  }
  bridge.MyAccountUILayer(parent);
}

// ---- the ribbon's actions: each runs its slot and answers S_OK ----

namespace {

// Shared path of the ribbon callbacks. The slot gets null for the cancel flag, which only a
// command-bar click supplies, so a slot must not write through it untested. When the slot throws,
// the guard logs the error, the "end" line is missing from the log and the ribbon still gets S_OK.
template <class Slot>
HRESULT RunRibbonAction(const char* entry, IDispatch* control, Slot slot) {
  return GuardEntry(entry, S_OK, [&] {
    WL_LOG(Info, "%s begin", entry);
    slot(control, nullptr);
    WL_LOG(Info, "%s end", entry);
    return S_OK;
  });
}

}  // namespace

HRESULT CSealAddin::OnXMLBtEleSeal(IDispatch* control) {
  return RunRibbonAction("OnXMLBtEleSeal", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnEleSeal(c, d); });
}
HRESULT CSealAddin::OnXMLBtVerSeal(IDispatch* control) {
  return RunRibbonAction("OnXMLBtVerSeal", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnBatchVerify(c, d); });
}
HRESULT CSealAddin::OnXMLBtParaSeal(IDispatch* control) {
  return RunRibbonAction("OnXMLBtParaSeal", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnParamSetting(c, d); });
}
HRESULT CSealAddin::OnXMLBtQRCode(IDispatch* control) {
  return RunRibbonAction("OnXMLBtQRCode", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnQRCodeSeal(c, d); });
}
HRESULT CSealAddin::OnXMLBtAboutSeal(IDispatch* control) {
  return RunRibbonAction("OnXMLBtAboutSeal", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnAbout(c, d); });
}
HRESULT CSealAddin::OnXMLBtPagPaperSeal(IDispatch* control) {
  return RunRibbonAction("OnXMLBtPagPaperSeal", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnPagingSeal(c, d); });
}
// Leads to the account command, which the callback's name does not show.
HRESULT CSealAddin::OnXMLBtSealHelper(IDispatch* control) {
  return RunRibbonAction("OnXMLBtSealHelper", control, [this](IDispatch* c, VARIANT_BOOL* d) { OnMyAccount(c, d); });
}
