// The version resource the hosts' executables carry (16,0,4266,1001 unless
// --file-version sets it), written beside the runner's file as the
// version-resource stand-in reads it.
#pragma once

#include <filesystem>
#include <string>

#include "office/host/host_kind.h"

namespace hostrunner {

inline constexpr char kDefaultFileVersion[] = "16,0,4266,1001";

// fileVersion: four numbers separated by "," or "."; false when it is not.
bool WriteVersionResource(const std::filesystem::path& executable, winsim::office::HostKind kind,
                          const std::string& fileVersion);

}  // namespace hostrunner
