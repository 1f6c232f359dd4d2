/*
 * Runs the demo's steps against a seal server through Tellwire's Http_ operations and prints the
 * outcome of each. The steps share state, so their order matters: LogIn fills login_, whose token
 * the later steps send, ListCloudSeals fills seals_, and SignDocument signs with the first of
 * them. The filled signature_ then serves CheckSignature, which verifies it locally against the
 * downloaded certificate, and CheckTimeStamp, which asks the server. A step that fails prints its
 * reason through Failed and returns false, and the caller is expected to stop there.
 */
#include "DemoSteps.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Sm2.h"
#include "win32/codepage.h"

namespace sealdemo {
namespace {

// The server's API paths (the dialog library is given each one in full).
constexpr const char* kLogin = "/api/login";
constexpr const char* kSealList = "/api/seal/list";
constexpr const char* kSign = "/api/seal/sign";
constexpr const char* kTimeVerify = "/api/seal/timeVerify";
constexpr const char* kServerTime = "/api/seal/time";
constexpr const char* kCertInfo = "/api/cert/info";
constexpr const char* kCertUp = "/api/cert/up";
// Must be the id of an entry in the server's "certificates" data, otherwise both certificate
// requests in CheckSignature are refused.
constexpr const char* kSealCertificateId = "cert-0001";

// The document the demo "stamps": its MD5 digest is what gets signed.
constexpr std::string_view kDocument =
    "Purchase agreement No. 2026-017\n"
    "The buyer orders 40 seal pads at 12.50 each, to be delivered by 2027-01-15.\n";

// Writes two lower-case digits per byte, high half first, so the byte 0xA7 becomes "a7".
std::string Hex(const unsigned char* bytes, unsigned int length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0xF]);
  }
  return hex;
}

// EVP_Digest sets length to 16 for MD5, so the result has 32 characters.
std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  return Hex(digest, length);
}

// Returns false for empty text, for a length that is not a multiple of four and for characters
// outside the alphabet. After a failed decode, bytes holds no usable content.
bool DecodeBase64(const std::string& text, std::string& bytes) {
  if (text.empty() || text.size() % 4 != 0) return false;
  bytes.assign(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return false;
  // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here: "QQ==" decodes to
  // length 3, and removing 2 leaves the single byte "A".
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(static_cast<size_t>(length) - padding);
  return true;
}

// A file that cannot be opened gives an empty string, which d2i_X509 in CheckSignature then
// refuses.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns false in every case, so that a step can print its reason and leave in one statement. The
// message is expected in GBK and passes through Shown; an empty one also drops the colon.
bool Failed(const char* what, int result, const std::string& message = {}) {
  std::printf("  FAILED: %s (result %d)%s%s\n", what, result, message.empty() ? "" : ": ", Shown(message).c_str());
  return false;
}

}  // namespace

// The server's texts reach the caller in the ANSI code page (GBK), the
// terminal reads UTF-8: through UTF-16, as a Windows program converts them.
std::string Shown(const std::string& gbk) {
  if (gbk.empty()) return {};
  const int length = static_cast<int>(gbk.size());
  // Each conversion is called twice, first without a buffer to learn the size, then to fill it.
  // Because the length is passed explicitly, no terminating zero is counted. Two common Chinese
  // characters take 4 bytes in GBK, 2 UTF-16 units and 6 bytes in UTF-8.
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, gbk.data(), length, nullptr, 0);
  // Text that cannot be converted is returned as it came, so a message is still printed.
  if (wideLength <= 0) return gbk;
  std::u16string wide(static_cast<size_t>(wideLength), u'\0');
  MultiByteToWideChar(CP_ACP, 0, gbk.data(), length, wide.data(), wideLength);
  const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (utf8Length <= 0) return gbk;
  std::string utf8(static_cast<size_t>(utf8Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
  return utf8;
}

DemoSteps::DemoSteps(DemoSettings settings) : settings_(std::move(settings)) {}

bool DemoSteps::LogIn() {
  std::printf("1. Logging in to %s as \"%s\" ...\n", settings_.serverUrl.c_str(), settings_.account.c_str());
  // login_ carries the request and the answer: the credentials go in, and the token, the name and
  // any refusal message are read from it afterwards.
  login_.userAccount = settings_.account;
  login_.userPassword = settings_.password;
  login_.clientType = "office";
  login_.userType = 1;
  const int result = Http_RudeZedin(Url(kLogin), login_);
  if (result != 0) return Failed("the login was refused", result, login_.msg);
  std::printf("   Logged in: %s, phone %s, verified since %s. The server gave a session token (%zu characters).\n",
              Shown(login_.authenName).c_str(), login_.authenPhone.c_str(), login_.authenDate.c_str(),
              login_.token.size());
  return true;
}

bool DemoSteps::ListCloudSeals() {
  std::printf("2. Asking for the account's cloud seals ...\n");
  std::string message;
  const int result = Http_CloudSealList(Url(kSealList), login_.token, seals_, message);
  if (result != 0) return Failed("the seal list was refused", result, message);
  // An empty list can come with a successful result, so it is tested separately; SignDocument
  // relies on seals_ having a first element.
  if (seals_.empty()) return Failed("the account has no seal", result, message);
  std::printf("   The server answered \"%s\" with %zu seal(s):\n", Shown(message).c_str(), seals_.size());
  for (const _MV_SEAL_INFO& seal : seals_) {
    std::string picture;
    if (!DecodeBase64(seal.base64Code, picture)) return Failed("a seal picture is not Base64", -1);
    const std::filesystem::path file = settings_.outputFolder / (seal.sealCode + ".png");
    std::ofstream(file, std::ios::binary).write(picture.data(), static_cast<std::streamsize>(picture.size()));
    std::printf("   - %s (%s, %.0f x %.0f mm, code %s): picture of %zu bytes saved as %s\n", Shown(seal.name).c_str(),
                Shown(seal.sealType).c_str(), seal.sizeWidth, seal.sizeHeight, seal.sealCode.c_str(), picture.size(),
                file.c_str());
  }
  return true;
}

// Needs the token from LogIn and a non-empty seals_ from ListCloudSeals.
bool DemoSteps::SignDocument() {
  const _MV_SEAL_INFO& seal = seals_.front();
  const std::string digest = Md5Hex(kDocument);
  std::printf("3. Signing the document digest %s with the seal \"%s\" ...\n", digest.c_str(), Shown(seal.name).c_str());
  signature_.algo_type = 1;
  // The hexadecimal text itself is the message to be signed, not the 16 raw digest bytes, and
  // CheckSignature verifies against this same text.
  signature_.hash = digest;
  signature_.sn = seal.sealCode;
  signature_.md5 = digest;
  const int result = Http_SealSignMessage(Url(kSign), login_.token, signature_);
  if (result != 0) return Failed("the server did not sign", result);
  std::printf("   SM2 signature received:\n     r = %s\n     s = %s\n", signature_.r.c_str(), signature_.s.c_str());
  return true;
}

bool DemoSteps::CheckSignature() {
  std::printf("4. Checking the signature with the seal certificate ...\n");
  _Cert_Info cert;
  cert.id = kSealCertificateId;
  int result = Http_getCertInfo(Url(kCertInfo), login_.token, cert);
  if (result != 0) return Failed("no certificate information", result, cert.msg);
  std::string certUrl;
  // certUrl receives the address on success, and on failure its content is printed as the message.
  result = Http_CertUp(Url(kCertUp), login_.token, cert.id, certUrl);
  if (result != 0) return Failed("no certificate address", result, certUrl);
  std::string certPath = (settings_.outputFolder / "seal-certificate.cer").string();
  // The server already gives a complete address, so Url is not applied to it.
  result = Http_SealUp(certUrl, "", certPath);
  if (result != 0) return Failed("the certificate download failed", result);

  const std::string der = ReadFile(certPath);
  // d2i_X509 moves the pointer it is given past the bytes it has read, so it gets a separate
  // cursor.
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  if (certificate == nullptr) return Failed("the certificate does not read", -1);
  char subject[256];
  // The subject name and the public key belong to the certificate, so both are used before
  // X509_free.
  X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
  const bool valid =
      sealserver::VerifySm2(X509_get0_pubkey(certificate), signature_.hash, {signature_.r, signature_.s});
  // Freed before valid is tested, so that the failing path releases it too.
  X509_free(certificate);
  std::printf("   %s certificate \"%s\" saved as %s.\n", cert.certType.c_str(), subject, certPath.c_str());
  if (!valid) return Failed("the signature does NOT match the certificate", -1);
  std::printf("   The signature is valid for this document digest (SM2 with SM3, id 1234567812345678).\n");
  return true;
}

bool DemoSteps::CheckTimeStamp() {
  std::printf("5. Checking the time stamp that came with the signature ...\n");
  const int result = Http_SealTimeVerify(Url(kTimeVerify), login_.token, signature_);
  if (result != 0) return Failed("the time stamp was not confirmed", result);
  std::printf("   The server confirms the document digest was signed at %s.\n", signature_.timestampverify.c_str());
  return true;
}

bool DemoSteps::ReadServerTime() {
  std::printf("6. Reading the server's time ...\n");
  std::string now;
  const int result = Http_GetSealTime(Url(kServerTime), login_.token, now);
  // Success is 10000 for this operation, whereas the other steps compare with 0. An empty time
  // also counts as a failure.
  if (result != 10000 || now.empty()) return Failed("no server time", result);
  std::printf("   The seal server's clock says %s.\n", now.c_str());
  return true;
}

}  // namespace sealdemo
