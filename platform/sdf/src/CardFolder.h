// Where the card keeps its state in the simulated machine: <machine>/sdf.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace swsds {

std::filesystem::path CardFolder();

// Makes sure the card's folder and its serial number exist; answers the
// serial, or nothing when the folder cannot be written.
std::optional<std::string> EnsureCardProvisioned();

}  // namespace swsds
