// The demo's steps, each through Tellwire's exported operations against a
// seal server, each telling in plain words what happened.
#pragma once

#include <tellwire/Tellwire.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sealdemo {

struct DemoSettings {
  std::string serverUrl;  // "http(s)://127.0.0.1:<port>"
  std::string account;
  std::string password;
  std::filesystem::path outputFolder;
};

class DemoSteps {
 public:
  explicit DemoSteps(DemoSettings settings);

  bool LogIn();
  bool ListCloudSeals();
  bool SignDocument();
  bool CheckSignature();
  bool CheckTimeStamp();
  bool ReadServerTime();

 private:
  std::string Url(const char* path) const { return settings_.serverUrl + path; }

  DemoSettings settings_;
  _System_Login_Info login_;
  std::vector<_MV_SEAL_INFO> seals_;
  _Sign_Message_Info signature_;
};

// GBK text from Tellwire, shown on a UTF-8 console.
std::string Shown(const std::string& gbk);

}  // namespace sealdemo
