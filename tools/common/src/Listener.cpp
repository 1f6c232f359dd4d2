#include "localserver/Listener.h"

#include <httplib.h>

namespace localserver {

Listener::Listener(httplib::Server& server, std::chrono::seconds timeLimit) : server_(server), timeLimit_(timeLimit) {}

Listener::~Listener() { Stop(); }

int Listener::Start(int port) {
  if (port == 0) {
    port = server_.bind_to_any_port("127.0.0.1");
  } else if (!server_.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) return -1;
  deadline_ = std::chrono::steady_clock::now() + timeLimit_;
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    // Also when listening failed: whoever waits must not wait for the limit.
    RequestStop();
  });
  // Requests are accepted already (the socket listens); this only makes Stop
  // meaningful right after Start.
  while (!server_.is_running()) {
    {
      std::lock_guard lock(mutex_);
      if (stopRequested_) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

void Listener::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopAsked_.notify_all();
}

void Listener::Wait() {
  {
    std::unique_lock lock(mutex_);
    stopAsked_.wait_until(lock, deadline_, [this] { return stopRequested_; });
  }
  Stop();
}

void Listener::Stop() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace localserver
