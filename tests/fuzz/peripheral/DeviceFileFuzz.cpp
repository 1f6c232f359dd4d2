// "DLV.xml" of the install folder, which anyone who can write there edits:
// the device file reader gives a list or nothing, every entry's fields end
// inside their arrays, and a key's library lies in the install folder.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "DeviceFile.h"
#include "FuzzSupport.h"

namespace {

constexpr char kFolder[] = "C:\\Program Files\\VantrelSoft\\";

template <std::size_t N>
bool Terminated(const char16_t (&field)[N]) {
  return std::find(field, field + N, u'\0') != field + N;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) {
  const auto read = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  seeds.Add("shipped", read(WINSIM_DLV_XML));
  // A text ending in a multi-byte character's lead byte: TinyXML stepped past
  // the text's end over it (the overrun shows inside TinyXML, which only this
  // sanitized build sees).
  seeds.Add("lead-byte-at-end", read(std::string(WINSIM_DEVICE_FILE_SEEDS) + "/lead-byte-at-end.xml"));
  seeds.Add("odd-rows",
            "<L><ITEM><NAME>HT_Key</NAME><PID>1</PID><VID>2</VID><DLL>..\\x.dll</DLL></ITEM>"
            "<ITEM><NAME/><PID>12345</PID><VID/><DLL/></ITEM><ITEM>text<NAME>x</NAME></ITEM>"
            "<ITEM><!-- c --><A/><B/><C/><D/></ITEM></L>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // the reader takes a C string
  std::vector<std::string> skipped;
  const auto entries = ParseDeviceFile(text.c_str(), kFolder, &skipped);
  if (!entries) return 0;
  for (const DeviceListNode& entry : *entries) {
    if (!Terminated(entry.pid) || !Terminated(entry.vid) || !Terminated(entry.library)) __builtin_trap();
    const bool key = entry.kind == DeviceKind_MT_GM3000 || entry.kind == DeviceKind_HT_Key;
    const std::u16string library(entry.library);
    const std::u16string folder(kFolder, kFolder + std::strlen(kFolder));
    if (key && (library.size() <= folder.size() || library.compare(0, folder.size(), folder) != 0 ||
                library.find_first_of(u"\\/:", folder.size()) != std::u16string::npos))
      __builtin_trap();
    if (!key && !library.empty()) __builtin_trap();
  }
  return 0;
}
