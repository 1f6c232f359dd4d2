// An application on a soft key as its state holds it: the key's own record,
// which the test controls read back as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skf {

struct KeyFile {
  std::string name;
  std::uint32_t size = 0;
  std::uint32_t readRights = 0;
  std::uint32_t writeRights = 0;
};

struct KeyApplication {
  std::string name;
  std::string adminPin;
  std::uint32_t adminRetries = 0;
  std::string userPin;
  std::uint32_t userRetries = 0;
  std::uint32_t createFileRights = 0;
  std::vector<KeyFile> files;
};

}  // namespace skf
