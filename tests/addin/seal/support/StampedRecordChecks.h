// What the stamp tests check of a stamped seal and start from, whether the
// seal was stamped in the test's process or in a host runner's: the three-
// page document, the dialog library's answers for a 40 mm seal signed by
// the local seal server, and a reader's checks of the stored record.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include <json/json.h>

#include "seal/record/SealInfo.h"

namespace sealserver {
class SealServer;
}

namespace stamp_checks {

inline constexpr char kSealCode[] = "S1101080000001";

// The w:body of three pages: text and an inline picture on page 1, then
// pages 2 and 3 after page breaks; with the picture's relationship and part
// for WriteDocx.
std::string ThreePageBody();
extern const char kThreePagePictureRelationship[];
std::map<std::string, std::string> ThreePagePictureParts();

// The local seal server, started, and its seal picture put where the
// dialog library's answers point ("C:\\seal.png").
std::unique_ptr<sealserver::SealServer> StartSealServer(std::chrono::seconds timeLimit);

// The server, the account and a 40 mm seal of kSealCode whose certificate
// is the PEM given.
Json::Value StampingAnswers(const std::string& serverUrl, const std::string& sealCertificatePem);
// The same for the server's own seal certificate.
Json::Value StampingAnswers(const sealserver::SealServer& server);

// The members of the deciphered stored text come in the record's own order,
// DocDigestFull last (gtest failures otherwise).
void ExpectMembersInRecordOrder(const std::u16string& stored);
// EncryptedDigest is 44 characters and deciphers to DocDigest (gtest
// failures otherwise).
void ExpectEncryptedDigestIsTheDigest(const SES_ESealInfo2& record);

// SM2 over SM3(Z || DocDigest) with the key of the record's own certificate,
// through the crypto unit, as a reader of the document checks it.
bool SignatureVerifiesWithTheSealCertificate(const SES_ESealInfo2& record);

}  // namespace stamp_checks
