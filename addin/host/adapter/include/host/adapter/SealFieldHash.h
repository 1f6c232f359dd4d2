// The MD5 helpers of the legacy digest and the feeding of digest parts.
// Records of add-ins up to 8.0.2.15 chain their digest through these
// hashes; current records feed the parts straight into one MD5.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CMD5Checksum;
class SES_ESealInfo1;

namespace host_adapter {

class FullDigest;

// MD5 of all bytes of the text's ANSI form, as 32 lower-case hex digits.
std::u16string HashText(std::u16string_view text);

// MD5 of the 17 legacy seal members concatenated without separators:
// UnitName, UnitType, QyCode, KeySerialNumber, LegalPerson, LegalCert,
// SealName, SealCode, SealType, SealShape, SealExt, SealAuditUnitCode,
// SealAuditDate, SealMakeUnitCode, SealMakeDate, SealApplyPerson,
// SealApplyPersonCert.
std::u16string HashSealRecordFields(const SES_ESealInfo1& record);

// Feeds one digest part: its ANSI form, but only as many bytes as the part
// has UTF-16 code units (never more than the ANSI form holds). A part with
// double-byte characters thus contributes only its leading bytes; digests
// stored in documents were computed so, and must verify. `whole`, when
// given, takes the whole part in both its forms (the full digest).
void FeedDigestPart(CMD5Checksum& md5, std::u16string_view part, FullDigest* whole = nullptr);

// The MD5 of the parts fed in order with nothing between them.
std::u16string DigestOfParts(const std::vector<std::u16string>& parts);

}  // namespace host_adapter
