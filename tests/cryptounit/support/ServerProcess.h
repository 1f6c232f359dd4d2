// A local server program started for one test: its port is read from the
// "port <n>" line it prints; it is stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testservers {

class ServerProcess {
 public:
  // Starts `program` with `arguments` plus "--port 0" and a time limit.
  ServerProcess(const std::string& program, std::vector<std::string> arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// The folder of the running test program (build/bin), where the tools and
// modules are.
std::string BinFolder();

}  // namespace testservers
