// Reading a form-2 record. Keys match without regard to letter case; a key
// that is absent, or whose value has another JSON type, leaves its member.
#include "JsonMembers.h"
#include "RecordChecks.h"
#include "seal/record/SealInfo.h"

void SES_ESealInfo2::LoadMembers(const seal_record::JsonMembers& m) {
  LoadCommonMembers(m);
  m.ReadString("EncryptedDigest", EncryptedDigest);
  m.ReadString("SealESTypeVal", SealESTypeVal);
  m.ReadString("SealName", SealName);
  m.ReadString("SealCode", SealCode);
  m.ReadString("UserCompanyNameChs", UserCompanyNameChs);
  m.ReadString("UserCompanyNameEng", UserCompanyNameEng);
  m.ReadString("UserCompanyCode", UserCompanyCode);
  m.ReadString("CertStartTime", CertStartTime);
  m.ReadString("CertEndTime", CertEndTime);
  m.ReadString("CertIssuer", CertIssuer);
  m.ReadString("CertPubkeyAlg", CertPubkeyAlg);
  m.ReadString("CompanyType", CompanyType);
  m.ReadString("SocialCredit", SocialCredit);
  m.ReadString("LegalPerson", LegalPerson);
  m.ReadString("LegalPersonId", LegalPersonId);
  m.ReadString("Timestamp", Timestamp);
  m.ReadString("KeySerialNumber", KeySerialNumber);
  m.ReadString("SealPicFormat", SealPicFormat);
  m.ReadInt32("SealPicWidthMM", SealPicWidthMM);
  m.ReadInt32("SealPicHeightMM", SealPicHeightMM);
  m.ReadString("DocDigest", DocDigest);
  m.ReadString("CertSerialNumber", CertSerialNumber);
  m.ReadBool("InFrontOfText", InFrontOfText);
  m.ReadFloat("SealAtomizePower", SealAtomizePower);
  m.ReadInt32("sealTypeEx", sealTypeEx);
  m.ReadInt32("OnlineMode", OnlineMode);
  m.ReadString("SealType", SealType);
  m.ReadString("ApprovalCompany", ApprovalCompany);
  m.ReadString("ProduceCompanyName", ProduceCompanyName);
  m.ReadString("ProduceCompanyCode", ProduceCompanyCode);
  m.ReadString("ProductDate", ProductDate);
  m.ReadString("SealApplyPerson", SealApplyPerson);
  m.ReadString("SealApplyPersonId", SealApplyPersonId);
  m.ReadInt32("StampLeft", StampLeft);
  m.ReadInt32("StampTop", StampTop);
  m.ReadInt32("StampWidth", StampWidth);
  m.ReadInt32("StampHeight", StampHeight);
  m.ReadString("InlineShapesInfo", InlineShapesInfo);
  m.ReadString("ShapesInfo", ShapesInfo);
  m.ReadInt32("CurrentPage", CurrentPage);
  LoadPictureAndPieces(m);
  // The length members follow what the text carries, not what it claims.
  CertLen = 0;
  if (m.ReadBase64("Cert", Cert)) CertLen = static_cast<std::int32_t>(Cert.size());
  SignLen = 0;
  if (m.ReadBase64("SignData", SignData)) SignLen = static_cast<std::int32_t>(SignData.size());
  m.ReadString("DocDigestFull", DocDigestFull);
  // Blanking the member must not fall back to the earlier digest, which
  // does not see every byte: present, it has to be a digest.
  if (const cJSON* full = m.Find("DocDigestFull"); full != nullptr && (!cJSON_IsString(full) || DocDigestFull.empty()))
    LoadFaults |= kSealInfoFaultFullDigest;

  // These size pictures and shapes and set the fading.
  seal_record::CheckStrength(SealAtomizePower, LoadFaults);
  for (std::int32_t* extent : {&SealPicWidthMM, &SealPicHeightMM, &StampWidth, &StampHeight})
    seal_record::CheckExtent(*extent, LoadFaults);
  FinishLoad(m.IsObject());
}
