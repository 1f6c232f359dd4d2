#include "seal/store/WriteSealInfo.h"

#include <cmath>
#include <limits>

#include <foundation/settings/SealConfig.h>
#include <host/adapter/OfficeDocAdapter.h>

#include "seal/store/SealInfoStore.h"

namespace {

// Millimetres toward zero; a value no seal picture has gives 0.
std::int32_t WholeMillimetres(double value) {
  if (!(value >= 0.0 && value <= kMaxSealExtent)) return 0;
  return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace

bool WriteSealInfo(const SealDialogInfo& chosen, SES_ESealInfo2& record) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  record.AddinVersion = kCurrentAddinVersion;
  record.AppName = adapter.GetHostDisplayName();
  record.DocName = adapter.GetDocumentName();
  record.DocId = adapter.NewGuidText();
  record.AppVersion = adapter.GetHostVersionText();
  record.DocType = adapter.GetHostDisplayName();
  record.ComputerIP = adapter.GetComputerIpText();
  record.ComputerMACAddr = adapter.GetMacAddress();
  record.SealType = chosen.SealType;
  record.ApprovalCompany = chosen.ApprovalCompany;
  record.ProduceCompanyName = chosen.ProduceCompanyName;
  record.ProduceCompanyCode = chosen.ProduceCompanyCode;
  record.ProductDate = chosen.ProductDate;
  record.SealApplyPerson = chosen.SealApplyPerson;
  record.SealApplyPersonId = chosen.SealApplyPersonId;
  record.SealPicFormat = chosen.SealPicFormat;
  record.SealName = chosen.SealName;
  record.SealCode = chosen.SealCode;
  record.UserCompanyNameChs = chosen.UserCompanyNameChs;
  record.UserCompanyNameEng = chosen.UserCompanyNameEng;
  record.CompanyType = chosen.CompanyType;
  record.SocialCredit = chosen.SocialCredit;
  record.LegalPerson = chosen.LegalPerson;
  record.LegalPersonId = chosen.LegalPersonId;
  record.SealPicWidthMM = WholeMillimetres(chosen.SealPicWidthMM);
  record.SealPicHeightMM = WholeMillimetres(chosen.SealPicHeightMM);
  record.CertSerialNumber = chosen.CertSerialNumber;
  record.SetCert(chosen.Cert.data(), chosen.Cert.size());
  record.KeySerialNumber = chosen.KeySerialNumber;
  record.SealESTypeVal = "mtoken";
  record.sealTypeEx = 0;
  record.OnlineMode = chosen.OnlineMode;
  const CSealConfig& settings = GetSealSettings();
  record.InFrontOfText = settings.GetInFrontOfText() != 0;
  record.SealAtomizePower = static_cast<float>(settings.GetAtomizePower());
  record.IsSealValid = true;
  record.SealOrder = GetThreadSealInfoStore().NextSealOrder();
  record.XlsSheetName = "NULL";
  return true;
}
