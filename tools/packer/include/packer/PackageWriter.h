// Writes an installer package: a 64-byte DOS header whose e_lfanew is 128,
// the package table at offset 64, then the overlay from imageSize on:
// licence, configuration and the ZIP parts, followed by five zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packer {

constexpr std::int32_t kPeHeaderOffset = 128;
constexpr std::int32_t kTableOffset = 64;
constexpr std::int32_t kMaxParts = (kPeHeaderOffset - 96) / 4;  // 8

struct PackageInput {
  std::string licence;               // bytes as they go into the package (GBK, CR LF)
  std::string config;                // the setup configuration's bytes
  std::vector<std::string> partFiles;  // complete ZIP archives, in order
};

// False (with a reason in error) when a part cannot be read, there are more
// parts than the table has room for, or the output cannot be written.
bool WritePackage(const std::string& packagePath, const PackageInput& input, std::string& error);

// UTF-8 text to the licence's form: GBK with CR LF line ends.
std::string LicenceFromUtf8(const std::string& utf8);

}  // namespace packer
