// The local servers' program frame: "--port" and "--time-limit" on the
// command line, and a server on 127.0.0.1 that prints its port and stops by
// itself after the time limit or on POST /shutdown.
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <string>

namespace localserver {

struct Options {
  int port = 0;  // 0: the system chooses; the chosen port is printed
  std::chrono::seconds timeLimit{600};
};

// Reads "--port N" and "--time-limit S" and leaves the rest in `extra`.
bool ParseOptions(int argc, char** argv, Options& options, std::map<std::string, std::string>& extra);

// Binds 127.0.0.1, prints "port <n>" on its own line, serves until the time
// limit passes or POST /shutdown arrives. Answers the process's exit code.
int Run(httplib::Server& server, const Options& options);

}  // namespace localserver
