// One cloud seal. The record is larger than what the seal list fills: the
// dialog library keeps its own data in the other fields (named reservedNN
// after their place), which this library leaves as constructed. Texts are
// ANSI (GBK). A new record has empty texts, an empty list and every number 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _MV_SEAL_EXT_ENTRY {
  std::string text;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
};

struct _MV_SEAL_INFO {
  std::int32_t reserved01 = 0;
  std::int32_t reserved02 = 0;
  std::int32_t reserved03 = 0;
  std::string reserved04, reserved05, reserved06, reserved07, reserved08, reserved09;
  std::string companyName;
  std::string reserved11, reserved12;
  std::string creditCode;
  std::string reserved14, reserved15, reserved16, reserved17, reserved18, reserved19, reserved20, reserved21,
      reserved22, reserved23;
  std::string name;
  std::string sealCode;
  std::string reserved26;
  double sizeWidth = 0.0;
  double sizeHeight = 0.0;
  std::string reserved29, reserved30, reserved31;
  std::int32_t reserved32 = 0;
  std::string reserved33, reserved34;
  std::string base64Code;  // the seal picture
  std::string hash;
  std::int32_t reserved37 = 0, reserved38 = 0, reserved39 = 0, reserved40 = 0;
  std::int32_t status = 0;
  std::string sealType;
  std::string reserved43;
  std::int32_t reserved44 = 0;
  std::string reserved45, reserved46;
  std::int32_t reserved47 = 0;
  std::string reserved48, reserved49, reserved50;
  std::string creationDate;
  std::string reserved52, reserved53;
  std::string updateDate;
  std::string reserved55, reserved56, reserved57;
  std::int32_t reserved58 = 0, reserved59 = 0;
  std::string id;
  std::string sealSaveID;
  std::string fileUrl;
  std::string userID;
  std::string companyPhone;
  std::string reserved65, reserved66, reserved67, reserved68, reserved69, reserved70;
  std::int32_t reserved71 = 0;
  double reserved72 = 0.0, reserved73 = 0.0, reserved74 = 0.0;
  std::string reserved75;
  std::int32_t reserved76 = 0, reserved77 = 0;
  std::vector<_MV_SEAL_EXT_ENTRY> reserved78;
  std::int32_t reserved79 = 0, reserved80 = 0, reserved81 = 0, reserved82 = 0;
  std::string reserved83, reserved84;
};
