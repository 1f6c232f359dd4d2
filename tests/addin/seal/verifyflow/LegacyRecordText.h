// A seal stamped by an add-in up to 8.0.2.15: its record text as such
// add-ins stored it, and the members of it the legacy digest takes in.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "seal/record/SealInfo.h"

namespace verifyflow_testing {

// The form-1 record text with its digest, on the given worksheet ("NULL"
// stands in the text of a Word-like document's seal).
inline std::string LegacyRecordText(const std::string& sealValue, const std::string& sheet = "NULL") {
  std::ifstream in(std::string(SEAL_RECORD_FIXTURES) + "/legacy_8_0_2_15.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"9f86d081884c7d659a2feaa0c55ad015", sealValue},
                                 {"\"XlsSheetName\":\t\"NULL\"", "\"XlsSheetName\":\t\"" + sheet + "\""}}) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return {};
    text.replace(at, from.size(), to);
  }
  return text;
}

// The members of that text the legacy digest takes in, set by hand rather
// than read by the record's loader.
inline void FillLegacyRecordByHand(SES_ESealInfo1& record) {
  record.DataId = "WLSD&OLD_002";
  record.UnitName = "Unit";
  record.UnitType = "UT";
  record.QyCode = "QY";
  record.KeySerialNumber = "KEY-7";
  record.LegalPerson = "LP";
  record.LegalCert = "LC";
  record.SealName = "\xb2\xe2\xca\xd4\xd5\xc2";
  record.SealCode = "OLD";
  record.SealType = "ST";
  record.SealShape = "round";
  record.SealExt = "EXT";
  record.SealAuditUnitCode = "AUC";
  record.SealAuditDate = "2018-01-01";
  record.SealMakeUnitCode = "MUC";
  record.SealMakeDate = "2018-02-02";
  record.SealApplyPerson = "SAP";
  record.SealApplyPersonCert = "SAPC";
  record.XlsSheetName = "NULL";
  record.SealLeft = 10;
  record.SealTop = 20;
  record.SealWidth = 113;
  record.SealHeight = 114;
}

}  // namespace verifyflow_testing
