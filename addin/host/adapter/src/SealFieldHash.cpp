#include "host/adapter/SealFieldHash.h"

#include <foundation/crypto/MD5Checksum.h>
#include <foundation/text/StringUtility.h>
#include <seal/record/SealInfo.h>

#include "host/adapter/DigestPartFeed.h"

namespace host_adapter {

std::u16string HashText(std::u16string_view text) {
  const std::string ansi = GetStringUtility().WideToMultiByte(CP_ACP, text);
  return Md5HexOfBuffer(ansi.data(), ansi.size());
}

std::u16string HashSealRecordFields(const SES_ESealInfo1& r) {
  std::string joined;
  for (const std::string* member :
       {&r.UnitName, &r.UnitType, &r.QyCode, &r.KeySerialNumber, &r.LegalPerson, &r.LegalCert, &r.SealName,
        &r.SealCode, &r.SealType, &r.SealShape, &r.SealExt, &r.SealAuditUnitCode, &r.SealAuditDate,
        &r.SealMakeUnitCode, &r.SealMakeDate, &r.SealApplyPerson, &r.SealApplyPersonCert}) {
    joined += *member;
  }
  return Md5HexOfBuffer(joined.data(), joined.size());
}

void FeedDigestPart(CMD5Checksum& md5, std::u16string_view part, FullDigest* whole) {
  DigestPartFeed feed(md5, part.size(), whole);
  feed.Append(part);
  feed.Finish();
}

std::u16string DigestOfParts(const std::vector<std::u16string>& parts) {
  CMD5Checksum md5;
  for (const auto& part : parts) FeedDigestPart(md5, part);
  return md5.Final();
}

}  // namespace host_adapter
