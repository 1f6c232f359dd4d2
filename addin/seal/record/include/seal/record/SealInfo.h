// The seal record: who sealed, with which seal, in which document and host,
// where, the picture, the certificate, the signature and the digests that
// verification compares. Its stored text (Base64 of the Blowfish-enciphered
// formatted JSON print) is the text of the seal's data shape, so every
// detail of that text is fixed by the documents already sealed.
//
// SES_ESealInfo2 is the form of every new record (add-in version "8.1.1.6")
// and is saved and loaded; SES_ESealInfo1 is the form written by add-ins up
// to 8.0.2.15 and is only loaded.
//
// A stored text is outside input: it comes from a document and is read as
// soon as the document opens. Load never fails and never trusts a count:
// what does not read keeps its default, and a record whose counts, ratios or
// sizes do not hold together is marked damaged (LoadFaults) and loads as an
// invalid seal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CImage;

namespace seal_record {
class JsonMembers;
}

// Why a loaded record is damaged; none of these is stored.
enum SealInfoLoadFault : std::uint32_t {
  kSealInfoFaultUnreadableText = 1u << 0,  // not deciphered to a JSON object
  kSealInfoFaultVersion = 1u << 1,         // AddinVersion missing or not four dotted numbers
  kSealInfoFaultPagingParts = 1u << 2,     // piece count or ratios that cannot be
  kSealInfoFaultOutOfRange = 1u << 3,      // a size or strength out of range
  kSealInfoFaultFullDigest = 1u << 4,      // DocDigestFull present but no text or empty
};

// The largest picture or placement extent a record may give (pixels, points,
// millimetres); anything beyond is no seal the add-in placed.
inline constexpr std::int32_t kMaxSealExtent = 32767;

class SES_ESealInfo {
 public:
  SES_ESealInfo();
  SES_ESealInfo(const SES_ESealInfo&) = delete;
  SES_ESealInfo& operator=(const SES_ESealInfo&) = delete;
  virtual ~SES_ESealInfo();

  // The stored text of the record.
  virtual std::u16string Save() = 0;
  // Fills the record from a stored text, each form reading its own keys
  // (LoadMembers); always true.
  virtual bool Load(const std::u16string& text);
  // The reading part of Load, over the members of a parsed text.
  virtual void LoadMembers(const seal_record::JsonMembers& members) = 0;

  // The picture decoded from ImageBuffer; the caller owns it. An image that
  // holds no picture when the bytes do not decode (the image utility has
  // shown its prompt).
  std::unique_ptr<CImage> LoadImage() const;

  // Replaces the piece ratios; uPagingSealParts follows.
  void SetPagingSealRatios(std::vector<float> ratios);

  bool IsDamaged() const { return LoadFaults != 0; }

  bool IsSealValid = true;
  std::int32_t SealOrder = 0;
  std::string DataId;
  std::string AddinVersion;
  std::string KeySerialNumber;
  std::string AppName;
  std::string DocId;
  std::string DocName;
  std::string DocType;
  std::string AppVersion;
  std::string SealTime;
  std::string ComputerIP;
  std::string ComputerMACAddr;
  std::string XlsSheetName;
  std::vector<unsigned char> ImageBuffer;
  std::uint32_t uImageBufferLength = 0;
  // Both forms carry the width fraction of each piece of a cross-page seal.
  std::vector<float> PagingSealPartRatio;
  std::uint32_t uPagingSealParts = 0;

  // SealInfoLoadFault bits of the last Load; 0 for a sound record.
  std::uint32_t LoadFaults = 0;

 protected:
  // The base members' keys both forms share; starts a load.
  void LoadCommonMembers(const seal_record::JsonMembers& members);
  // The keys both forms read alike: the picture, then the piece count and
  // ratios. Call after the form's own keys.
  void LoadPictureAndPieces(const seal_record::JsonMembers& members);
  // Marks the record damaged for an unreadable text or version; a damaged
  // record is an invalid seal.
  void FinishLoad(bool readable);
};

class SES_ESealInfo2 : public SES_ESealInfo {
 public:
  SES_ESealInfo2();
  ~SES_ESealInfo2() override;

  std::u16string Save() override;
  void LoadMembers(const seal_record::JsonMembers& members) override;

  // ImageBuffer := the PNG encoding of the image's bitmap; the image keeps
  // its bitmap. False (nothing changed) when the image cannot be encoded.
  bool SetImageBuffer(const CImage& image);
  void SetCert(const void* bytes, std::size_t count);
  void SetSignData(const void* bytes, std::size_t count);

  std::string EncryptedDigest;
  std::string DocDigest;
  // The digest over every byte of every part (DocDigest stops each part
  // short of its double-byte characters' second halves). Only records of
  // this release carry it, as the text's last member, which readers that do
  // not know it pass over; empty when the text has none (present but no
  // text, or empty, the record loads damaged).
  std::string DocDigestFull;
  std::string SealESTypeVal;
  bool InFrontOfText = true;
  std::int32_t sealTypeEx = 1;
  std::int32_t OnlineMode = 0;
  float SealAtomizePower = 0.0f;
  std::int32_t StampLeft = 0;
  std::int32_t StampTop = 0;
  std::int32_t StampWidth = 0;
  std::int32_t StampHeight = 0;
  std::int32_t CurrentPage = 1;
  std::string ShapesInfo;
  std::string InlineShapesInfo;
  std::vector<unsigned char> Cert;
  std::int32_t CertLen = 0;
  std::vector<unsigned char> SignData;
  std::int32_t SignLen = 0;
  std::string SealType;
  std::string ApprovalCompany;
  std::string ProduceCompanyName;
  std::string ProduceCompanyCode;
  std::string ProductDate;
  std::string SealApplyPerson;
  std::string SealApplyPersonId;
  std::string CertSerialNumber;
  std::string SealPicFormat;
  std::int32_t SealPicWidthMM = 0;
  std::int32_t SealPicHeightMM = 0;
  std::string SealName;
  std::string SealCode;
  std::string UserCompanyNameChs;
  std::string UserCompanyNameEng;
  std::string UserCompanyCode;
  std::string CertStartTime;
  std::string CertEndTime;
  std::string CertIssuer;
  std::string CertPubkeyAlg;
  std::string CompanyType;
  std::string SocialCredit;
  std::string LegalPerson;
  std::string LegalPersonId;
  std::string Timestamp;
};

class SES_ESealInfo1 : public SES_ESealInfo {
 public:
  static constexpr std::size_t kSignatureInfoSize = 17428;
  static constexpr std::size_t kCertInfoSize = 1380;

  SES_ESealInfo1();
  ~SES_ESealInfo1() override;

  // Legacy records are never written: the text "not implemented".
  std::u16string Save() override;
  void LoadMembers(const seal_record::JsonMembers& members) override;

  std::string UnitName;
  std::string UniteName;
  std::string UnitCode;
  std::string UnitType;
  std::string QyCode;
  std::string LegalPerson;
  std::string LegalCert;
  std::int32_t SealESTypeVal = -1;
  std::uint32_t Identifier = 0;
  std::string SealName;
  std::string SealCode;
  std::string SealExt;
  double SealWidthCM = 0.0;
  double SealHeightCM = 0.0;
  std::string SealValue;
  std::string CertSN;
  std::int32_t SealDecryption = 0;
  std::int32_t IsInFrontOfText = 0;
  std::int32_t sealTypeEx = 1;
  std::int32_t onlineMode = 0;
  float SealAtomizePower = 0.0f;
  std::string SealType;
  std::string SealShape;
  std::string SealAuditUnit;
  std::string SealAuditUnitCode;
  std::string SealAuditDate;
  std::string SealMakeUnit;
  std::string SealMakeUnitCode;
  std::string SealMakeDate;
  std::string SealApplyPerson;
  std::string SealApplyPersonCert;
  std::int32_t SealLeft = 0;
  std::int32_t SealTop = 0;
  std::int32_t SealWidth = 0;
  std::int32_t SealHeight = 0;
  std::string ShapesInfo;
  std::string InlineShapesInfo;
  // Opaque blocks: nothing in the add-in reads inside them. The certificate
  // bytes stay in their own buffer; the block holds no reference to them.
  std::array<unsigned char, kSignatureInfoSize> ESKeySignatureInfo{};
  std::array<unsigned char, kCertInfoSize> ESKeyCertInfo{};
  std::vector<unsigned char> ESKeyCertInfo_CertData;
  std::int32_t m_CurrentPage = 1;
};

// The AddinVersion held in a stored text; empty when it has none or the
// text does not read.
std::string ReadAddinVersion(const std::u16string& text);

// The version rule: a version that compares at most 8.0.2.15 is a legacy
// record; an empty or malformed version is not (it reads as form 2 and the
// record is marked damaged).
bool IsLegacyAddinVersion(std::string_view version);
// The same for a record in memory, by its AddinVersion member.
bool IsLegacySealInfo(const SES_ESealInfo& record);

// A record of the form the version rule gives, loaded from the stored text
// (deciphered and parsed once). When the text gives no DataId the record
// takes `fallbackDataId` (the name of the shape it came from), so records
// that do not read still have keys of their own.
std::unique_ptr<SES_ESealInfo> MakeSealInfoFromStoredText(const std::u16string& text,
                                                          std::string_view fallbackDataId = {});
