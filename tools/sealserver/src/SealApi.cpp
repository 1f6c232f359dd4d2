/*
 * Answers the seal server's JSON requests and supplies the files it serves. Handle checks the
 * path, parses the body, resolves the session token to an account and then calls the matching
 * handler, while login and password recovery run without a session. Handlers build their replies
 * with Answer and read request members with TextOf, which turns missing values into empty text.
 * Account data is shared between requests and is read or changed under accountsMutex_. Signatures
 * and time stamps are made with the key of the authority's seal signer, and TimeVerify checks a
 * stamp by rebuilding the text that MakeTimestamp signed.
 */
#include "SealApi.h"

#include <json/reader.h>
#include <json/writer.h>
#include <openssl/evp.h>

#include <ctime>
#include <map>
#include <memory>

#include "Sm2.h"

namespace sealserver {
namespace {

Json::Value Answer(int code, const std::string& message) {
  Json::Value reply(Json::objectValue);
  reply["code"] = code;
  reply["msg"] = message;
  return reply;
}

// Adds "data" to the plain reply. Some handlers put a second "code" inside data, where 0 means
// success, apart from the outer code.
Json::Value Answer(int code, const std::string& message, Json::Value data) {
  Json::Value reply = Answer(code, message);
  reply["data"] = std::move(data);
  return reply;
}

Json::Value BadRequest(const std::string& what) { return Answer(code::kBadRequest, "请求无效：" + what); }

// A missing member, one that is not a string and a value that is not an object all give empty
// text, so handlers need only one test. The isObject check comes first because JsonCpp does not
// allow looking up a name in an array or a string.
std::string TextOf(const Json::Value& object, const char* name) {
  if (!object.isObject()) return {};
  const Json::Value& member = object[name];
  return member.isString() ? member.asString() : std::string();
}

// Gives nothing for text that is not JSON. Valid JSON of another kind, such as an array, is still
// returned, so callers that need an object test for it. Serves both request bodies and unpacked
// time stamps.
std::optional<Json::Value> ParseBody(const std::string& body) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors)) return std::nullopt;
  return root;
}

}  // namespace

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

namespace {

// Gives empty bytes for text that does not decode. ParseBody refuses empty text, so TimeVerify
// reports a garbled stamp as invalid without a separate check.
std::string Unbase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return {};
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return {};
  // EVP_DecodeBlock counts the padding as zero bytes.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  // For example, "QUI=" is counted as 3 bytes, and removing 1 for the padding leaves "AB".
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

}  // namespace

// The text has 19 characters and fits the buffer. localtime_r fills a local structure, so
// simultaneous requests do not share one.
std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string Base64(std::string_view bytes) {
  // Reserves four characters for each started group of three bytes, plus one for the terminating
  // zero that EVP_EncodeBlock writes. Four bytes reserve 4 * 2 + 1 = 9, and the returned length of
  // 8 then cuts off the zero.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The authority is kept by reference and must outlive this object. baseUrl_ is called anew for
// each address, because the port is known only once the server listens.
SealApi::SealApi(SealData data, const TestAuthority& authority, std::function<std::string()> baseUrl)
    : data_(std::move(data)), authority_(authority), baseUrl_(std::move(baseUrl)) {}

std::optional<Json::Value> SealApi::Handle(const std::string& apiPath, const std::string& token,
                                           const std::string& body) {
  // Handlers in this table run only with a valid session. Login and password recovery are handled
  // separately, since their callers have no token yet. Both SMS paths lead to the same handler.
  static const std::map<std::string, Handler> kSessionHandlers = {
      {path::kSendSms, &SealApi::SendSms},         {path::kSendNewSms, &SealApi::SendSms},
      {path::kChangePassword, &SealApi::ChangePassword}, {path::kVerifyPhone, &SealApi::VerifyPhone},
      {path::kModifyPhone, &SealApi::ModifyPhone}, {path::kSmsSignVer, &SealApi::SmsSignVer},
      {path::kSmsSignVerifyNo, &SealApi::SmsSignVerifyNo}, {path::kSealList, &SealApi::SealList},
      {path::kSign, &SealApi::Sign},               {path::kTimeVerify, &SealApi::TimeVerify},
      {path::kServerTime, &SealApi::ServerTime},   {path::kCertInfo, &SealApi::CertInfo},
      {path::kCertUp, &SealApi::CertUp},
  };
  const bool login = apiPath == path::kLogin;
  const bool reset = apiPath == path::kFindPassword;
  const auto handler = kSessionHandlers.find(apiPath);
  if (!login && !reset && handler == kSessionHandlers.end()) return std::nullopt;

  // An empty body stands for an object without members.
  std::optional<Json::Value> parsed = body.empty() ? Json::Value(Json::objectValue) : ParseBody(body);
  // The body is judged before the token, so malformed JSON gets the bad request code even when the
  // session is also invalid.
  if (!parsed) return BadRequest("正文不是 JSON");
  if (login) return Login(*parsed);
  if (reset) return FindPassword(*parsed);

  std::string account;
  // On kValid, account names the session's owner. Handlers receive the user from here and not from
  // the request body, so a request acts on the account that logged in.
  switch (sessions_.Find(token, account)) {
    case Sessions::Check::kValid:
      break;
    case Sessions::Check::kReplaced:
      return Answer(code::kLoggedInElsewhere, "账号已在其他设备登录");
    case Sessions::Check::kUnknown:
      return Answer(code::kNotLoggedIn, "未登录或登录已失效");
  }
  // The iterator is valid here: an unknown path returned above, as did the two paths that are not
  // in the table.
  return (this->*(handler->second))(account, *parsed);
}

// The pointer leads into data_.accounts, so callers hold accountsMutex_ for as long as they use
// it.
Account* SealApi::FindAccount(const std::string& userAccount) {
  for (Account& account : data_.accounts) {
    if (account.userAccount == userAccount) return &account;
  }
  return nullptr;
}

// An unknown account and a wrong password get the same answer. On success the profile becomes
// "data", while the new token stands beside it at the top level of the reply.
Json::Value SealApi::Login(const Json::Value& body) {
  const std::string user = TextOf(body, "userAccount");
  std::lock_guard lock(accountsMutex_);
  const Account* account = FindAccount(user);
  if (account == nullptr || account->userPassword != TextOf(body, "userPassword")) {
    return Answer(code::kWrongLogin, "账号或密码错误");
  }
  Json::Value reply = Answer(code::kSuccess, "登录成功", account->profile);
  reply["token"] = sessions_.Open(user);
  return reply;
}

// Sends no message; it only requires a phone number. The code that the other handlers accept is
// the fixed data_.smsCode from the data file.
Json::Value SealApi::SendSms(const std::string&, const Json::Value& body) {
  if (TextOf(body, "toPhone").empty()) return BadRequest("缺少手机号");
  return Answer(code::kSuccess, "验证码已发送");
}

// Checks the SMS code and the new password first, then compares the old password and replaces it
// under one lock, so no other change can come between. The new password is stored in data_ in
// memory; the data file is not rewritten.
Json::Value SealApi::ChangePassword(const std::string& user, const Json::Value& body) {
  if (TextOf(body, "verifyCode") != data_.smsCode) return Answer(code::kWrongCode, "验证码错误");
  const std::string fresh = TextOf(body, "newUserPassword");
  if (fresh.empty()) return BadRequest("缺少新密码");
  std::lock_guard lock(accountsMutex_);
  Account* account = FindAccount(user);
  if (account == nullptr || account->userPassword != TextOf(body, "userPassword")) {
    return Answer(code::kWrongLogin, "原密码错误");
  }
  account->userPassword = fresh;
  return Answer(code::kSuccess, "密码已修改");
}

// Runs without a session, so the account comes from the body, and the phone number in its profile
// is compared in place of the old password.
Json::Value SealApi::FindPassword(const Json::Value& body) {
  if (TextOf(body, "verifyCode") != data_.smsCode) return Answer(code::kWrongCode, "验证码错误");
  const std::string fresh = TextOf(body, "newUserPassword");
  if (fresh.empty()) return BadRequest("缺少新密码");
  std::lock_guard lock(accountsMutex_);
  Account* account = FindAccount(TextOf(body, "userAccount"));
  if (account == nullptr || account->profile["authenPhone"].asString() != TextOf(body, "authenPhone")) {
    return Answer(code::kWrongLogin, "账号与手机号不符");
  }
  account->userPassword = fresh;
  return Answer(code::kSuccess, "密码已重置");
}

Json::Value SealApi::VerifyPhone(const std::string&, const Json::Value& body) {
  if (TextOf(body, "verifyCode") != data_.smsCode) return Answer(code::kWrongCode, "验证码错误");
  return Answer(code::kSuccess, "手机号已验证");
}

// The number stored here is the one FindPassword compares with and Login returns in the profile.
Json::Value SealApi::ModifyPhone(const std::string& user, const Json::Value& body) {
  if (TextOf(body, "verifyCode") != data_.smsCode) return Answer(code::kWrongCode, "验证码错误");
  const std::string phone = TextOf(body, "verifyPhone");
  if (phone.empty()) return BadRequest("缺少手机号");
  std::lock_guard lock(accountsMutex_);
  if (Account* account = FindAccount(user)) account->profile["authenPhone"] = phone;
  return Answer(code::kSuccess, "手机号已修改");
}

Json::Value SealApi::SmsSignVer(const std::string&, const Json::Value&) {
  return Answer(code::kSuccess, "本次签章无需短信验证");
}

Json::Value SealApi::SmsSignVerifyNo(const std::string&, const Json::Value& body) {
  if (TextOf(body, "securityCode") != data_.securityCode) return Answer(code::kWrongCode, "安全码错误");
  return Answer(code::kSuccess, "安全码正确");
}

Json::Value SealApi::SealList(const std::string& user, const Json::Value&) {
  Json::Value seals(Json::arrayValue);
  std::string userId;
  {
    // The lock covers only the profile lookup. The loop below reads data_.seals without it,
    // because no method changes the seals after construction.
    std::lock_guard lock(accountsMutex_);
    if (const Account* account = FindAccount(user)) userId = account->profile["id"].asString();
  }
  for (const CloudSeal& seal : data_.seals) {
    if (seal.owner != user) continue;
    std::string picture;
    // The picture is read again for each request, and a seal whose file is no longer there is left
    // out of the list.
    if (!data_.ReadFile(seal.picture, picture)) continue;
    // Works on a copy, so the computed members do not end up in data_.
    Json::Value entry = seal.listed;
    entry["base64Code"] = Base64(picture);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The hash is taken over the raw picture bytes, not their Base64 text. SM3 gives 32 bytes,
    // hence 64 characters.
    EVP_Digest(picture.data(), picture.size(), digest, &length, EVP_sm3(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hash;
    for (unsigned int i = 0; i < length; ++i) {
      hash.push_back(kDigits[digest[i] >> 4]);
      hash.push_back(kDigits[digest[i] & 0xF]);
    }
    entry["hash"] = hash;
    entry["fileUrl"] = baseUrl_() + path::kFiles + seal.picture;
    entry["userID"] = userId;
    seals.append(std::move(entry));
  }
  // The message is chosen before seals is moved into the reply. An empty list is still a success,
  // so a client has to check for it.
  const std::string message = seals.empty() ? "没有云端印章" : "查询成功";
  return Answer(code::kSuccess, message, std::move(seals));
}

// Signs the time, a bar and the digest as one text, then packs these parts with r and s as Base64
// of compact JSON. TimeVerify rebuilds exactly this text, so a change of order or separator must
// be made in both.
std::string SealApi::MakeTimestamp(const std::string& md5, const std::string& time) const {
  const Sm2Signature signature = SignSm2(authority_.SealSigner().key.get(), time + "|" + md5);
  Json::Value stamp(Json::objectValue);
  stamp["time"] = time;
  stamp["md5"] = md5;
  stamp["r"] = signature.r;
  stamp["s"] = signature.s;
  return Base64(CompactJson(stamp));
}

Json::Value SealApi::Sign(const std::string&, const Json::Value& body) {
  const Json::Value& signdata = body["signdata"];
  if (!signdata.isObject()) return BadRequest("缺少 signdata");
  const std::string hash = TextOf(signdata, "hash");
  Json::Value data(Json::objectValue);
  // An empty hash is reported inside data with code 2 while the outer code stays at success, so a
  // client must look at both.
  if (hash.empty()) {
    data["code"] = 2;
    data["msg"] = "待签名数据为空";
    return Answer(code::kSuccess, "签名失败", std::move(data));
  }
  // Signs the hash text as received, without decoding it from hexadecimal.
  const Sm2Signature signature = SignSm2(authority_.SealSigner().key.get(), hash);
  data["code"] = 0;
  data["r"] = signature.r;
  data["s"] = signature.s;
  // In this request "timestamp" is the digest text to be stamped; in TimeVerify the member of that
  // name is an object.
  data["timestamp"] = MakeTimestamp(TextOf(body, "timestamp"), NowText());
  return Answer(code::kSuccess, "签名成功", std::move(data));
}

Json::Value SealApi::TimeVerify(const std::string&, const Json::Value& body) {
  const Json::Value& request = body["timestamp"];
  if (!request.isObject()) return BadRequest("缺少 timestamp");
  const std::string md5 = TextOf(request, "md5");
  const std::optional<Json::Value> stamp = ParseBody(Unbase64(TextOf(request, "timestamp")));
  Json::Value data(Json::objectValue);
  // The order matters: stamp is dereferenced only once it is known to exist. The stamp must name
  // the digest being asked about, and its signature must cover both the time and that digest.
  const bool valid = stamp && stamp->isObject() && TextOf(*stamp, "md5") == md5 &&
                     VerifySm2(authority_.SealSigner().key.get(), TextOf(*stamp, "time") + "|" + md5,
                               {TextOf(*stamp, "r"), TextOf(*stamp, "s")});
  if (!valid) {
    data["code"] = 1;
    return Answer(code::kSuccess, "时间戳无效", std::move(data));
  }
  data["code"] = 0;
  // This is the time the signature was just verified over, not the current time.
  data["timestampverify"] = TextOf(*stamp, "time");
  return Answer(code::kSuccess, "时间戳有效", std::move(data));
}

Json::Value SealApi::ServerTime(const std::string&, const Json::Value&) {
  Json::Value data(Json::objectValue);
  data["code"] = 0;
  data["now"] = NowText();
  return Answer(code::kSuccess, "成功", std::move(data));
}

Json::Value SealApi::CertInfo(const std::string&, const Json::Value& body) {
  const auto found = data_.certificates.find(TextOf(body, "id"));
  if (found == data_.certificates.end()) return Answer(code::kUnknownCertificate, "证书不存在");
  Json::Value data(Json::objectValue);
  data["fileId"] = found->second["fileId"];
  data["certType"] = found->second["certType"];
  return Answer(code::kSuccess, "查询成功", std::move(data));
}

// Turns the entry's fileId into a full address under /files/, which ReadServedFile later answers.
// A fileId of "seal-certificate.cer" leads to the signer's certificate.
Json::Value SealApi::CertUp(const std::string&, const Json::Value& body) {
  const auto found = data_.certificates.find(TextOf(body, "id"));
  if (found == data_.certificates.end()) return Answer(code::kUnknownCertificate, "证书不存在");
  Json::Value data(Json::objectValue);
  data["url"] = baseUrl_() + path::kFiles + found->second["fileId"].asString();
  return Answer(code::kSuccess, "查询成功", std::move(data));
}

// The two certificate names are tested first and answered from the authority, so a data file of
// the same name is not consulted.
bool SealApi::ReadServedFile(const std::string& name, std::string& bytes) const {
  if (name == kSealCertificateFile) {
    bytes = CertificateDer(authority_.SealSigner().certificate.get());
    return true;
  }
  if (name == kSealCaFile) {
    bytes = CertificateDer(authority_.SealCa().certificate.get());
    return true;
  }
  if (name == "sealserver.json") return false;  // holds the accounts
  return data_.ReadFile(name, bytes);
}


}  // namespace sealserver
