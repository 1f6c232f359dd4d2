// The unit's XML configuration, whose path its caller passes.
#include <cstring>
#include <string>

#include "CryptoUnitConfig.h"
#include "FuzzSupport.h"
#include "UnitFixture.h"

// The seeds are files WriteConfig really produced, read back whole, so mutation starts from the
// layout the parser expects.
WINSIM_FUZZ_SEEDS(seeds) {
  const auto read = [](const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
  };
  seeds.Add("shipped.xml", read(unittest::WriteConfig({})));
  unittest::ConfigValues odd;
  // 506 characters, with markup characters in front, press on both the escaping and the fixed size
  // of the field.
  odd.appPwd = "a&b<c>" + std::string(500, 'p');
  odd.raUrl = "http://ra.example/\xE7\xAD\xBE";
  seeds.Add("odd.xml", read(unittest::WriteConfig(odd, "odd.xml")));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("crypto.xml", data, size);
  cryptounit::CryptoUnitConfig config;
  // The check below reads the last byte of two fields. Zeroed first, that byte can only be
  // non-zero if the parse wrote it; stale stack bytes would trap without cause.
  std::memset(&config, 0, sizeof config);
  if (cryptounit::MovraCryptoUnit_Parse_Cfg(path.c_str(), config)) {
    // Every value kept fits its field with its NUL.
    if (config.APP_PWD[sizeof config.APP_PWD - 1] != '\0' || config.PROVICE[sizeof config.PROVICE - 1] != '\0') {
      __builtin_trap();
    }
  }
  return 0;
}
