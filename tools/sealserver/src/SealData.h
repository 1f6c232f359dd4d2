// The accounts, cloud seals and certificates the server serves, read from its
// data folder ("sealserver.json" and the seal pictures beside it). Texts are
// UTF-8.
#pragma once

#include <json/value.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sealserver {

struct Account {
  std::string userAccount;
  std::string userPassword;
  Json::Value profile;  // the members the login answers in "data"
};

struct CloudSeal {
  std::string owner;  // userAccount
  std::string picture;  // file name in the data folder
  Json::Value listed;   // the members the seal list answers, without the picture
};

struct SealData {
  std::filesystem::path folder;
  std::string smsCode;
  std::string securityCode;
  std::vector<Account> accounts;
  std::vector<CloudSeal> seals;
  std::map<std::string, Json::Value> certificates;  // by id: fileId, certType

  // Throws std::runtime_error when the file is missing or malformed.
  static SealData Load(const std::filesystem::path& folder);

  const Account* FindAccount(const std::string& userAccount) const;
  // The bytes of a file in the data folder; false when there is no such
  // plain file (names with separators or dots in front are refused).
  bool ReadFile(const std::string& name, std::string& bytes) const;
};

}  // namespace sealserver
