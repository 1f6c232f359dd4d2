// The installer's package file: table, lengths and overlay. The installer
// reads it from beside its program, so every byte may be damaged.
#include <QString>

#include <string>

#include "FuzzSupport.h"
#include "SetupSeeds.h"
#include "installer/PackageFile.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const auto& [name, bytes] : setupfuzz::SamplePackages()) seeds.Add(name, bytes);
  // Found by this target: a header whose e_lfanew (offset 60) gives the
  // table room for hundreds of millions of parts, and a part count (offset
  // 92) that uses it, in a file of 128 bytes. The reader must refuse it
  // before it reserves a size for every part.
  std::string huge(128, '\0');
  huge[0] = 'M';
  huge[1] = 'Z';
  const auto put = [&huge](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<char>(value >> (8 * i));
  };
  put(60, 0x692E6769u);
  put(92, 0x0AB40000u);
  seeds.Add("huge-part-count.pkg", huge);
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
