// Which of the soft-key libraries this is: its file name and the VID/PID of
// the keys it lists. Each build compiles BuildIdentity.cpp with its own values.
#pragma once

#include <string>

namespace skf {

struct SkfBuild {
  std::string file;  // "mtoken_gm3000_x86.dll"
  std::string vid;   // upper-case hex
  std::string pid;
};

const SkfBuild& ThisBuild();

}  // namespace skf
