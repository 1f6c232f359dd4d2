// The 21 entries of the dialog library "MVOfficeUILayer.dll" as the add-in
// calls them. The library shares the add-in's layout of string objects,
// growable arrays and records: folders and progress texts cross as ANSI
// (GBK) string objects by value, message and password texts as zero-terminated
// ANSI pointers, records as the add-in's own objects.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/Records.h"

using InitLogProc = std::int32_t (*)(char** installFolder);
using InitDlgProc = std::int32_t (*)(HWND parent, std::int32_t value, std::string folder);
using RudeZedinDlgProc = std::int32_t (*)(HWND parent, std::string folder, _System_Login_Info* account);
using PassWordDlgProc = std::int32_t (*)(HWND parent, std::string folder);
using StartSealDlgProc = std::int32_t (*)(SealDialogInfo* seal);
using PaginSealDlgProc = std::int32_t (*)(std::int32_t pageCount, SealDialogInfo* seal, DialogOptionValues* options);
using QRCodeSealDlgProc = std::int32_t (*)(std::int32_t pageCount, SealDialogInfo* seal);
using BatchVerificationDlgProc = std::int32_t (*)(HWND parent, std::string folder, std::vector<SealDialogInfo>* seals);
using ParamSetDlgProc = std::int32_t (*)(HWND parent, std::string folder, DialogOptionValues* options);
using ShowMessageDlgProc = std::int32_t (*)(HWND parent, std::string folder, const char* text, std::int32_t kind,
                                            std::int32_t* result);
using SingleVerificationDlgProc = std::int32_t (*)(HWND parent, std::string folder, SealDialogInfo* seal);
using VerifyPassWordDlgProc = std::int32_t (*)(const char* keySerialNumber, const char* sealName, std::int32_t* result);
using SealSignMessageProc = std::int32_t (*)(_Sign_Message_Info* request);
using MyAccountDlgProc = std::int32_t (*)(HWND parent, std::string folder, _System_Login_Info* account,
                                          std::vector<DeviceChangeRecord> devices);
using AboutSealDlgProc = std::int32_t (*)(HWND parent, std::string folder);
using GetSealTimeProc = std::int32_t (*)(std::string* sealTime);
using OpenProgressProc = std::int32_t (*)(std::int32_t value, std::string text);
using UpdateProgressProc = std::int32_t (*)(std::int32_t value);
using CloseProgressProc = std::int32_t (*)();
using SmsSignVerDlgProc = std::int32_t (*)(HWND parent, std::string folder, std::int32_t* result);
using RefreshDeivceProc = std::int32_t (*)(std::int32_t dialogCode, std::vector<DeviceChangeRecord> devices);

// The bound addresses, in binding order; null until bound. One table serves
// every bridge object of the module.
struct DialogLibraryEntries {
  InitLogProc InitLog = nullptr;
  InitDlgProc InitDlg = nullptr;
  RudeZedinDlgProc RudeZedinDlg = nullptr;
  PassWordDlgProc PassWordDlg = nullptr;
  StartSealDlgProc StartSealDlg = nullptr;
  PaginSealDlgProc PaginSealDlg = nullptr;
  QRCodeSealDlgProc QRCodeSealDlg = nullptr;
  BatchVerificationDlgProc BatchVerificationDlg = nullptr;
  ParamSetDlgProc ParamSetDlg = nullptr;
  ShowMessageDlgProc ShowMessageDlg = nullptr;
  SingleVerificationDlgProc SingleVerificationDlg = nullptr;
  VerifyPassWordDlgProc VerifyPassWordDlg = nullptr;
  SealSignMessageProc SealSignMessage = nullptr;
  MyAccountDlgProc MyAccountDlg = nullptr;
  AboutSealDlgProc AboutSealDlg = nullptr;
  GetSealTimeProc GetSealTime = nullptr;
  OpenProgressProc OpenProgress = nullptr;
  UpdateProgressProc UpdateProgress = nullptr;
  CloseProgressProc CloseProgress = nullptr;
  SmsSignVerDlgProc SmsSignVerDlg = nullptr;
  RefreshDeivceProc RefreshDeivce = nullptr;

  // Looks every name up in binding order; a name the library does not export
  // leaves its entry null and the others are still bound.
  void Bind(HMODULE module);
  void Clear() { *this = DialogLibraryEntries{}; }
};

inline constexpr char16_t kDialogLibraryFileName[] = u"MVOfficeUILayer.dll";

// The module-wide entry table.
DialogLibraryEntries& SharedDialogLibraryEntries();
