/*
 * Turns the command line into Options and keeps a server running until it is told to stop or its
 * time is up. Run blocks in the listener's Wait while requests are served on other threads.
 */
#include "localserver/LocalServer.h"

#include <cstdio>

#include "localserver/Listener.h"

namespace localserver {

bool ParseOptions(int argc, char** argv, Options& options, std::map<std::string, std::string>& extra) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Every option needs a value, so a name at the end of the line is refused too.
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
  Listener listener(server, options.timeLimit);
  // Registered before Start, so a stop can be asked for from the first request on. The handler
  // only sets the flag; Wait does the stopping on this thread.
  server.Post("/shutdown", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content("stopping\n", "text/plain");
    listener.RequestStop();
  });
  const int port = listener.Start(options.port);
  if (port <= 0) {
    std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", options.port);
    return 2;
  }
  std::printf("port %d\n", port);
  // Output to a pipe is buffered, so without the flush a waiting parent process would not see the
  // port.
  std::fflush(stdout);
  listener.Wait();
  return 0;
}

}  // namespace localserver
