// The login, the signing and the seal time answered from the answers file,
// for tests that name no seal server.
#pragma once

#include <cstdint>
#include <string>

#include "EntryCall.h"
#include "common/records/Records.h"

namespace dialoglib {

// "account": the account the user logs in to, as the server would fill it;
// without it the login was cancelled and the record stays as it was.
std::int32_t LoginFromAnswers(EntryCall& call, _System_Login_Info& account);
// "sign": {"code", "r", "s", "timestamp"}; code 0 fills the answer fields,
// any other code is the result. Without it the server could not be reached.
std::int32_t SignFromAnswers(EntryCall& call, _Sign_Message_Info& request);
// "sealTime": the server's time text.
std::int32_t SealTimeFromAnswers(EntryCall& call, std::string& sealTime);

}  // namespace dialoglib
