// Running the product's programs as a person or a deployment script would:
// a process of its own, its standard error kept in a file for the failure
// message, its exit code returned.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mainjob {

struct ProcessRun {
  int code = -1;       // exit code; 128 + signal for a crash; -1 when it did not start
  std::string errors;  // standard error, as text
};

ProcessRun RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, const std::filesystem::path& errorFile);

}  // namespace mainjob
