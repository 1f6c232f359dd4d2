// The library's side of its test controls (httpclient/testing.h): what a
// test set for the next call, and the call log the entries write.
#pragma once

#include <optional>
#include <string>

#include "httpclient/testing.h"

namespace movra::http {

struct ScriptedReply {
  int result;
  std::string body;
};

// The fault planned for this call of `function`, if any (the call is counted).
std::optional<int> PlannedFault(const char* function);
// The reply a test set for this URL; offline, a failure when none is set;
// nothing when the request is to be sent.
std::optional<ScriptedReply> ScriptedReplyFor(const std::string& url);
void RecordCall(httpclient::testing::Call call);

}  // namespace movra::http
