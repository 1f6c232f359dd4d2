#include "host/adapter/SealFieldHash.h"

#include <algorithm>

#include <windows.h>

#include <foundation/crypto/MD5Checksum.h>
#include <foundation/text/StringUtility.h>
#include <seal/record/SealInfo.h>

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

void FeedDigestPart(CMD5Checksum& md5, std::u16string_view part) {
  // Converted and fed a slice at a time: a part can be a whole document,
  // and one conversion of it would make and fill a copy of tens of
  // megabytes. A slice never ends between the two halves of a surrogate
  // pair, so the bytes are the ones the whole part converts to.
  constexpr std::size_t kSlice = 1 << 14;
  std::size_t budget = part.size();  // as many bytes as the part has units
  while (!part.empty() && budget > 0) {
    std::size_t take = std::min(kSlice, part.size());
    if (take < part.size() && part[take - 1] >= 0xD800 && part[take - 1] <= 0xDBFF) --take;
    // One conversion into room enough for any slice: a unit becomes at most
    // two GBK bytes (an unpaired or non-BMP one becomes "?").
    char ansi[2 * kSlice];
    const int written = ::WideCharToMultiByte(CP_ACP, 0, part.data(), static_cast<int>(take), ansi,
                                              static_cast<int>(sizeof ansi), nullptr, nullptr);
    const std::size_t fed = std::min(static_cast<std::size_t>(std::max(written, 0)), budget);
    md5.Update(ansi, fed);
    budget -= fed;
    part.remove_prefix(take);
  }
}

std::u16string DigestOfParts(const std::vector<std::u16string>& parts) {
  CMD5Checksum md5;
  for (const auto& part : parts) FeedDigestPart(md5, part);
  return md5.Final();
}

}  // namespace host_adapter
