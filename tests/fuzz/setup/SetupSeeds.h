// Seed inputs of the setup targets, made with the packer and the setup
// tests' own builders.
#pragma once

#include <string>
#include <vector>

namespace setupfuzz {

// ZIP parts: a small product (folders before their files, stored and
// deflated entries), one with a name leading out of the folder, an empty one.
std::vector<std::pair<std::string, std::string>> SampleZips();
// Whole packages with the shipped configuration and the ZIP parts above.
std::vector<std::pair<std::string, std::string>> SamplePackages();

}  // namespace setupfuzz
