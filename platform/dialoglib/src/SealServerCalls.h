// The login, the signing and the seal time through Tellwire to the seal
// server that the answers file names, as the real library makes them.
#pragma once

#include <cstdint>
#include <string>

#include "EntryCall.h"
#include "SealServerAddress.h"
#include "common/records/Records.h"

namespace dialoglib {

// "account": what the user typed, {"userAccount", "userPassword"} (and, when
// a test wants others than the library's, "clientType" and "userType");
// without it the login was cancelled. The server fills the rest of the
// record. 0 on success, with the session kept for the signing and the seal
// time; otherwise the server's code (or -1), the user's data left as they
// were and the server's message in msg. The password never stays in the
// record.
std::int32_t LoginAtServer(EntryCall& call, const SealServerAddress& server, _System_Login_Info& account);
// Tellwire's result unchanged: 0, 51003 when a newer login retired the
// session, or another code.
std::int32_t SignAtServer(const SealServerAddress& server, _Sign_Message_Info& request);
// 0 with the server's time; otherwise the server's code, or -1 when the
// server could not be asked or gave no time. The text stays as it was then.
std::int32_t SealTimeFromServer(const SealServerAddress& server, std::string& sealTime);

}  // namespace dialoglib
