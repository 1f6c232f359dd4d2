#include "packer/PackageWriter.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace packer {
namespace {

void PutWord(std::array<char, kPeHeaderOffset>& header, std::size_t offset, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) header[offset + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool WritePackage(const std::string& packagePath, const PackageInput& input, std::string& error) {
  namespace fs = std::filesystem;
  if (input.partFiles.size() > static_cast<std::size_t>(kMaxParts)) {
    error = "the package table has room for at most 8 parts";
    return false;
  }
  std::vector<std::int32_t> sizes;
  for (const auto& part : input.partFiles) {
    std::error_code ec;
    const auto size = fs::file_size(part, ec);
    if (ec || size > 0x7FFFFFFFu) {
      error = "part cannot be read or is 2 GiB or larger: " + part;
      return false;
    }
    sizes.push_back(static_cast<std::int32_t>(size));
  }
  std::array<char, kPeHeaderOffset> header{};
  header[0] = 'M';
  header[1] = 'Z';
  PutWord(header, 60, kPeHeaderOffset);  // e_lfanew
  const std::int32_t values[] = {100, kPeHeaderOffset, 101, static_cast<std::int32_t>(input.licence.size()),
                                 102, static_cast<std::int32_t>(input.config.size()), 103,
                                 static_cast<std::int32_t>(sizes.size())};
  for (std::size_t i = 0; i < std::size(values); ++i) PutWord(header, kTableOffset + 4 * i, values[i]);
  for (std::size_t i = 0; i < sizes.size(); ++i) PutWord(header, 96 + 4 * i, sizes[i]);

  std::ofstream out(packagePath, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + packagePath;
    return false;
  }
  out.write(header.data(), header.size());
  out.write(input.licence.data(), static_cast<std::streamsize>(input.licence.size()));
  out.write(input.config.data(), static_cast<std::streamsize>(input.config.size()));
  std::vector<char> buffer(1u << 20);
  for (const auto& part : input.partFiles) {
    std::ifstream in(part, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      out.write(buffer.data(), in.gcount());
    }
  }
  out.write("\0\0\0\0\0", 5);
  out.close();
  if (!out) {
    error = "writing " + packagePath + " failed";
    return false;
  }
  return true;
}

std::string LicenceFromUtf8(const std::string& utf8) {
  std::string crlf;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) crlf += '\r';
    crlf += utf8[i];
  }
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return crlf;
  std::string out(crlf.size() * 2 + 16, '\0');
  char* inPtr = crlf.data();
  std::size_t inLeft = crlf.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return crlf;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace packer
