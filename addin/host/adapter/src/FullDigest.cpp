#include "host/adapter/FullDigest.h"

#include <foundation/text/StringUtility.h>

namespace host_adapter {

namespace {

// The digests are hexadecimal: ASCII in either width.
std::string Narrow(const std::u16string& hex) { return std::string(hex.begin(), hex.end()); }

}  // namespace

void FullDigest::AddPart(std::u16string_view part) {
  AddPart(part, GetStringUtility().WideToMultiByte(CP_UTF8, part));
}

void FullDigest::AddPart(std::u16string_view earlier, std::string_view current) {
  const std::string ansi = GetStringUtility().WideToMultiByte(CP_ACP, earlier);
  AddAnsi(ansi.data(), ansi.size());
  AddUtf8(current.data(), current.size());
  EndPart();
}

void FullDigest::AddBoth(const char* ansi, std::size_t ansiCount, const char* utf8, std::size_t utf8Count,
                         CMD5Checksum& alongside, std::size_t alongsideCount) {
  const CMD5Checksum::Input inputs[] = {
      {&alongside, ansi, alongsideCount}, {&earlier_, ansi, ansiCount}, {&current_, utf8, utf8Count}};
  CMD5Checksum::UpdateTogether(inputs);
}

std::string FullDigest::EarlierForm() { return Narrow(earlier_.Final()); }

std::string FullDigest::CurrentForm() { return Narrow(current_.Final()); }

}  // namespace host_adapter
