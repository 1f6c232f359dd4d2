// The stored text of a form-2 record. The keys go in this order, each once:
// readers of earlier releases and the documents already sealed rely on it.
#include <algorithm>
#include <cmath>

#include <foundation/codec/Base64.h>

#include "StoredText.h"
#include "seal/record/SealInfo.h"

namespace {

void AddString(cJSON* object, const char* key, const std::string& value) {
  // A string member is written up to its first zero character.
  cJSON_AddStringToObject(object, key, value.c_str());
}

void AddNumber(cJSON* object, const char* key, double value) { cJSON_AddNumberToObject(object, key, value); }

void AddBool(cJSON* object, const char* key, bool value) { cJSON_AddBoolToObject(object, key, value ? 1 : 0); }

// Base64 of the first `count` bytes; never past the buffer.
void AddBytes(cJSON* object, const char* key, const std::vector<unsigned char>& bytes, std::int64_t count) {
  const auto used = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(bytes.size())));
  AddString(object, key, used == 0 ? std::string() : Base64EncodeBytes(bytes.data(), used, 0));
}

// The whole-number part of the strength, toward zero.
double WholePart(float value) { return std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0; }

}  // namespace

SES_ESealInfo2::SES_ESealInfo2() = default;
SES_ESealInfo2::~SES_ESealInfo2() = default;

std::u16string SES_ESealInfo2::Save() {
  const seal_json::JsonPtr root(cJSON_CreateObject());
  cJSON* o = root.get();
  AddString(o, "DataId", DataId);
  AddString(o, "EncryptedDigest", EncryptedDigest);
  AddBool(o, "IsSealValid", IsSealValid);
  AddString(o, "AppName", AppName);
  AddString(o, "DocId", DocId);
  AddString(o, "DocName", DocName);
  AddString(o, "DocType", DocType);
  AddString(o, "AppVersion", AppVersion);
  AddString(o, "SealESTypeVal", SealESTypeVal);
  AddString(o, "SealName", SealName);
  AddString(o, "SealCode", SealCode);
  AddString(o, "UserCompanyNameChs", UserCompanyNameChs);
  AddString(o, "UserCompanyNameEng", UserCompanyNameEng);
  AddString(o, "UserCompanyCode", UserCompanyCode);
  AddString(o, "CertStartTime", CertStartTime);
  AddString(o, "CertEndTime", CertEndTime);
  AddString(o, "CertIssuer", CertIssuer);
  AddString(o, "CertPubkeyAlg", CertPubkeyAlg);
  AddString(o, "CompanyType", CompanyType);
  AddString(o, "SocialCredit", SocialCredit);
  AddString(o, "LegalPerson", LegalPerson);
  AddString(o, "LegalPersonId", LegalPersonId);
  AddString(o, "Timestamp", Timestamp);
  AddString(o, "KeySerialNumber", KeySerialNumber);
  AddString(o, "SealTime", SealTime);
  AddString(o, "ComputerIP", ComputerIP);
  AddString(o, "ComputerMACAddr", ComputerMACAddr);
  AddString(o, "SealPicFormat", SealPicFormat);
  AddNumber(o, "SealPicWidthMM", SealPicWidthMM);
  AddNumber(o, "SealPicHeightMM", SealPicHeightMM);
  AddString(o, "DocDigest", DocDigest);
  AddString(o, "CertSerialNumber", CertSerialNumber);
  AddNumber(o, "SealOrder", SealOrder);
  AddString(o, "AddinVersion", AddinVersion);
  AddBool(o, "InFrontOfText", InFrontOfText);
  AddNumber(o, "SealAtomizePower", WholePart(SealAtomizePower));
  AddNumber(o, "sealTypeEx", sealTypeEx);
  AddNumber(o, "OnlineMode", OnlineMode);
  AddString(o, "SealType", SealType);
  AddString(o, "ApprovalCompany", ApprovalCompany);
  AddString(o, "ProduceCompanyName", ProduceCompanyName);
  AddString(o, "ProduceCompanyCode", ProduceCompanyCode);
  AddString(o, "ProductDate", ProductDate);
  AddString(o, "SealApplyPerson", SealApplyPerson);
  AddString(o, "SealApplyPersonId", SealApplyPersonId);
  AddString(o, "XlsSheetName", XlsSheetName);
  AddNumber(o, "StampLeft", StampLeft);
  AddNumber(o, "StampTop", StampTop);
  AddNumber(o, "StampWidth", StampWidth);
  AddNumber(o, "StampHeight", StampHeight);
  AddString(o, "InlineShapesInfo", InlineShapesInfo);
  AddString(o, "ShapesInfo", ShapesInfo);
  AddNumber(o, "CurrentPage", CurrentPage);
  AddNumber(o, "uImageBufferLength", uImageBufferLength);
  AddBytes(o, "ImageBuffer", ImageBuffer, uImageBufferLength);
  // The count written is the number of ratios actually held.
  const auto parts = static_cast<std::uint32_t>(std::min<std::size_t>(uPagingSealParts, PagingSealPartRatio.size()));
  AddNumber(o, "uPagingSealParts", parts);
  for (std::uint32_t i = 0; i < parts; ++i)
    AddNumber(o, ("PagingSealPartRatio_" + std::to_string(i)).c_str(), static_cast<double>(PagingSealPartRatio[i]));
  AddNumber(o, "CertLen", CertLen);
  AddBytes(o, "Cert", Cert, CertLen);
  AddNumber(o, "SignLen", SignLen);
  AddBytes(o, "SignData", SignData, SignLen);
  // Last, and only when taken: a record without it saves as it always did.
  if (!DocDigestFull.empty()) AddString(o, "DocDigestFull", DocDigestFull);
  return seal_record::MakeStoredText(o);
}
