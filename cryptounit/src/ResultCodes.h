// The unit's result codes (messages in ErrorMessages.cpp).
#pragma once

namespace cryptounit::code {

// Zero is not the only success: the RA acts answer 17, the time-stamp calls 29 and the SM3 digest
// 33, so a caller must compare with the code of the operation it called.
inline constexpr int kOk = 0;
inline constexpr int kHttpNotReady = 2;
inline constexpr int kConfigNotRead = 3;
inline constexpr int kHttpLibraryMissing = 5;
inline constexpr int kCardNotOpen = 6;
inline constexpr int kRegionListEmpty = 7;
inline constexpr int kRegionNotFound = 8;
inline constexpr int kBadParameter = 9;
inline constexpr int kSignatureRefused = 10;
inline constexpr int kBadPrivateKeyText = 11;
inline constexpr int kBadPublicKeyText = 12;
inline constexpr int kSm2NotValid = 15;
inline constexpr int kUnknownFailure = 16;
inline constexpr int kRaOk = 17;
inline constexpr int kRaFailed = 18;
inline constexpr int kRaQueryFailed = 19;
inline constexpr int kRaMissingField = 20;
inline constexpr int kRaNotJson = 25;
inline constexpr int kNoRequestSubject = 26;
// Both time-stamp calls return just these two; the cause of a failure goes to the log.
inline constexpr int kTsaOk = 29;
inline constexpr int kTsaFailed = 30;
inline constexpr int kAlgoOk = 31;
inline constexpr int kAlgoFailed = 32;
inline constexpr int kDigestDone = 33;
// The digest returns this for each of its failures, including a null output pointer or an
// unavailable SM3.
inline constexpr int kDigestNoMemory = 34;
inline constexpr int kCertRead = 36;
inline constexpr int kCertFileOrKey = 37;
inline constexpr int kNoCertificate = 39;

}  // namespace cryptounit::code
