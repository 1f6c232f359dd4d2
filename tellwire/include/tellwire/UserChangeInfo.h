// The password record of the password change and the password reset.
// Texts are ANSI (GBK).
#pragma once

#include <cstdint>
#include <string>

struct _User_Change_Info {
  std::string authenPhone;      // sent by the reset
  std::string newUserPassword;  // sent by the change
  std::string userAccount;
  std::string userPassword;  // the change sends it as the old password, the reset as the new one
  std::int32_t userType = 0;
  std::string verifyCode;
  std::string msg;  // the server's message on failure
};
