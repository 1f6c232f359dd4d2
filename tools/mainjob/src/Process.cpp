/*
 * Forks a child whose standard input and output go to /dev/null and whose standard error goes to a
 * file, waits for it to end, then reads that file back into the result.
 */
#include "Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace mainjob {

ProcessRun RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, const std::filesystem::path& errorFile) {
  // argv points into these strings, so words must be complete before the pointers are taken. Both
  // are built before the fork because allocating in the child is not async-signal-safe.
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  ProcessRun run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
    }
    if (err >= 0) dup2(err, STDERR_FILENO);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  // A child killed by signal 11 gives 139. The child's own 126 (folder not entered) and 127 (exec
  // failed) arrive here as ordinary exit codes.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errorFile, std::ios::binary);
  run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace mainjob
