// A module's resource description, read, compiled and written as a table.
// Every fault must be the tool's own error (std::runtime_error naming the
// file and line), never another exception or a crash.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "CompiledResources.h"
#include "FuzzSupport.h"
#include "ResourceDescription.h"
#include "TableWriter.h"

namespace {

// A 2 x 1 24-bit bitmap file.
std::string SmallBitmap() {
  std::string bmp = "BM";
  const auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto put16 = [&](std::uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  put32(14 + 40 + 8);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(2);
  put32(1);
  put16(1);
  put16(24);
  put32(0);
  put32(8);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  bmp.append("\x10\x20\x30\x40\x50\x60\x00\x00", 8);
  return bmp;
}

const std::filesystem::path& SearchFolder() {
  static const std::filesystem::path folder = [] {
    const auto path = winsim::fuzz::Sandbox() / "resources";
    std::filesystem::create_directories(path / "ribbon");
    std::ofstream(path / "a.bmp", std::ios::binary) << SmallBitmap();
    std::ofstream(path / "b.hex", std::ios::binary) << "89 50 4e 47\n0d0a";
    std::ofstream(path / "ribbon" / "c.xml", std::ios::binary) << "<customUI>\xE7\xAD\xBE</customUI>";
    return path;
  }();
  return folder;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) {
  std::ifstream shipped(PAVO18_RESOURCES, std::ios::binary);
  std::stringstream text;
  text << shipped.rdbuf();
  seeds.Add("PAVO18.resources", text.str());
  seeds.Add("small.resources",
            std::string_view("# name type language source\n1 BITMAP 2052 a.bmp\nLOGO \"PNG\" 2052 b.hex\n"
                             "7 STRING 2052 \"\xE7\xAD\xBE\xE7\xAB\xA0\"\n8 STRING 2052 ribbon/c.xml\n"
                             "9 10 1033 b.hex\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = SearchFolder();
  const auto description = winsim::fuzz::ScratchFile("module.resources", data, size);
  try {
    const auto lines = rescompile::ReadDescription(description, {folder});
    const auto compiled = rescompile::Compile(lines);
    std::ostringstream table;
    rescompile::WriteTable(table, compiled, "module.resources");
  } catch (const std::runtime_error&) {
    // The tool's own report of a fault in the description.
  }
  return 0;
}
