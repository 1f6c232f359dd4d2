// A check of a saved .docx or .xlsx as Word and Excel open it without a
// repair prompt: the package's links resolve, drawing ids are unique and
// drawing anchors hold their children and attributes in schema order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace winsim::office::test {

// One line per fault found, naming the part; empty for a sound package.
std::vector<std::string> PackageProblems(const std::filesystem::path& package);

// Fails the running test with each fault of a package another process
// saved (the host runner's), which the watcher of this process never sees.
void ExpectSoundPackage(const std::filesystem::path& package);

// From now on every package the engine saves in this process is checked,
// and each fault fails the running test.
void CheckEverySavedPackage();

}  // namespace winsim::office::test
