// The wrappers of the dialog entries. Each first checks its own entry and
// returns its fixed value when the library does not offer it.
#include <string>

#include "foundation/bridge/MVUILayer.h"
#include "foundation/bridge/UILayerDeviceList.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/PerformanceProfiler.h"

namespace {

DialogLibraryEntries& Entries() { return SharedDialogLibraryEntries(); }

}  // namespace

// Puts currentDialog back to "none" however the dialog entry ends.
class MVUILayer::DialogScope {
 public:
  // Construct it before PrepareModeDialog, so the code is also put back when preparing the dialog
  // throws. The destructor stores kNoDialog, not the code that was current at construction.
  explicit DialogScope(MVUILayer& layer) : layer_(layer) {}
  ~DialogScope() { layer_.currentDialog_.store(kNoDialog); }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  MVUILayer& layer_;
};

// Runs on the UI thread through PrepareModeDialog and on the watcher thread through InsertDeivce
// and RemoveDeivce. Each call hands over the full list in a copy of its own, not just the changed
// record.
void MVUILayer::RefreshDevices(std::int32_t dialogCode) const {
  if (RefreshDeivceProc refresh = Entries().RefreshDeivce) refresh(dialogCode, GetUILayerDeviceList().Copy());
}

void MVUILayer::PrepareModeDialog(HWND parent, DialogCode code, std::int32_t initValue, const std::string& folder) {
  // Stored before InitDlg runs, so a device change arriving meanwhile already carries the new
  // code. Nothing here resets it; the caller's DialogScope does.
  currentDialog_.store(code);
  // InitDlg is optional: without it the device list is still sent and the caller goes on to its
  // own entry.
  if (InitDlgProc init = Entries().InitDlg) init(parent, initValue, folder);
  RefreshDevices(code);
}

std::int32_t MVUILayer::LoginUILayer(HWND parent) {
  GetPerformanceProfiler().Start("SetupEleSeal LoginUILayer begin");
  RudeZedinDlgProc login = Entries().RudeZedinDlg;
  if (login == nullptr) return -1;
  // No mode dialog is open during the login, so device changes reported meanwhile carry -1.
  currentDialog_.store(kNoDialog);
  // The entry's return value is dropped: the 0 below only says that the dialog was called, and the
  // outcome has to be read from account_.
  login(parent, InstallFolderAnsi(), &account_);
  GetPerformanceProfiler().Start("SetupEleSeal LoginUILayer end");
  return 0;
}

std::int32_t MVUILayer::VerifyPassWordUILayer(HWND parent, const std::string& keySerialNumber,
                                              const std::string& sealName) {
  VerifyPassWordDlgProc verify = Entries().VerifyPassWordDlg;
  if (verify == nullptr) return -1;
  DialogScope scope(*this);
  PrepareModeDialog(parent, kPasswordCheck, 0, InstallFolderAnsi());
  // Stays -1 when the entry writes nothing, so the caller sees the same value as for a missing
  // entry.
  std::int32_t result = -1;
  verify(keySerialNumber.c_str(), sealName.c_str(), &result);
  return result;
}

std::int32_t MVUILayer::PassWordUILayer(HWND parent) {
  PassWordDlgProc password = Entries().PassWordDlg;
  if (password == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  password(parent, InstallFolderAnsi());
  return 0;
}

std::int32_t MVUILayer::ShowMessageUILayer(HWND parent, const std::string& text, std::int32_t kind) {
  ShowMessageDlgProc show = Entries().ShowMessageDlg;
  if (show == nullptr) return -1;
  // A thread's own bridge never runs InitUILayer, so its folder is still empty at the first
  // message and is fetched here. currentDialog_ is left alone, so a message shown over an open
  // dialog of the same bridge keeps that dialog's code.
  if (installFolder_.empty()) installFolder_ = GetAppEnvironment().GetModuleFolder();
  std::int32_t result = -1;
  show(parent, InstallFolderAnsi(), text.c_str(), kind, &result);
  return result;
}

std::int32_t MVUILayer::StartSealUILayer(HWND parent, SealDialogInfo& seal) {
  StartSealDlgProc choose = Entries().StartSealDlg;
  if (choose == nullptr) return -1;
  DialogScope scope(*this);
  PrepareModeDialog(parent, kSealChoice, 0, InstallFolderAnsi());
  // StartSealDlg takes no parent and no folder; both reach the library only through InitDlg.
  choose(&seal);
  return 0;
}

std::int32_t MVUILayer::PaginSealUILayer(HWND parent, std::int32_t pageCount, SealDialogInfo& seal,
                                         DialogOptionValues& options) {
  PaginSealDlgProc choose = Entries().PaginSealDlg;
  if (choose == nullptr) return -1;
  DialogScope scope(*this);
  // The page count travels twice: for 12 pages InitDlg receives 12 as its value, then PaginSealDlg
  // receives 12 again.
  PrepareModeDialog(parent, kPagingSealChoice, pageCount, InstallFolderAnsi());
  choose(pageCount, &seal, &options);
  return 0;
}

std::int32_t MVUILayer::QRCodeSealUILayer(HWND parent, std::int32_t pageCount, SealDialogInfo& seal) {
  QRCodeSealDlgProc choose = Entries().QRCodeSealDlg;
  if (choose == nullptr) return -1;
  DialogScope scope(*this);
  PrepareModeDialog(parent, kQRCodeSealChoice, pageCount, InstallFolderAnsi());
  choose(pageCount, &seal);
  return 0;
}

std::int32_t MVUILayer::BatchVerificationUILayer(HWND parent, std::vector<SealDialogInfo>& seals) {
  BatchVerificationDlgProc show = Entries().BatchVerificationDlg;
  if (show == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  // The vector is passed by address, so whatever the library changes in it shows up in the
  // caller's records.
  show(parent, InstallFolderAnsi(), &seals);
  return 0;
}

std::int32_t MVUILayer::SingleVerificationUILayer(HWND parent, SealDialogInfo& seal) {
  SingleVerificationDlgProc show = Entries().SingleVerificationDlg;
  if (show == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  // Unlike the batch dialog, this hands the library's own return value on, so a -1 may come from
  // the entry as well as from its absence.
  return show(parent, InstallFolderAnsi(), &seal);
}

std::int32_t MVUILayer::ParamSetUILayer(HWND parent, DialogOptionValues& options) {
  ParamSetDlgProc show = Entries().ParamSetDlg;
  if (show == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  return show(parent, InstallFolderAnsi(), &options);
}

std::int32_t MVUILayer::SealSignMessageUILayer(_Sign_Message_Info& request) {
  SealSignMessageProc sign = Entries().SealSignMessage;
  // A value apart from the usual -1 tells callers that signing is not offered. No dialog code is
  // set for signing.
  if (sign == nullptr) return -10;
  return sign(&request);
}

std::int32_t MVUILayer::MyAccountUILayer(HWND parent) {
  MyAccountDlgProc show = Entries().MyAccountDlg;
  if (show == nullptr) return -1;
  DialogScope scope(*this);
  const std::string folder = InstallFolderAnsi();
  PrepareModeDialog(parent, kAccount, 0, folder);
  // This copy is taken after the one RefreshDeivce received, so a device change between the two is
  // already in it. Later changes reach the open dialog through RefreshDeivce with code 4.
  show(parent, folder, &account_, GetUILayerDeviceList().Copy());
  return 0;
}

std::int32_t MVUILayer::AboutSealUILayer(HWND parent) {
  AboutSealDlgProc show = Entries().AboutSealDlg;
  if (show == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  show(parent, InstallFolderAnsi());
  return 0;
}

std::int32_t MVUILayer::SmsSignVerUILayer(HWND parent) {
  SmsSignVerDlgProc check = Entries().SmsSignVerDlg;
  if (check == nullptr) return -1;
  currentDialog_.store(kNoDialog);
  // As with the password check, -1 covers both a missing entry and one that leaves the result
  // unwritten.
  std::int32_t result = -1;
  check(parent, InstallFolderAnsi(), &result);
  return result;
}

std::string MVUILayer::GetSealTimeUILayer() {
  std::string sealTime;
  // The library writes into a string owned by this side, which works only while both share the
  // same string layout and heap.
  if (GetSealTimeProc get = Entries().GetSealTime) get(&sealTime);
  return sealTime;
}

std::int32_t MVUILayer::OpenProgressUILayer(std::int32_t value, std::string text) {
  // Progress is optional: the answer is 0 with or without the entry, so callers cannot tell from
  // it whether a window appeared.
  if (OpenProgressProc open = Entries().OpenProgress) open(value, std::move(text));
  return 0;
}

std::int32_t MVUILayer::UpdateProgressUILayer(std::int32_t /*value*/) { return 0; }

std::int32_t MVUILayer::CloseProgressUILayer() {
  if (CloseProgressProc close = Entries().CloseProgress) close();
  return 0;
}
