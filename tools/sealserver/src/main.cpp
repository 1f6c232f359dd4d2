// sealserver: the local seal server for tests and the demo.
//
//   sealserver [--port N] [--data DIR] [--https] [--ca-out FILE] [--port-file FILE]
//              [--time-limit SECONDS] [--stop-on-stdin-eof]
//
// Binds 127.0.0.1 only; port 0 (the default) picks a free port. Prints
// "sealserver listening on <url>" once it accepts requests. Stops on
// SIGINT/SIGTERM, a POST to /admin/stop, the end of its standard input (when
// asked) or its time limit (default 600 s).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "SealServer.h"

namespace {

sealserver::SealServer* g_server = nullptr;
volatile std::sig_atomic_t g_signalled = 0;

std::filesystem::path DefaultDataFolder(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(argv0).parent_path() : self.parent_path()) / "sealserver-data";
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

int Usage() {
  std::fputs("usage: sealserver [--port N] [--data DIR] [--https] [--ca-out FILE] [--port-file FILE] "
             "[--time-limit SECONDS] [--stop-on-stdin-eof]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sealserver::ServerOptions options;
  options.dataFolder = DefaultDataFolder(argv[0]);
  std::string caOut;
  std::string portFile;
  bool stopOnStdinEof = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--https") options.https = true;
    else if (arg == "--stop-on-stdin-eof") stopOnStdinEof = true;
    else if (arg == "--port" && (v = value())) options.port = std::atoi(v);
    else if (arg == "--data" && (v = value())) options.dataFolder = v;
    else if (arg == "--ca-out" && (v = value())) caOut = v;
    else if (arg == "--port-file" && (v = value())) portFile = v;
    else if (arg == "--time-limit" && (v = value())) options.timeLimit = std::chrono::seconds(std::atol(v));
    else return Usage();
  }
  if (options.port < 0 || options.port > 65535 || options.timeLimit.count() <= 0) return Usage();

  try {
    sealserver::SealServer server(options);
    g_server = &server;
    server.Start();
    if (!caOut.empty() && !WriteFile(caOut, server.TlsCaPem())) {
      std::fprintf(stderr, "sealserver: cannot write %s\n", caOut.c_str());
      return 1;
    }
    if (!portFile.empty() && !WriteFile(portFile, std::to_string(server.Port()) + "\n")) {
      std::fprintf(stderr, "sealserver: cannot write %s\n", portFile.c_str());
      return 1;
    }
    std::signal(SIGINT, [](int) { g_signalled = 1; });
    std::signal(SIGTERM, [](int) { g_signalled = 1; });
    // Signals and the end of standard input are noticed by small watchers
    // that ask the server to stop; the server itself never blocks on them.
    std::thread([&server] {
      while (!g_signalled) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      server.RequestStop();
    }).detach();
    if (stopOnStdinEof) {
      std::thread([&server] {
        char buffer[256];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        server.RequestStop();
      }).detach();
    }
    std::printf("sealserver listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    server.Wait();
    std::printf("sealserver stopped\n");
    std::fflush(stdout);
    std::_Exit(0);  // the detached watchers may still be waiting
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sealserver: %s\n", error.what());
    return 1;
  }
}
