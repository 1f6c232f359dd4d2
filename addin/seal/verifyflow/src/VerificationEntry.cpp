#include "seal/verifyflow/VerificationEntry.h"

#include <algorithm>

#include <foundation/codec/Base64.h>
#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>

namespace {

// The certificate as the dialogs take it: its bytes up to the first zero.
std::string CertificateText(const std::vector<unsigned char>& cert, std::int32_t length) {
  const std::size_t count = std::min<std::size_t>(cert.size(), static_cast<std::size_t>(std::max(length, 0)));
  const auto end = std::find(cert.begin(), cert.begin() + static_cast<std::ptrdiff_t>(count), 0);
  return std::string(cert.begin(), end);
}

std::string PictureBase64(const SES_ESealInfo& record) {
  const std::size_t count = std::min<std::size_t>(record.ImageBuffer.size(), record.uImageBufferLength);
  if (count == 0) return {};
  return Base64EncodeBytes(record.ImageBuffer.data(), static_cast<std::int32_t>(count), 0);
}

void FillSingle(const SES_ESealInfo2& record, SealDialogInfo& entry) {
  entry.VersionText = record.AppVersion;
  entry.UserCompanyNameChs = record.UserCompanyNameChs;
  entry.DocDigest = record.DocDigest;
  entry.Cert = CertificateText(record.Cert, record.CertLen);
  entry.ApprovalCompany = record.ApprovalCompany;
  entry.ProductDate = record.ProductDate;
  entry.Timestamp = record.Timestamp;
}

void FillBatch(const SES_ESealInfo2& record, SealDialogInfo& entry) {
  FillSingle(record, entry);
  entry.VersionText = record.AddinVersion;
  entry.UserCompanyNameEng = record.UserCompanyNameEng;
  entry.CompanyType = record.CompanyType;
  entry.SocialCredit = record.SocialCredit;
  entry.LegalPerson = record.LegalPerson;
  entry.LegalPersonId = record.LegalPersonId;
  entry.CertSerialNumber = record.CertSerialNumber;
  entry.SealName = record.SealName;
  entry.SealCode = record.SealCode;
  entry.SealPicFormat = record.SealPicFormat;
  entry.SealPicWidthMM = record.SealPicWidthMM;
  entry.SealPicHeightMM = record.SealPicHeightMM;
  entry.SealType = record.SealType;
  entry.ProduceCompanyName = record.ProduceCompanyName;
  entry.ProduceCompanyCode = record.ProduceCompanyCode;
  entry.ProductDateCopy = record.ProductDate;
  entry.SealApplyPerson = record.SealApplyPerson;
  entry.SealApplyPersonId = record.SealApplyPersonId;
}

}  // namespace

SealDialogInfo MakeVerificationEntry(const SES_ESealInfo& record, VerificationDialog dialog, bool valid) {
  SealDialogInfo entry;
  entry.VerifyResult = valid ? 0 : 1;
  entry.AppName = record.AppName;
  entry.DocName = record.DocName;
  entry.SealTime = record.SealTime;
  const bool batch = dialog == VerificationDialog::kBatch;
  if (batch) {
    entry.DocId = record.DocId;
    entry.DocType = record.DocType;
    entry.VersionText = record.AddinVersion;
    entry.KeySerialNumber = record.KeySerialNumber;
    entry.ComputerIP = record.ComputerIP;
    entry.ComputerMACAddr = record.ComputerMACAddr;
    entry.SealOrder = record.SealOrder;
    entry.SealImageBase64 = PictureBase64(record);
  } else {
    entry.VersionText = record.AppVersion;
  }
  if (const auto* current = dynamic_cast<const SES_ESealInfo2*>(&record)) {
    batch ? FillBatch(*current, entry) : FillSingle(*current, entry);
  } else if (const auto* legacy = dynamic_cast<const SES_ESealInfo1*>(&record); legacy != nullptr && batch) {
    entry.SealName = legacy->SealName;
    entry.SealCode = legacy->SealCode;
    entry.SealType = legacy->SealType;
    entry.SealApplyPerson = legacy->SealApplyPerson;
  }
  return entry;
}

SealDialogInfo MakeMissingRecordEntry(const std::string& recordKey) {
  SealDialogInfo entry;
  entry.VerifyResult = 1;
  const std::u16string name = GetStringUtility().StringToWide(recordKey, CP_ACP);
  ParseSealObjectName(name, nullptr, &entry.SealCode, &entry.SealOrder, nullptr);
  return entry;
}
