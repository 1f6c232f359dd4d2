// The entries that reach the seal server in the real library: the login, the
// signing and the seal time. Here they answer from the answers file.
#include "EntryArguments.h"
#include "dialoglib/MVOfficeUILayerExports.h"

using namespace dialoglib;

// "account": the account the user logs in to; without it the login was
// cancelled and the record stays as it was.
std::int32_t RudeZedinDlg(HWND parent, std::string folder, _System_Login_Info* account) {
  return GuardEntry("RudeZedinDlg", [&] {
    EntryCall call("RudeZedinDlg", WindowAndFolder(parent, folder));
    if (account == nullptr) return call.Fail("null account record");
    const Json::Value* answer = call.Answer("account");
    if (answer == nullptr) return -1;
    std::string error;
    return FillLoginInfo(*answer, *account, error) ? 0 : call.Fail("account: " + error);
  });
}

// "sign": {"code", "r", "s", "timestamp"}; code 0 fills the answer fields,
// any other code is the result. Without it the server could not be reached.
std::int32_t SealSignMessage(_Sign_Message_Info* request) {
  return GuardEntry("SealSignMessage", [&] {
    Json::Value arguments(Json::objectValue);
    if (request != nullptr) {
      arguments["algo_type"] = request->algo_type;
      arguments["hash"] = AnsiToUtf8(request->hash);
      arguments["sn"] = AnsiToUtf8(request->sn);
      arguments["ou_ext"] = request->ou_ext;
      arguments["certLength"] = static_cast<Json::UInt64>(request->cert.size());
      arguments["md5"] = AnsiToUtf8(request->md5);
    }
    EntryCall call("SealSignMessage", std::move(arguments));
    if (request == nullptr) return call.Fail("null signing request");
    const Json::Value* answer = call.Answer("sign");
    if (answer == nullptr) return -1;
    if (!answer->isObject() || !(*answer)["code"].isInt()) return call.Fail("sign: needs an integer code");
    const std::int32_t code = (*answer)["code"].asInt();
    if (code != 0) return code;
    _Sign_Message_Info signedRequest = *request;
    for (auto [name, field] : {std::pair{"r", &_Sign_Message_Info::r}, std::pair{"s", &_Sign_Message_Info::s},
                               std::pair{"timestamp", &_Sign_Message_Info::timestamp}}) {
      const Json::Value& value = (*answer)[name];
      if (!value.isString() || !Utf8ToAnsi(value.asString(), signedRequest.*field)) {
        return call.Fail(std::string("sign: ") + name + " must be a GBK text");
      }
    }
    *request = std::move(signedRequest);
    return 0;
  });
}

// "sealTime": the server's time text.
std::int32_t GetSealTime(std::string* sealTime) {
  return GuardEntry("GetSealTime", [&] {
    EntryCall call("GetSealTime", Json::Value(Json::objectValue));
    if (sealTime == nullptr) return call.Fail("null time text");
    const Json::Value* answer = call.Answer("sealTime");
    if (answer == nullptr) return -1;
    std::string text;
    if (!answer->isString() || !Utf8ToAnsi(answer->asString(), text)) return call.Fail("sealTime must be a GBK text");
    *sealTime = std::move(text);
    return 0;
  });
}
