/*
 * Fills the caller's records from prepared JSON answers instead of asking a server. Each function
 * looks up its answer through the EntryCall, returns -1 silently when there is none, and reports
 * malformed answers through Fail. Texts are converted from UTF-8 to ANSI on the way.
 */
#include "AnsweredServerCalls.h"

#include <utility>

#include "AnsiText.h"
#include "RecordText.h"

namespace dialoglib {

std::int32_t LoginFromAnswers(EntryCall& call, _System_Login_Info& account) {
  const Json::Value* answer = call.Answer("account");
  if (answer == nullptr) return -1;
  std::string error;
  return FillLoginInfo(*answer, account, error) ? 0 : call.Fail("account: " + error);
}

std::int32_t SignFromAnswers(EntryCall& call, _Sign_Message_Info& request) {
  const Json::Value* answer = call.Answer("sign");
  if (answer == nullptr) return -1;
  if (!answer->isObject() || !(*answer)["code"].isInt()) return call.Fail("sign: needs an integer code");
  const std::int32_t code = (*answer)["code"].asInt();
  // A non-zero code is passed straight through, with the request untouched and r, s and timestamp
  // unchecked.
  if (code != 0) return code;
  // Work on a copy, so that a bad third field cannot leave the caller with the first two already
  // replaced.
  _Sign_Message_Info signedRequest = request;
  for (auto [name, field] : {std::pair{"r", &_Sign_Message_Info::r}, std::pair{"s", &_Sign_Message_Info::s},
                             std::pair{"timestamp", &_Sign_Message_Info::timestamp}}) {
    const Json::Value& value = (*answer)[name];
    if (!value.isString() || !Utf8ToAnsi(value.asString(), signedRequest.*field)) {
      return call.Fail(std::string("sign: ") + name + " must be a GBK text");
    }
  }
  request = std::move(signedRequest);
  return 0;
}

std::int32_t SealTimeFromAnswers(EntryCall& call, std::string& sealTime) {
  const Json::Value* answer = call.Answer("sealTime");
  if (answer == nullptr) return -1;
  // Converted into a local because Utf8ToAnsi clears its output even when it fails.
  std::string text;
  if (!answer->isString() || !Utf8ToAnsi(answer->asString(), text)) return call.Fail("sealTime must be a GBK text");
  sealTime = std::move(text);
  return 0;
}

}  // namespace dialoglib
