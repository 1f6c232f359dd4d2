// One ZIP part of the package unpacked into an install folder: entry names,
// attributes and data all come from the package.
#include <QString>

#include <filesystem>

#include "FuzzSupport.h"
#include "SetupSeeds.h"
#include "installer/ZipExtractor.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const auto& [name, bytes] : setupfuzz::SampleZips()) seeds.Add(name, bytes);
}

namespace {

// Nothing may land beside the install folder: it sits alone in its parent.
void CheckNothingEscaped(const std::filesystem::path& parent) {
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    if (entry.path().filename() != "install") __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path parent = winsim::fuzz::Sandbox() / "unpack";
  static const std::filesystem::path folder = parent / "install";
  std::filesystem::create_directories(folder);
  const auto archive = winsim::fuzz::ScratchFile("part.zip", data, size);
  QString reason;
  installer::extractZip(QString::fromStdString(archive.string()), QString::fromStdString(folder.string() + "/"),
                        reason);
  CheckNothingEscaped(parent);
  winsim::fuzz::EmptyFolder(folder);
  return 0;
}
