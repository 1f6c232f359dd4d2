// Tellwire over the real HTTP client library against the local seal server,
// both in this process, over 127.0.0.1.
#pragma once

#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SealServer.h"
#include "test_environment.h"

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The value is copied by setenv, so a temporary string will do. An existing value is
  // overwritten.
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  // Removes the variable and does not bring back an earlier value, so objects for the same name
  // should not be nested.
  ~ScopedEnv() { unsetenv(name_); }
  // A copy would unset the variable while the other object still relies on it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
};

inline std::filesystem::path SealServerData() { return SEALSERVER_DATA_DIR; }

inline std::unique_ptr<sealserver::SealServer> StartSealServer(bool https) {
  sealserver::ServerOptions options;
  options.dataFolder = SealServerData();
  options.https = https;
  options.timeLimit = std::chrono::seconds(120);
  auto server = std::make_unique<sealserver::SealServer>(options);
  server->Start();
  return server;
}

inline std::string WriteText(const std::string& name, const std::string& text) {
  const std::filesystem::path path = winsim::testing::Sandbox() / name;
  // The temporary stream is closed at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline _System_Login_Info DemoAccount() {
  _System_Login_Info login;
  login.userAccount = "demo";
  login.userPassword = "demo-2026";
  login.clientType = "office";
  login.userType = 1;
  return login;
}
