// The login, SMS codes, password and phone changes.
#include <tellwire/Tellwire.h>

#include <utility>

#include "CodePage.h"
#include "Operation.h"
#include "RequestFrame.h"

using namespace tellwire;

namespace {

// Posts the body and answers the result; on any code but 10000 the reply's
// message member goes into `message`.
int PostWithMessage(const JsonCall& call, const RequestBody& body, const char* messageMember,
                    std::string& message) {
  // No reply means there is no server message to read, so `message` keeps what the caller had in
  // it. The same holds on success: code 10000 becomes 0 and `message` is not cleared. A reply with
  // code 500 would fill `message` and return 500. Callers should therefore read the message only
  // after a result that is neither 0 nor kFailed.
  const auto reply = ExchangeJson(call, body);
  if (!reply) return kFailed;
  if (reply->code == kServerSuccess) return 0;
  std::string text = ReadText(reply->root, messageMember);
  message = std::move(text);
  return reply->code;
}

}  // namespace

// The record is both input and output: account, password and type are read from it, and the answer
// is written back into it. The token stored here is what the other calls in this file expect as
// their second argument, so a login has to come first.
int Http_RudeZedin(std::string url, _System_Login_Info& info) {
  return RunOperation([&] {
    JsonObject body;
    // The record's texts are ANSI while JSON carries UTF-8, so each one is converted before it
    // enters the body. SecretText is used for values that must not be readable in the log.
    body.Text("clientType", AnsiToUtf8(info.clientType))
        .Text("userAccount", AnsiToUtf8(info.userAccount))
        .SecretText("userPassword", AnsiToUtf8(info.userPassword))
        .Integer("userType", info.userType);
    // The token is empty because no session exists before the login.
    const auto reply = ExchangeJson({url, "", "RudeZedin begin ", "RudeZedin end "}, RequestBody::From(body));
    if (!reply) return kFailed;
    if (reply->code != kServerSuccess) {
      // A refused login changes only `msg`; an identity or token from an earlier login stays in
      // the record.
      info.msg = ReadText(reply->root, "msg");
      return reply->code;
    }

    const Json::Value& data = ReadDataObject(reply->root);
    // The answer is gathered in a copy, so an exception halfway through leaves the caller's record
    // whole instead of mixing old and new fields. Starting from `info` also keeps the members the
    // server does not send back, such as the account and password.
    _System_Login_Info filled = info;
    filled.id = ReadText(data, "id");
    filled.creditCode = ReadText(data, "creditCode");
    filled.authenName = ReadText(data, "authenName");
    filled.authenCardId = ReadText(data, "authenCardId");
    filled.authenEmail = ReadText(data, "authenEmail");
    filled.authenPhone = ReadText(data, "authenPhone");
    filled.authenStatus = ReadInteger(data, "authenStatus");
    filled.registerDate = ReadText(data, "registerDate");
    filled.authenDate = ReadText(data, "authenDate");
    filled.userName = ReadText(data, "userName");
    filled.token = ReadText(reply->root, "token");  // the reply's own, not "data"'s
    info = std::move(filled);
    return 0;
  });
}

// Sends every input field of the record. The server's failure text is read from the "message"
// member here, whereas the login and the password and phone calls read "msg"; the wrong name would
// lose the text.
int Http_Send_SMS(std::string url, std::string token, _send_ByPhone_Info& info) {
  return RunOperation([&] {
    JsonObject body;
    body.Text("appId", AnsiToUtf8(info.appId))
        .Text("attachJson", AnsiToUtf8(info.attachJson))
        .SecretText("code", AnsiToUtf8(info.code))
        .Text("toPhone", AnsiToUtf8(info.toPhone))
        .Text("useWhere", AnsiToUtf8(info.useWhere))
        .Text("userAccount", AnsiToUtf8(info.userAccount))
        .Integer("userType", info.userType);
    return PostWithMessage({url, token, "Http_Send_SMS begin ", "Http_Send_SMS end "}, RequestBody::From(body),
                           "message", info.message);
  });
}

// Sends only three fields of the same record. Whatever the caller put into the code, account, type
// or attachment is ignored.
int Http_Send_NewSMS(std::string url, std::string token, _send_ByPhone_Info& info) {
  return RunOperation([&] {
    JsonObject body;
    body.Text("appId", AnsiToUtf8(info.appId))
        .Text("toPhone", AnsiToUtf8(info.toPhone))
        .Text("useWhere", AnsiToUtf8(info.useWhere));
    return PostWithMessage({url, token, "Http_Send_SMS begin ", "Http_Send_SMS end "}, RequestBody::From(body),
                           "message", info.message);
  });
}

// Here `userPassword` is the current password and `newUserPassword` its replacement. The reset
// below reads the same record differently, so a record filled for one call must not be passed to
// the other unchanged.
int Http_Change_Pass(std::string url, std::string token, _User_Change_Info& info) {
  return RunOperation([&] {
    JsonObject body;
    body.SecretText("newUserPassword", AnsiToUtf8(info.newUserPassword))
        .Text("userAccount", AnsiToUtf8(info.userAccount))
        .SecretText("userPassword", AnsiToUtf8(info.userPassword))
        .Integer("userType", info.userType)
        .SecretText("verifyCode", AnsiToUtf8(info.verifyCode));
    return PostWithMessage({url, token, "Http_Change_Pass begin ", "Http_Change_Pass end "},
                           RequestBody::From(body), "msg", info.msg);
  });
}

// Identifies the user by phone and verification code instead of the old password. A value in the
// record's `newUserPassword` is not sent.
int Http_findPassWord(std::string url, std::string token, _User_Change_Info& info) {
  return RunOperation([&] {
    // The reset sends the record's userPassword as the new password.
    JsonObject body;
    body.Text("authenPhone", AnsiToUtf8(info.authenPhone))
        .SecretText("newUserPassword", AnsiToUtf8(info.userPassword))
        .Text("userAccount", AnsiToUtf8(info.userAccount))
        .Integer("userType", info.userType)
        .SecretText("verifyCode", AnsiToUtf8(info.verifyCode));
    return PostWithMessage({url, token, "Http_findPassWord begin ", "Http_findPassWord end "},
                           RequestBody::From(body), "msg", info.msg);
  });
}

// The code travels alone; no phone number is sent with it.
int Http_verifyAuthenPhone(std::string url, std::string token, std::string verifyCode, std::string& message) {
  return RunOperation([&] {
    JsonObject body;
    body.SecretText("verifyCode", AnsiToUtf8(verifyCode));
    return PostWithMessage({url, token, "Http_verifyAuthenPhone begin ", "Http_verifyAuthenPhone end "},
                           RequestBody::From(body), "msg", message);
  });
}

int Http_motifyPhone(std::string url, std::string token, std::string newPhone, std::string verifyCode,
                     std::string& message) {
  return RunOperation([&] {
    JsonObject body;
    // The new number goes out under the name "verifyPhone", together with the code.
    body.SecretText("verifyCode", AnsiToUtf8(verifyCode)).Text("verifyPhone", AnsiToUtf8(newPhone));
    return PostWithMessage({url, token, "Http_motifyPhone begin ", "Http_motifyPhone end "},
                           RequestBody::From(body), "msg", message);
  });
}

// The two unnamed texts are accepted but not sent: the request carries a null body, so only the
// URL and the token tell the server what is asked.
int Http_smsSignVer(std::string url, std::string token, std::string, std::string, std::string& message) {
  return RunOperation([&] {
    return PostWithMessage({url, token, "Http_smsSignVer begin ", "Http_smsSignVer end "}, RequestBody::Null(),
                           "msg", message);
  });
}

// Unlike Http_smsSignVer, this call sends the caller's code, as a secret, under "securityCode"
// rather than "verifyCode".
int Http_smsSignVerifyNo(std::string url, std::string token, std::string securityCode, std::string& message) {
  return RunOperation([&] {
    JsonObject body;
    body.SecretText("securityCode", AnsiToUtf8(securityCode));
    return PostWithMessage({url, token, "Http_smsSignVerifyNo begin ", "Http_smsSignVerifyNo end "},
                           RequestBody::From(body), "msg", message);
  });
}
