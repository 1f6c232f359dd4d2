// Reading a legacy (form-1) record, written by add-ins up to 8.0.2.15.
// Such records are never written again.
#include <algorithm>
#include <cstring>

#include "JsonMembers.h"
#include "RecordChecks.h"
#include "seal/record/SealInfo.h"

namespace {

// At most the block's size is taken; the rest of the block stays as it was.
template <std::size_t N>
void ReadBlock(const seal_record::JsonMembers& m, std::string_view key, std::array<unsigned char, N>& block) {
  std::vector<unsigned char> bytes;
  if (!m.ReadBase64(key, bytes)) return;
  std::memcpy(block.data(), bytes.data(), std::min(bytes.size(), N));
}

}  // namespace

SES_ESealInfo1::SES_ESealInfo1() = default;
SES_ESealInfo1::~SES_ESealInfo1() = default;

std::u16string SES_ESealInfo1::Save() { return u"not implemented"; }

void SES_ESealInfo1::LoadMembers(const seal_record::JsonMembers& m) {
  LoadCommonMembers(m);
  m.ReadInt32("SealESTypeVal", SealESTypeVal);
  m.ReadString("SealName", SealName);
  m.ReadString("SealCode", SealCode);
  m.ReadString("UnitName", UnitName);
  m.ReadString("UniteName", UniteName);
  m.ReadString("UnitCode", UnitCode);
  m.ReadString("UnitType", UnitType);
  m.ReadString("QyCode", QyCode);
  m.ReadString("LegalPerson", LegalPerson);
  m.ReadString("LegalCert", LegalCert);
  m.ReadString("KeySN", KeySerialNumber);
  m.ReadString("SealExt", SealExt);
  m.ReadDouble("SealWidthCM", SealWidthCM);
  m.ReadDouble("SealHeightCM", SealHeightCM);
  m.ReadString("SealValue", SealValue);
  m.ReadString("CertSN", CertSN);
  m.ReadInt32("SealDecryption", SealDecryption);
  m.ReadInt32("IsInFrontOfText", IsInFrontOfText);
  m.ReadFloat("SealAtomizePower", SealAtomizePower);
  m.ReadInt32("sealTypeEx", sealTypeEx);
  m.ReadInt32("onlineMode", onlineMode);
  m.ReadString("SealType", SealType);
  m.ReadString("SealShape", SealShape);
  m.ReadString("SealAuditUnit", SealAuditUnit);
  m.ReadString("SealAuditUnitCode", SealAuditUnitCode);
  m.ReadString("SealAuditDate", SealAuditDate);
  m.ReadString("SealMakeUnit", SealMakeUnit);
  m.ReadString("SealMakeUnitCode", SealMakeUnitCode);
  m.ReadString("SealMakeDate", SealMakeDate);
  m.ReadString("SealApplyPerson", SealApplyPerson);
  m.ReadString("SealApplyPersonCert", SealApplyPersonCert);
  m.ReadUInt32("Identifier", Identifier);
  m.ReadInt32("SealLeft", SealLeft);
  m.ReadInt32("SealTop", SealTop);
  m.ReadInt32("SealWidth", SealWidth);
  m.ReadInt32("SealHeight", SealHeight);
  m.ReadString("InlineShapesInfo", InlineShapesInfo);
  m.ReadString("ShapesInfo", ShapesInfo);
  m.ReadInt32("m_CurrentPage", m_CurrentPage);
  LoadPictureAndPieces(m);
  ReadBlock(m, "ESKeySignatureInfo", ESKeySignatureInfo);
  ReadBlock(m, "ESKeyCertInfo", ESKeyCertInfo);
  m.ReadBase64("ESKeyCertInfo_CertData", ESKeyCertInfo_CertData);

  seal_record::CheckStrength(SealAtomizePower, LoadFaults);
  for (std::int32_t* extent : {&SealWidth, &SealHeight}) seal_record::CheckExtent(*extent, LoadFaults);
  for (double* extent : {&SealWidthCM, &SealHeightCM}) seal_record::CheckExtent(*extent, LoadFaults);
  FinishLoad(m.IsObject());
}
