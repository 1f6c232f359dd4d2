// Writing the ZIP parts of an installer package with minizip: names in UTF-8
// with "/" between components, folders as entries whose external attributes
// are exactly 16, each folder before what it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "setup/EntryName.h"

namespace packer {

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool open(const std::string& zipPath);
  // A folder entry ("name/", attributes 16 unless given otherwise).
  bool addFolder(const std::string& name, std::uint32_t externalAttributes = 16);
  // A file entry from memory; level 0 stores it.
  bool addFile(const std::string& name, std::string_view data, int level = 6,
               std::uint32_t externalAttributes = 0x20);
  // A file entry copied from a file in chunks; incompressible content is stored.
  bool addFileFrom(const std::string& name, const std::string& sourcePath, int level = 6);
  bool close();

 private:
  bool begin(const std::string& name, int level, std::uint32_t externalAttributes);
  void* zip_ = nullptr;
};

// What one part may hold for the installer to take it.
struct PartLimits {
  std::uint64_t maxEntries = setup::kMaxPartEntries;
  std::uint64_t maxFileBytes = setup::kMaxEntryBytes;
};

// Builds a ZIP part from every file and folder below root, in name order.
// Refused before anything is written (false, `error` says which and why): a
// link below root, a name the installer would refuse (setup/EntryName.h),
// more entries or a bigger file than limits allow.
bool ZipFolder(const std::string& root, const std::string& zipPath, std::string& error, int level = 6,
               const PartLimits& limits = PartLimits{});

}  // namespace packer
