// Starting programs with fork and exec. The argument list goes to the program
// as it is; nothing is ever handed to a shell as a command line. A close-on-exec
// pipe tells the caller whether the exec itself succeeded.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "ShellState.h"
#include "winsim/machine.h"

extern char** environ;

namespace winsim::shell {
namespace {

using detail::HostPath;
using detail::Log;

struct PreparedLaunch {
  std::string program;
  std::vector<std::string> args;
  std::string folder;
  std::vector<char*> argv;
};

bool Prepare(const LaunchRequest& request, PreparedLaunch& out) {
  out.program = HostPath(request.program);
  if (access(out.program.c_str(), X_OK) != 0) {
    Log().error("cannot start {}: not an executable file", out.program);
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  out.args.push_back(out.program);
  for (const auto& arg : request.args) out.args.push_back(winsim::Utf16ToUtf8(arg));
  if (!request.workingFolder.empty()) out.folder = HostPath(request.workingFolder);
  for (auto& arg : out.args) out.argv.push_back(arg.data());
  out.argv.push_back(nullptr);
  return true;
}

// Runs in the child after fork: only async-signal-safe calls.
[[noreturn]] void ExecChild(const PreparedLaunch& launch, int errorPipe) {
  if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) {
    const int code = errno;
    (void)!write(errorPipe, &code, sizeof code);
    _exit(127);
  }
  execve(launch.program.c_str(), launch.argv.data(), environ);
  const int code = errno;
  (void)!write(errorPipe, &code, sizeof code);
  _exit(127);
}

// Reads the exec result from the pipe: 0 when the program is running.
int ExecResult(int readEnd) {
  int code = 0;
  ssize_t got;
  do {
    got = read(readEnd, &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  close(readEnd);
  return got == static_cast<ssize_t>(sizeof code) ? code : 0;
}

}  // namespace

HANDLE StartProcess(const LaunchRequest& request) {
  PreparedLaunch launch;
  if (!Prepare(request, launch)) return nullptr;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so the whole batch can be ended
    close(fds[0]);
    ExecChild(launch, fds[1]);
  }
  close(fds[1]);
  if (const int code = ExecResult(fds[0]); code != 0) {
    waitpid(pid, nullptr, 0);
    Log().error("exec of {} failed: errno {}", launch.program, code);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto handle = std::make_unique<detail::ProcessHandle>();
  handle->pid = pid;
  handle->ownChild = true;
  return detail::Register(std::move(handle));
}

bool StartDetached(const LaunchRequest& request) {
  PreparedLaunch launch;
  if (!Prepare(request, launch)) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The grandchild runs in its own session and is adopted by init, so
    // nobody needs to wait for it.
    close(fds[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) ExecChild(launch, fds[1]);
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(fds[1]);
  const int code = ExecResult(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (code != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log().error("detached start of {} failed: errno {}", launch.program, code);
    return false;
  }
  return true;
}

DWORD WaitForProcess(HANDLE process, DWORD milliseconds) {
  auto* handle = static_cast<detail::ProcessHandle*>(detail::Lookup(process, detail::HandleKind::Process));
  if (handle == nullptr) return WAIT_FAILED;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (handle->exited) return WAIT_OBJECT_0;
    if (handle->ownChild) {
      const pid_t done = waitpid(handle->pid, nullptr, WNOHANG);
      if (done == handle->pid || (done < 0 && errno == ECHILD)) handle->exited = true;
    } else if (kill(handle->pid, 0) != 0 && errno == ESRCH) {
      handle->exited = true;
    }
    if (handle->exited) return WAIT_OBJECT_0;
    if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool KillProcessTree(HANDLE process) {
  auto* handle = static_cast<detail::ProcessHandle*>(detail::Lookup(process, detail::HandleKind::Process));
  if (handle == nullptr || handle->exited) return false;
  const bool killed = kill(handle->ownChild ? -handle->pid : handle->pid, SIGKILL) == 0;
  if (handle->ownChild) {
    waitpid(handle->pid, nullptr, 0);
    handle->exited = true;
  }
  return killed;
}

bool RunBatchFile(const std::u16string& batchPath, const std::u16string& workingFolder, DWORD timeoutMs) {
  // cmd.exe /c <file>: the machine's batch interpreter is /bin/sh, and the
  // batch file reaches it as a file argument.
  const std::string script = HostPath(batchPath);
  if (access(script.c_str(), R_OK) != 0) {
    Log().error("batch file {} cannot be read", script);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  LaunchRequest request;
  request.program = u"/bin/sh";
  request.args = {winsim::Utf8ToUtf16(script)};
  request.workingFolder = workingFolder;
  HANDLE process = StartProcess(request);
  if (process == nullptr) return false;
  if (WaitForProcess(process, timeoutMs) == WAIT_TIMEOUT) {
    Log().warn("batch file {} still runs after {} ms; ending it", script, timeoutMs);
    KillProcessTree(process);
  }
  CloseShellHandle(process);
  return true;
}

}  // namespace winsim::shell
