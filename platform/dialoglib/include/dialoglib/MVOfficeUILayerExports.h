// The 21 exports of our stand-in for the dialog library "MVOfficeUILayer.dll".
// Every entry has a plain C name, so the add-in binds it by the name alone;
// the entries that take folders, texts or device lists take them as the
// add-in's string objects and growable arrays by value, which the add-in and
// the library share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/Records.h"

#define MVOFFICEUILAYER_EXPORT __attribute__((visibility("default")))

extern "C" {

MVOFFICEUILAYER_EXPORT std::int32_t InitLog(char** installFolder);
MVOFFICEUILAYER_EXPORT std::int32_t InitDlg(HWND parent, std::int32_t value, std::string folder);
MVOFFICEUILAYER_EXPORT std::int32_t RudeZedinDlg(HWND parent, std::string folder, _System_Login_Info* account);
MVOFFICEUILAYER_EXPORT std::int32_t PassWordDlg(HWND parent, std::string folder);
MVOFFICEUILAYER_EXPORT std::int32_t StartSealDlg(SealDialogInfo* seal);
MVOFFICEUILAYER_EXPORT std::int32_t PaginSealDlg(std::int32_t pageCount, SealDialogInfo* seal,
                                                 DialogOptionValues* options);
MVOFFICEUILAYER_EXPORT std::int32_t QRCodeSealDlg(std::int32_t pageCount, SealDialogInfo* seal);
MVOFFICEUILAYER_EXPORT std::int32_t BatchVerificationDlg(HWND parent, std::string folder,
                                                         std::vector<SealDialogInfo>* seals);
MVOFFICEUILAYER_EXPORT std::int32_t ParamSetDlg(HWND parent, std::string folder, DialogOptionValues* options);
MVOFFICEUILAYER_EXPORT std::int32_t ShowMessageDlg(HWND parent, std::string folder, const char* text, std::int32_t kind,
                                                   std::int32_t* result);
MVOFFICEUILAYER_EXPORT std::int32_t SingleVerificationDlg(HWND parent, std::string folder, SealDialogInfo* seal);
MVOFFICEUILAYER_EXPORT std::int32_t VerifyPassWordDlg(const char* keySerialNumber, const char* sealName,
                                                      std::int32_t* result);
MVOFFICEUILAYER_EXPORT std::int32_t SealSignMessage(_Sign_Message_Info* request);
MVOFFICEUILAYER_EXPORT std::int32_t MyAccountDlg(HWND parent, std::string folder, _System_Login_Info* account,
                                                 std::vector<DeviceChangeRecord> devices);
MVOFFICEUILAYER_EXPORT std::int32_t AboutSealDlg(HWND parent, std::string folder);
MVOFFICEUILAYER_EXPORT std::int32_t GetSealTime(std::string* sealTime);
MVOFFICEUILAYER_EXPORT std::int32_t OpenProgress(std::int32_t value, std::string text);
MVOFFICEUILAYER_EXPORT std::int32_t UpdateProgress(std::int32_t value);
MVOFFICEUILAYER_EXPORT std::int32_t CloseProgress();
MVOFFICEUILAYER_EXPORT std::int32_t SmsSignVerDlg(HWND parent, std::string folder, std::int32_t* result);
MVOFFICEUILAYER_EXPORT std::int32_t RefreshDeivce(std::int32_t dialogCode, std::vector<DeviceChangeRecord> devices);

}  // extern "C"
