/*
 * Starts a server as a child process with its standard output tied to a pipe, and waits in the
 * constructor until the port line arrives. Url can therefore be used as soon as the object exists.
 * The destructor asks the child to stop and waits for it.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace testservers {

ServerProcess::ServerProcess(const std::string& program, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), program);
  arguments.insert(arguments.end(), {"--port", "0", "--time-limit", "120"});
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, which must not change until the spawn is
  // done.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end; otherwise a child that exits without printing would
  // leave the read below waiting forever.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
  FILE* out = fdopen(pipeEnds[0], "r");
  if (out == nullptr || std::fscanf(out, "port %d", &port_) != 1) port_ = 0;
  // Closing the stream also closes the pipe's read end.
  if (out != nullptr) std::fclose(out);
  if (port_ <= 0) throw std::runtime_error(program + " did not report its port");
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting collects the exit status, so no zombie process remains.
    waitpid(pid_, &status, 0);
  }
}

std::string ServerProcess::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string BinFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

}  // namespace testservers
