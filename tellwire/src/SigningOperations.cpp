// Signing, the time-stamp check and the server time.
#include <tellwire/Tellwire.h>

#include <utility>

#include "CodePage.h"
#include "Operation.h"
#include "RequestFrame.h"

using namespace tellwire;

// Sends hash, algo_type, ou_ext and sn nested in "signdata" and reads a signature back into the
// same record. The outcome is decided in layers: kFailed when there is no usable reply, the outer
// code when it is not kServerSuccess, then the code inside "data", where 0 means signed.
int Http_SealSignMessage(std::string url, std::string token, _Sign_Message_Info& info) {
  return RunOperation([&] {
    JsonObject signdata;
    signdata.Integer("algo_type", info.algo_type)
        .Text("hash", AnsiToUtf8(info.hash))
        .Integer("ou_ext", info.ou_ext)
        .Text("sn", AnsiToUtf8(info.sn));
    JsonObject body;
    // The request's "timestamp" member carries info.md5; info.timestamp is not sent but filled
    // from the reply.
    body.Object("signdata", std::move(signdata)).Text("timestamp", AnsiToUtf8(info.md5));

    const auto reply =
        ExchangeJson({url, token, "SealSignMessage begin ", "SealSignMessage end "}, RequestBody::From(body));
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) return reply->code;

    const Json::Value& data = ReadDataObject(reply->root);
    const auto result = IntegerMember(data, "code");
    if (!result) return kFailed;
    if (*result != 0) return *result;
    std::string timestamp = ReadText(data, "timestamp");
    std::string r = ReadText(data, "r");
    std::string s = ReadText(data, "s");
    // A signature needs both of its halves.
    if (r.empty() || s.empty()) return kFailed;
    // The record is written only after every check has passed, so a failed call leaves its earlier
    // timestamp, r and s as they were.
    info.timestamp = std::move(timestamp);
    info.r = std::move(r);
    info.s = std::move(s);
    return 0;
  });
}

// Sends md5 and timestamp as a pair and stores the answer in timestampverify. The two codes alone
// decide the result; the text itself is handed on without being examined.
int Http_SealTimeVerify(std::string url, std::string token, _Sign_Message_Info& info) {
  return RunOperation([&] {
    JsonObject stamp;
    stamp.Text("md5", AnsiToUtf8(info.md5)).Text("timestamp", AnsiToUtf8(info.timestamp));
    JsonObject body;
    body.Object("timestamp", std::move(stamp));

    const auto reply = ExchangeJson({url, token, "Http_SealTimeVerify begin ", "Http_SealTimeVerify end "},
                                    RequestBody::From(body));
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) return reply->code;

    const Json::Value& data = ReadDataObject(reply->root);
    const auto result = IntegerMember(data, "code");
    if (!result) return kFailed;
    if (*result != 0) return *result;
    info.timestampverify = ReadText(data, "timestampverify");
    return 0;
  });
}

int Http_GetSealTime(std::string url, std::string token, std::string& time) {
  return RunOperation([&] {
    // The empty begin text means that no begin line is logged; the reply still gets its end line.
    const auto reply = ExchangeJson({url, token, "", "Http_GetSealTime end "}, RequestBody::Empty());
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) return reply->code;

    // Success is the outer code; the time is taken only when "data" says 0.
    const Json::Value& data = ReadDataObject(reply->root);
    // A missing code is an empty optional, which compares unequal to 0, so time then keeps the
    // caller's value.
    if (IntegerMember(data, "code") == 0) time = ReadText(data, "now");
    return kServerSuccess;
  });
}

// Signature checks are not offered here; saying "valid" without checking
// anything would be worse than saying nothing.
int Http_SealSignVerfiy(std::string, _System_Login_Info&) { return kFailed; }
