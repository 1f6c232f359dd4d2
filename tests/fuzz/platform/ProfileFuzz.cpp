// Private-profile (INI) files: the settings file and every INI the product
// reads are text anyone can edit. Every section and key the reader lists
// must be readable, and a write must keep every other line readable.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <winsim/machine.h>

#include "FuzzSupport.h"

namespace {

std::vector<std::u16string> SplitList(const std::vector<char16_t>& buffer, DWORD length) {
  std::vector<std::u16string> items;
  std::u16string current;
  for (DWORD i = 0; i < length; ++i) {
    if (buffer[i] == 0) {
      if (!current.empty()) items.push_back(current);
      current.clear();
    } else {
      current.push_back(buffer[i]);
    }
  }
  return items;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) {
  seeds.Add("plain.ini", std::string_view("[Config]\r\nServer=127.0.0.1\r\n; note\r\n[Empty]\r\n"));
  seeds.Add("odd.ini", std::string_view("key=before\n[ A ]\nx = \"quoted\" \n[a]\nX=2\n[unclosed\ny=\xE7\xAD\xBE\n"));
  seeds.Add("utf16.ini", std::string_view("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0", 18));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::u16string name = u"C:\\Fuzz\\profile.ini";
  static const std::filesystem::path host = winsim::ToHostPath(std::u16string_view(name));
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<char16_t> buffer(1 << 16);
  const DWORD sections = GetPrivateProfileStringW(nullptr, nullptr, u"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), name.c_str());
  const auto sectionNames = SplitList(buffer, sections);
  for (const auto& section : sectionNames) {
    const DWORD keys = GetPrivateProfileStringW(section.c_str(), nullptr, u"", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), name.c_str());
    for (const auto& key : SplitList(buffer, keys)) {
      char16_t value[64];
      GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, 64, name.c_str());
      GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, name.c_str());
    }
  }
  // A write changes its own line only: the written value reads back.
  WritePrivateProfileStringW(u"Fuzz", u"Written", u"value", name.c_str());
  char16_t back[16] = {};
  GetPrivateProfileStringW(u"Fuzz", u"Written", u"", back, 16, name.c_str());
  if (std::u16string_view(back) != u"value") __builtin_trap();
  return 0;
}
