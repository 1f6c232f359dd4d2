// The account record. The dialog library's login and account dialogs fill it
// for the add-in, and Tellwire's login fills it from the seal server. Texts
// are ANSI (GBK) string objects that the library writes into directly, so the
// layout is shared with it.
#pragma once

#include <cstdint>
#include <string>

struct _System_Login_Info {
  std::string userAccount;
  std::string userPassword;
  std::string clientType;
  std::int32_t userType = 0;
  std::string token;
  std::string id;
  std::string creditCode;
  std::string authenName;  // empty: nobody is logged in
  std::string authenCardId;
  std::string authenEmail;
  std::string authenPhone;
  std::int32_t authenStatus = 0;
  std::string registerDate;
  std::string authenDate;
  std::string userName;
  std::string msg;
};
