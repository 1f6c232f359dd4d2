// The seal server's JSON API: every endpoint takes a JSON body (and the
// session token from the "token" header) and answers an object with "code"
// (10000 on success), "msg" and, where there is something to give, "data".
#pragma once

#include <json/value.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "SealData.h"
#include "Sessions.h"
#include "TestAuthority.h"

namespace sealserver {

namespace code {
inline constexpr int kSuccess = 10000;
inline constexpr int kBadRequest = 40000;
inline constexpr int kNotLoggedIn = 40001;
inline constexpr int kWrongLogin = 20001;
inline constexpr int kUnknownCertificate = 20002;
inline constexpr int kWrongCode = 30001;
inline constexpr int kLoggedInElsewhere = 51003;
}  // namespace code

// The API paths; a client is given each one in full.
namespace path {
inline constexpr const char* kLogin = "/api/login";
inline constexpr const char* kSendSms = "/api/sms/send";
inline constexpr const char* kSendNewSms = "/api/sms/sendNew";
inline constexpr const char* kChangePassword = "/api/user/changePassword";
inline constexpr const char* kFindPassword = "/api/user/findPassword";
inline constexpr const char* kVerifyPhone = "/api/user/verifyAuthenPhone";
inline constexpr const char* kModifyPhone = "/api/user/modifyPhone";
inline constexpr const char* kSmsSignVer = "/api/sms/signVer";
inline constexpr const char* kSmsSignVerifyNo = "/api/sms/signVerifyNo";
inline constexpr const char* kSealList = "/api/seal/list";
inline constexpr const char* kSign = "/api/seal/sign";
inline constexpr const char* kTimeVerify = "/api/seal/timeVerify";
inline constexpr const char* kServerTime = "/api/seal/time";
inline constexpr const char* kCertInfo = "/api/cert/info";
inline constexpr const char* kCertUp = "/api/cert/up";
inline constexpr const char* kFiles = "/files/";
inline constexpr const char* kStop = "/admin/stop";
}  // namespace path

// The file names under which the seal certificates are served.
inline constexpr const char* kSealCertificateFile = "seal-certificate.cer";
inline constexpr const char* kSealCaFile = "seal-ca.cer";

class SealApi {
 public:
  // `baseUrl` gives "http(s)://127.0.0.1:<port>" once the server listens.
  SealApi(SealData data, const TestAuthority& authority, std::function<std::string()> baseUrl);

  // The reply to a POST of `body` to the API path; nothing for an unknown path.
  std::optional<Json::Value> Handle(const std::string& apiPath, const std::string& token, const std::string& body);

  // A file served under /files/: the seal certificates or a data file.
  bool ReadServedFile(const std::string& name, std::string& bytes) const;

 private:
  using Handler = Json::Value (SealApi::*)(const std::string& account, const Json::Value& body);

  Json::Value Login(const Json::Value& body);
  Json::Value SendSms(const std::string& account, const Json::Value& body);
  Json::Value ChangePassword(const std::string& account, const Json::Value& body);
  Json::Value FindPassword(const Json::Value& body);
  Json::Value VerifyPhone(const std::string& account, const Json::Value& body);
  Json::Value ModifyPhone(const std::string& account, const Json::Value& body);
  Json::Value SmsSignVer(const std::string& account, const Json::Value& body);
  Json::Value SmsSignVerifyNo(const std::string& account, const Json::Value& body);
  Json::Value SealList(const std::string& account, const Json::Value& body);
  Json::Value Sign(const std::string& account, const Json::Value& body);
  Json::Value TimeVerify(const std::string& account, const Json::Value& body);
  Json::Value ServerTime(const std::string& account, const Json::Value& body);
  Json::Value CertInfo(const std::string& account, const Json::Value& body);
  Json::Value CertUp(const std::string& account, const Json::Value& body);

  Account* FindAccount(const std::string& userAccount);
  std::string MakeTimestamp(const std::string& md5, const std::string& time) const;

  SealData data_;
  const TestAuthority& authority_;
  std::function<std::string()> baseUrl_;
  Sessions sessions_;
  std::mutex accountsMutex_;  // password and phone changes
};

// "YYYY-MM-DD HH:MM:SS" in local time.
std::string NowText();
std::string Base64(std::string_view bytes);
// The JSON text of a reply: compact, UTF-8 unescaped.
std::string CompactJson(const Json::Value& value);

}  // namespace sealserver
