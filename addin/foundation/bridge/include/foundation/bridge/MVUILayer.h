// The bridge to the dialog library: loads "MVOfficeUILayer.dll" once, binds
// its entries and offers one wrapper per entry. A wrapper whose entry is not
// bound returns its fixed "missing" value without calling anything, so the
// add-in keeps working when the library is absent.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/Records.h"
#include "foundation/bridge/DialogLibraryEntries.h"

class MVUILayer {
 public:
  // Codes of the dialog the bridge has open, passed on with every device change.
  enum DialogCode : std::int32_t {
    kNoDialog = -1,
    kSealChoice = 0,
    kPagingSealChoice = 1,
    kQRCodeSealChoice = 2,
    kPasswordCheck = 3,
    kAccount = 4,
  };

  MVUILayer() = default;
  // The object that loaded the library frees it and unbinds the entries.
  ~MVUILayer();
  MVUILayer(const MVUILayer&) = delete;
  MVUILayer& operator=(const MVUILayer&) = delete;

  // 0 when the library is loaded (whatever entries it exports), -1 when it
  // cannot be loaded from the install folder.
  std::int32_t InitUILayer();

  std::int32_t LoginUILayer(HWND parent);
  std::int32_t VerifyPassWordUILayer(HWND parent, const std::string& keySerialNumber, const std::string& sealName);
  std::int32_t PassWordUILayer(HWND parent);
  std::int32_t ShowMessageUILayer(HWND parent, const std::string& text, std::int32_t kind);
  std::int32_t StartSealUILayer(HWND parent, SealDialogInfo& seal);
  std::int32_t PaginSealUILayer(HWND parent, std::int32_t pageCount, SealDialogInfo& seal, DialogOptionValues& options);
  std::int32_t QRCodeSealUILayer(HWND parent, std::int32_t pageCount, SealDialogInfo& seal);
  std::int32_t BatchVerificationUILayer(HWND parent, std::vector<SealDialogInfo>& seals);
  std::int32_t SingleVerificationUILayer(HWND parent, SealDialogInfo& seal);
  std::int32_t ParamSetUILayer(HWND parent, DialogOptionValues& options);
  // -10 when the library offers no signing.
  std::int32_t SealSignMessageUILayer(_Sign_Message_Info& request);
  std::int32_t MyAccountUILayer(HWND parent);
  std::int32_t AboutSealUILayer(HWND parent);
  std::int32_t SmsSignVerUILayer(HWND parent);
  // The seal time text; empty when the library offers none.
  std::string GetSealTimeUILayer();
  std::int32_t OpenProgressUILayer(std::int32_t value, std::string text);
  std::int32_t UpdateProgressUILayer(std::int32_t value);
  std::int32_t CloseProgressUILayer();

  // Device hand-overs from the peripheral manager's watcher thread.
  void InsertDeivce(const DeviceChangeRecord& record);
  void RemoveDeivce(const DeviceChangeRecord& record);

  // The account the library's login and account dialogs fill; an empty
  // authenName means nobody is logged in.
  _System_Login_Info& GetAccount() { return account_; }
  const _System_Login_Info& GetAccount() const { return account_; }

  std::int32_t GetCurrentDialog() const { return currentDialog_.load(); }
  const std::u16string& GetInstallFolder() const { return installFolder_; }
  HMODULE GetModule() const { return module_; }

 private:
  class DialogScope;

  std::string InstallFolderAnsi() const;
  void RefreshDevices(std::int32_t dialogCode) const;
  // currentDialog = code, InitDlg(parent, value), RefreshDeivce: what every
  // choice, password-check and account dialog does before its own entry.
  void PrepareModeDialog(HWND parent, DialogCode code, std::int32_t initValue, const std::string& folder);

  HMODULE module_ = nullptr;
  std::u16string unusedText_;
  std::u16string installFolder_;
  _System_Login_Info account_;
  // Written on the UI thread, read on the device watcher thread.
  std::atomic<std::int32_t> currentDialog_{kNoDialog};
};

// The add-in's bridge: built when the module loads, destroyed (freeing the
// library) when it unloads.
MVUILayer& GetUILayer();

// The prompts' own bridge object of the calling thread: never initialised,
// it calls the entries the add-in's bridge bound.
MVUILayer& GetThreadInstance();
