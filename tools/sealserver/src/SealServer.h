// The local seal server: the JSON API and the files under /files/, over http
// or https, bound to 127.0.0.1 only. It stops when asked (Stop, a POST to
// /admin/stop) or when its time limit has passed.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "SealApi.h"
#include "TestAuthority.h"

namespace httplib {
class Server;
}
namespace localserver {
class Listener;
}

namespace sealserver {

struct ServerOptions {
  std::filesystem::path dataFolder;
  bool https = false;
  int port = 0;  // 0: any free port
  std::chrono::seconds timeLimit{600};
};

class SealServer {
 public:
  // Loads the data and makes the test authorities; throws on failure.
  explicit SealServer(ServerOptions options);
  ~SealServer();
  SealServer(const SealServer&) = delete;
  SealServer& operator=(const SealServer&) = delete;

  // Binds and starts serving; answers the port (throws when it cannot bind).
  int Start();
  // Returns once a stop was asked for or the time limit has passed, then stops.
  void Wait();
  void RequestStop();
  void Stop();

  int Port() const { return port_; }
  std::string BaseUrl() const;                  // "http(s)://127.0.0.1:<port>"
  std::string Url(const char* apiPath) const;   // BaseUrl() + path
  std::string TlsCaPem() const;                 // the CA that issued the https certificate
  const TestAuthority& Authority() const { return authority_; }

 private:
  void Route();

  ServerOptions options_;
  TestAuthority authority_;
  std::unique_ptr<SealApi> api_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<localserver::Listener> listener_;  // after http_: it stops the server it serves
  int port_ = 0;
};

}  // namespace sealserver
