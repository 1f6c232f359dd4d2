/*
 * Resolves the library's exports by name into one module-wide table, which starts out null, is
 * filled by Bind and is read by the dialog wrappers through SharedDialogLibraryEntries.
 */
#include "foundation/bridge/DialogLibraryEntries.h"

namespace {

template <typename Proc>
void BindEntry(HMODULE module, const char* name, Proc& slot) {
  // A missing name yields null and overwrites the slot, so binding again keeps no address from an
  // earlier module. The cast is unchecked: Proc has to match the export's real signature.
  slot = reinterpret_cast<Proc>(GetProcAddress(module, name));
}

// Constant-initialised and trivially destroyed, so a bridge with static lifetime can still clear
// it in its destructor.
constinit DialogLibraryEntries g_entries;

}  // namespace

void DialogLibraryEntries::Bind(HMODULE module) {
  BindEntry(module, "InitLog", InitLog);
  BindEntry(module, "InitDlg", InitDlg);
  BindEntry(module, "RudeZedinDlg", RudeZedinDlg);
  BindEntry(module, "PassWordDlg", PassWordDlg);
  BindEntry(module, "StartSealDlg", StartSealDlg);
  BindEntry(module, "PaginSealDlg", PaginSealDlg);
  BindEntry(module, "QRCodeSealDlg", QRCodeSealDlg);
  BindEntry(module, "BatchVerificationDlg", BatchVerificationDlg);
  BindEntry(module, "ParamSetDlg", ParamSetDlg);
  BindEntry(module, "ShowMessageDlg", ShowMessageDlg);
  BindEntry(module, "SingleVerificationDlg", SingleVerificationDlg);
  BindEntry(module, "VerifyPassWordDlg", VerifyPassWordDlg);
  BindEntry(module, "SealSignMessage", SealSignMessage);
  BindEntry(module, "MyAccountDlg", MyAccountDlg);
  BindEntry(module, "AboutSealDlg", AboutSealDlg);
  BindEntry(module, "GetSealTime", GetSealTime);
  BindEntry(module, "OpenProgress", OpenProgress);
  BindEntry(module, "UpdateProgress", UpdateProgress);
  BindEntry(module, "CloseProgress", CloseProgress);
  BindEntry(module, "SmsSignVerDlg", SmsSignVerDlg);
  BindEntry(module, "RefreshDeivce", RefreshDeivce);
}

DialogLibraryEntries& SharedDialogLibraryEntries() { return g_entries; }
