// "seal_config.ini" in the user's working folder: anyone can edit it, and the
// add-in reads it at start and writes it after the settings dialog.
#include <filesystem>
#include <fstream>
#include <string>

#include <winsim/machine.h>

#include "FuzzSupport.h"
#include "foundation/settings/SealConfig.h"

namespace {

constexpr char16_t kModulePath[] = u"C:\\Program Files\\Vantrel\\PAVO18.ocx";
constexpr char kShipped[] =
    "[SealConfig]\r\nAtomizePower=0\r\nIsAcceptRevisions=0\r\nIsLockDocumentAfterSealing=1\r\n"
    "IsShowTimeMarker=1\r\nIsSplitHalf=0\r\nIsSingleSide=1\r\nIsOnePageChildFirst=0\r\nFirstValue=0\r\n"
    "OnlineMode=0\r\nInFrontOfText=0\r\n[EPS]\r\nDataServerIp=127.0.0.1\r\nSignServerIp=127.0.0.1\r\n";

// The user's copy, brought into place once from the install folder.
std::filesystem::path UserCopy(CSealConfig& config) {
  static const std::filesystem::path path = [&] {
    const auto install = winsim::ToHostPath(std::u16string_view(u"C:\\Program Files\\Vantrel\\seal_config.ini"));
    std::filesystem::create_directories(install.parent_path());
    std::ofstream(install, std::ios::binary) << kShipped;
    config.EnsureSealConfigFileFrom(kModulePath);
    return winsim::ToHostPath(std::u16string_view(config.GetFilePath()));
  }();
  return path;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) {
  seeds.Add("shipped.ini", std::string_view(kShipped));
  seeds.Add("odd.ini", std::string_view("; comment\n[sealconfig]\nAtomizePower = \"-7\"\n[SealConfig\n"
                                        "IsSplitHalf=true\nFirstValue=0x10\n[EPS]\nDataServerIp=  \"10.0.0.1\"  \n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CSealConfig& config = *new CSealConfig();
  const std::filesystem::path copy = UserCopy(config);
  if (copy.empty()) __builtin_trap();
  std::ofstream(copy, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  config.LoadSealConfig();
  // The numbers the add-in saves read back as they were saved.
  const std::int32_t power = config.GetAtomizePower();
  const std::int32_t first = config.GetFirstValue();
  const std::int32_t front = config.GetInFrontOfText();
  const bool split = config.GetIsSplitHalf();
  config.SaveSealConfig();
  config.LoadSealConfig();
  if (config.GetAtomizePower() != power || config.GetFirstValue() != first ||
      config.GetInFrontOfText() != front || config.GetIsSplitHalf() != split) {
    __builtin_trap();
  }
  return 0;
}
