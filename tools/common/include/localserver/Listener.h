// Serves an HTTP server on 127.0.0.1, on a thread of its own, until a stop is
// asked for or the time limit has passed: every local server for tests and
// the demo stops by itself, so none outlives the test that started it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace localserver {

class Listener {
 public:
  Listener(httplib::Server& server, std::chrono::seconds timeLimit);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds 127.0.0.1 (port 0: a free port the system chooses) and serves;
  // answers the port, or -1 when it cannot bind. The time limit runs from here.
  int Start(int port);
  // Safe from any thread, also from a request handler.
  void RequestStop();
  // Returns once a stop was asked for or the time limit has passed, then stops.
  void Wait();
  void Stop();

 private:
  httplib::Server& server_;
  std::chrono::seconds timeLimit_;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable stopAsked_;
  bool stopRequested_ = false;
};

}  // namespace localserver
