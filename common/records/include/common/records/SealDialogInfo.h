// The seal record exchanged with the dialog library: the seal the user chose
// in a seal-choice dialog, and the seal data shown by the verification
// dialogs. The library writes into the string objects directly, so the member
// order and types are part of the shared layout. Members named ReservedN
// (N is the member's position) are not used by the add-in; they travel
// unchanged between the library and the add-in's copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SealDialogInfo {
  std::int32_t VerifyResult = 0;  // 0 valid, 1 otherwise
  std::int32_t Reserved2 = 0;
  std::int32_t Reserved3 = 0;
  std::string AppName;
  std::string DocId;
  std::string DocName;
  std::string DocType;
  std::string VersionText;
  std::string Reserved9;
  std::string UserCompanyNameChs;
  std::string UserCompanyNameEng;
  std::string CompanyType;
  std::string SocialCredit;
  std::string LegalPerson;
  std::string LegalPersonId;
  std::string Reserved16;
  std::string KeySerialNumber;
  std::string Reserved18;
  std::string CertSerialNumber;
  std::string SealTime;
  std::string ComputerIP;
  std::string ComputerMACAddr;
  std::string DocDigest;
  std::string SealName;  // empty after a choice dialog: the user cancelled
  std::string SealCode;
  std::string SealPicFormat;
  double SealPicWidthMM = 0.0;
  double SealPicHeightMM = 0.0;
  std::string Cert;  // a byte buffer: as many bytes as its length
  std::string Reserved30;
  std::string Reserved31;
  std::int32_t SealOrder = 0;
  std::string Reserved33;
  std::string Reserved34;
  std::string SealImageBase64;  // empty after a choice dialog: the user cancelled
  std::string Reserved36;
  std::int32_t Reserved37 = 0;
  std::int32_t Reserved38 = 0;
  std::int32_t OnlineMode = 0;  // 1: the seal asks for an SMS check
  std::int32_t Reserved40 = 0;
  std::int32_t Reserved41 = 0;
  std::string SealType;
  std::string Reserved43;
  std::int32_t Reserved44 = 0;
  std::string Reserved45;
  std::string Reserved46;
  std::int32_t Reserved47 = 0;
  std::string Reserved48;
  std::string ApprovalCompany;
  std::string Reserved50;
  std::string ProductDate;
  std::string ProduceCompanyName;
  std::string ProduceCompanyCode;
  std::string ProductDateCopy;
  std::string SealApplyPerson;
  std::string SealApplyPersonId;
  std::string Reserved57;
  std::int32_t Reserved58 = 0;
  std::int32_t Reserved59 = 0;
  std::string Reserved60;
  std::string Reserved61;
  std::string Reserved62;
  std::string Reserved63;
  std::string Reserved64;
  std::string Reserved65;
  std::string Reserved66;
  std::string Reserved67;
  std::string Reserved68;
  std::string Reserved69;
  std::string Reserved70;
  double Reserved71 = 0.0;
  double Reserved72 = 0.0;
  double Reserved73 = 0.0;
  double Reserved74 = 0.0;
  std::string Reserved75;
  std::int32_t Reserved76 = 0;
  std::int32_t Reserved77 = 0;
  // The library's own list; the add-in only copies it along.
  std::vector<std::string> Reserved78;
  std::int32_t Reserved79 = 0;
  std::int32_t Reserved80 = 0;
  std::int32_t Reserved81 = 0;
  std::int32_t Reserved82 = 0;
  std::string Reserved83;
  std::string Timestamp;
};
