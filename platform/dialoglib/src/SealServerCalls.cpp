#include "SealServerCalls.h"

#include <openssl/crypto.h>
#include <tellwire/Tellwire.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "RecordText.h"
#include "SealSession.h"
#include "ServerLog.h"

namespace dialoglib {

namespace {

// Tellwire's result for a server that answered "success".
constexpr int kServerSuccess = 10000;

// What the library itself sends with every login.
constexpr char kClientType[] = "office";
constexpr std::int32_t kUserType = 1;

// The members of the login record that come from the user (and the library);
// the seal server fills every other one.
constexpr std::string_view kTypedMembers[] = {"userAccount", "userPassword", "clientType", "userType"};

bool FillTypedMembers(const Json::Value& answer, _System_Login_Info& login, std::string& error) {
  if (!answer.isObject()) {
    error = "the answer must be an object";
    return false;
  }
  for (const std::string& name : answer.getMemberNames()) {
    if (std::find(std::begin(kTypedMembers), std::end(kTypedMembers), name) == std::end(kTypedMembers)) {
      error = name + " comes from the seal server, not from the answers";
      return false;
    }
  }
  return FillLoginInfo(answer, login, error);
}

void Wipe(std::string& secret) {
  OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

}  // namespace

std::int32_t LoginAtServer(EntryCall& call, const SealServerAddress& server, _System_Login_Info& account) {
  const Json::Value* answer = call.Answer("account");
  if (answer == nullptr) return -1;
  _System_Login_Info login = account;
  login.clientType = kClientType;
  login.userType = kUserType;
  std::string error;
  if (!FillTypedMembers(*answer, login, error)) {
    Wipe(login.userPassword);
    return call.Fail("account: " + error);
  }

  EnsureServerLog();
  const std::int32_t result = Http_RudeZedin(server.Endpoint(kLoginPath), login);
  // The add-in reads only the name; nothing needs the password after this.
  Wipe(login.userPassword);
  if (result == 0) SealSession::Instance().Remember(server.baseUrl, login.token);
  account = std::move(login);
  return result;
}

std::int32_t SignAtServer(const SealServerAddress& server, _Sign_Message_Info& request) {
  EnsureServerLog();
  return Http_SealSignMessage(server.Endpoint(kSignPath), SealSession::Instance().TokenFor(server.baseUrl), request);
}

std::int32_t SealTimeFromServer(const SealServerAddress& server, std::string& sealTime) {
  EnsureServerLog();
  std::string time;
  const std::int32_t result =
      Http_GetSealTime(server.Endpoint(kSealTimePath), SealSession::Instance().TokenFor(server.baseUrl), time);
  if (result != kServerSuccess) return result == 0 ? -1 : result;
  // The server's success code with a "data" that is not a time.
  if (time.empty()) return -1;
  sealTime = std::move(time);
  return 0;
}

}  // namespace dialoglib
