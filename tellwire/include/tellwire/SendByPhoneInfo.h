// The SMS request record. Texts are ANSI (GBK).
#pragma once

#include <cstdint>
#include <string>

struct _send_ByPhone_Info {
  std::string appId;
  std::string attachJson;
  std::string code;  // a one-time code: masked in the log
  std::string toPhone;
  std::string useWhere;
  std::string userAccount;
  std::int32_t userType = 0;
  std::string message;  // the server's message on failure
};
