// The seal server's replies as Tellwire reads them. The first byte chooses
// the operation, the rest is the reply body the server sent.
#include <tellwire/Tellwire.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SealApi.h"
#include "SealData.h"
#include "TestAuthority.h"
#include "httpclient/testing.h"

namespace {

const std::string kUrl = "https://seal.example/api";
const std::string kToken = "token-1";

using Operation = std::function<void()>;

// The position in this list is part of the input format: a seed's first byte is the index of its
// operation. The request table in the seed writer must keep the same order, so an operation added
// here needs its request at the same place there. What the calls return or fill in is ignored,
// because the target only exercises the reading of the reply.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      [] {
        _System_Login_Info info;
        info.userAccount = "demo";
        Http_RudeZedin(kUrl, info);
      },
      [] {
        _Sign_Message_Info info;
        info.hash = "abc";
        Http_SealSignMessage(kUrl, kToken, info);
      },
      [] {
        _Sign_Message_Info info;
        Http_SealTimeVerify(kUrl, kToken, info);
      },
      [] {
        std::string time;
        Http_GetSealTime(kUrl, kToken, time);
      },
      [] {
        _send_ByPhone_Info info;
        Http_Send_SMS(kUrl, kToken, info);
      },
      [] {
        _send_ByPhone_Info info;
        Http_Send_NewSMS(kUrl, kToken, info);
      },
      [] {
        _User_Change_Info info;
        Http_Change_Pass(kUrl, kToken, info);
      },
      [] {
        _User_Change_Info info;
        Http_findPassWord(kUrl, kToken, info);
      },
      [] {
        std::string message;
        Http_verifyAuthenPhone(kUrl, kToken, "246810", message);
      },
      [] {
        std::string message;
        Http_motifyPhone(kUrl, kToken, "13800000001", "246810", message);
      },
      [] {
        std::string message;
        Http_smsSignVer(kUrl, kToken, "a", "b", message);
      },
      [] {
        std::string message;
        Http_smsSignVerifyNo(kUrl, kToken, "135790", message);
      },
      [] {
        std::vector<_MV_SEAL_INFO> seals;
        std::string message;
        Http_CloudSealList(kUrl, kToken, seals, message);
      },
      [] {
        _Cert_Info info;
        info.id = "cert-0001";
        Http_getCertInfo(kUrl, kToken, info);
      },
      [] {
        std::string result;
        Http_CertUp(kUrl, kToken, "cert-0001", result);
      },
  };
  return operations;
}

}  // namespace

// The local seal server's own replies, one per operation (same order).
WINSIM_FUZZ_SEEDS(seeds) {
  sealserver::TestAuthority authority;
  sealserver::SealApi api(sealserver::SealData::Load(SEALSERVER_DATA_DIR), authority,
                          [] { return std::string("http://127.0.0.1:8080"); });
  // Logging in first yields the token that the requests after the login need.
  const auto login = api.Handle(sealserver::path::kLogin, "",
                                R"({"userAccount":"demo","userPassword":"demo-2026"})");
  const std::string token = (*login)["data"]["token"].asString();
  namespace path = sealserver::path;
  // The index in this array becomes the first byte of the seed. Index 12, for example, is the seal
  // list here and Http_CloudSealList in Operations().
  const std::array<std::pair<const char*, const char*>, 15> requests = {{
      {path::kLogin, R"({"userAccount":"demo","userPassword":"demo-2026"})"},
      {path::kSign, R"({"signdata":"abc","timestamp":"0123456789abcdef0123456789abcdef"})"},
      {path::kTimeVerify, R"({"timestamp":"x"})"},
      {path::kServerTime, "null"},
      {path::kSendSms, R"({"toPhone":"13800000000"})"},
      {path::kSendNewSms, R"({"toPhone":"13800000000"})"},
      {path::kChangePassword, R"({"verifyCode":"0"})"},
      {path::kFindPassword, R"({"verifyCode":"0"})"},
      {path::kVerifyPhone, R"({"verifyCode":"246810"})"},
      {path::kModifyPhone, R"({"verifyCode":"246810","verifyPhone":"13800000001"})"},
      {path::kSmsSignVer, "{}"},
      {path::kSmsSignVerifyNo, R"({"securityCode":"135790"})"},
      {path::kSealList, "{}"},
      {path::kCertInfo, R"({"id":"cert-0001"})"},
      {path::kCertUp, R"({"id":"cert-0001"})"},
  }};
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Request 0 is the login itself, so it goes without a token.
    const auto reply = api.Handle(requests[i].first, i == 0 ? "" : token, requests[i].second);
    // A request without a reply leaves a gap in the numbering; the later seeds keep their own
    // index.
    if (!reply) continue;
    // Reply 12 is stored as "reply-12": the byte 0x0C followed by the JSON text.
    seeds.Add("reply-" + std::to_string(i), std::string(1, static_cast<char>(i)) + sealserver::CompactJson(*reply));
  }
  // The zero byte is made by count and character, since a literal starting with \0 would be taken
  // as an empty string. It selects the login, which then gets HTML instead of JSON.
  seeds.Add("not-json", std::string(1, '\0') + "<html>502</html>");
  // Byte 0x0C selects the seal list, whose code is a JSON string here and not a number.
  seeds.Add("code-not-integer", std::string(1, '\x0c') + R"({"code":"10000","data":[]})");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no operation to choose, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const auto& operations = Operations();
  httpclient::testing::Reset();
  httpclient::testing::SetOffline(true);
  httpclient::testing::SetReply(httpclient::testing::kAnyUrl, kHttpDone,
                                std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  // The remainder maps each byte value to an operation: with 15 of them, 14 picks the last, 15 the
  // first again and 16 the second.
  operations[data[0] % operations.size()]();
  return 0;
}
