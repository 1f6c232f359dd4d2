/*
 * Gives a small local HTTP server its command line, its life cycle and its form decoding. The
 * caller fills Options with ParseOptions, registers its own handlers, then hands the server to
 * Run, which blocks until the server stops. Inside Run a watchdog thread waits for the time limit
 * or a stop request, whichever comes first, and is the one that calls stop. DecodeForm stands
 * apart and keeps no state, so handlers can call it from several threads.
 */
#include "LocalServer.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace localserver {

// Each option takes the argument after it as its value, whatever that looks like. Names other than
// the two handled here go into extra without their dashes, replacing the caller's default. A port
// of 0 is valid and lets the system choose.
bool ParseOptions(int argc, char** argv, Options& options, std::map<std::string, std::string>& extra) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name.rfind("--", 0) != 0 || i + 1 >= argc) {
      std::fprintf(stderr, "unexpected argument %s\n", name.c_str());
      return false;
    }
    const std::string value = argv[++i];
    try {
      if (name == "--port") {
        options.port = std::stoi(value);
      } else if (name == "--time-limit") {
        options.timeLimit = std::chrono::seconds(std::stoi(value));
      } else {
        extra[name.substr(2)] = value;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "bad value for %s\n", name.c_str());
      return false;
    }
  }
  return options.port >= 0 && options.port <= 65535 && options.timeLimit.count() > 0;
}

int Run(httplib::Server& server, const Options& options) {
  std::mutex mutex;
  std::condition_variable stopRequested;
  bool stopping = false;
  auto requestStop = [&] {
    std::lock_guard lock(mutex);
    stopping = true;
    stopRequested.notify_all();
  };
  server.Post("/shutdown", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content("stopping\n", "text/plain");
    requestStop();
  });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", options.port);
    return 2;
  }
  std::printf("port %d\n", port);
  // Without the flush, a parent process reading through a pipe could wait for this line while it
  // sits in the buffer.
  std::fflush(stdout);

  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // The predicate covers both a spurious wake-up and a stop requested before this thread began
    // to wait.
    stopRequested.wait_for(lock, options.timeLimit, [&] { return stopping; });
    lock.unlock();
    server.stop();
  });
  server.listen_after_bind();
  // If listening ended for another reason, this wakes the watchdog; otherwise join would last
  // until the time limit.
  requestStop();
  watchdog.join();
  return 0;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}
}  // namespace

// Splitting comes before decoding, so an encoded '&' or '=' stays inside its value. "a=1&&b" gives
// a = "1" and b = "": empty items are skipped, and a name without '=' gets an empty value. The
// last of several equal names wins.
std::map<std::string, std::string> DecodeForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string item = body.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (!item.empty()) {
      fields[Decode(item.substr(0, eq))] = eq == std::string::npos ? "" : Decode(item.substr(eq + 1));
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace localserver
