// The installer's package file: table, lengths and overlay. The installer
// reads it from beside its program, so every byte may be damaged.
#include <QString>

#include "FuzzSupport.h"
#include "SetupSeeds.h"
#include "installer/PackageFile.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const auto& [name, bytes] : setupfuzz::SamplePackages()) seeds.Add(name, bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("input.pkg", data, size);
  installer::PackageContents contents;
  QString reason;
  const auto status = installer::readPackageFile(QString::fromStdString(path.string()), contents, reason);
  if (status == installer::PackageStatus::Ok) {
    // What the reader promises: everything it kept lies inside the file.
    if (contents.layout.partsOffset() > static_cast<std::int64_t>(size) ||
        contents.licence.size() != contents.layout.licenceLength + 2 ||
        contents.config.size() != contents.layout.configLength) {
      __builtin_trap();
    }
  }
  return 0;
}
