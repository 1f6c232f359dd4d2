#include "packer/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace packer {
namespace {

zipFile Z(void* p) { return static_cast<zipFile>(p); }

// Incompressible content (already packed, random) is stored: deflating it
// costs time and saves nothing.
bool LooksCompressible(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> sample(64 * 1024);
  in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
  const auto got = static_cast<uLong>(in.gcount());
  if (got < 4096) return true;
  uLongf outSize = compressBound(got);
  std::vector<Bytef> out(outSize);
  if (compress2(out.data(), &outSize, reinterpret_cast<const Bytef*>(sample.data()), got, 1) != Z_OK) return true;
  return outSize < got * 97 / 100;
}

}  // namespace

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() { close(); }

bool ZipWriter::open(const std::string& zipPath) {
  close();
  zip_ = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
  return zip_ != nullptr;
}

bool ZipWriter::begin(const std::string& name, int level, std::uint32_t externalAttributes) {
  if (zip_ == nullptr) return false;
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  info.external_fa = externalAttributes;
  // Made by MS-DOS (0), so the external attributes are DOS attributes; the
  // names are UTF-8 (flag bit 11).
  const int method = level == 0 ? 0 : Z_DEFLATED;
  return zipOpenNewFileInZip4_64(Z(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 0,
                                 -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1u << 11, 0) == ZIP_OK;
}

bool ZipWriter::addFolder(const std::string& name, std::uint32_t externalAttributes) {
  const std::string entry = name.ends_with('/') ? name : name + "/";
  if (!begin(entry, 0, externalAttributes)) return false;
  return zipCloseFileInZip(Z(zip_)) == ZIP_OK;
}

bool ZipWriter::addFile(const std::string& name, std::string_view data, int level, std::uint32_t externalAttributes) {
  if (!begin(name, level, externalAttributes)) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < data.size()) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(data.size() - done, 1u << 20));
    ok = zipWriteInFileInZip(Z(zip_), data.data() + done, chunk) == ZIP_OK;
    done += chunk;
  }
  return zipCloseFileInZip(Z(zip_)) == ZIP_OK && ok;
}

bool ZipWriter::addFileFrom(const std::string& name, const std::string& sourcePath, int level) {
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) return false;
  if (level != 0 && !LooksCompressible(sourcePath)) level = 0;
  if (!begin(name, level, 0x20)) return false;
  std::vector<char> buffer(1u << 20);
  bool ok = true;
  while (ok && in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<unsigned>(in.gcount());
    if (got > 0) ok = zipWriteInFileInZip(Z(zip_), buffer.data(), got) == ZIP_OK;
  }
  return zipCloseFileInZip(Z(zip_)) == ZIP_OK && ok && in.eof();
}

bool ZipWriter::close() {
  if (zip_ == nullptr) return true;
  const bool ok = zipClose(Z(zip_), nullptr) == ZIP_OK;
  zip_ = nullptr;
  return ok;
}

namespace {

// The entry's name as the folder spells it (never as the file system
// resolves it), or empty with the reason in error when the installer would
// refuse the name or the file's size.
std::string EntryName(const std::filesystem::path& root, const std::filesystem::path& path, const PartLimits& limits,
                      std::string& error) {
  namespace fs = std::filesystem;
  const fs::path relative = path.lexically_relative(root);
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
    error = path.string() + " lies outside " + root.string();
    return {};
  }
  std::string name = relative.generic_string();
  if (fs::is_directory(fs::symlink_status(path))) {
    name += '/';
  } else {
    std::error_code failure;
    const std::uintmax_t size = fs::file_size(path, failure);
    if (failure) {
      error = "cannot read " + path.string() + ": " + failure.message();
      return {};
    }
    if (size > limits.maxFileBytes) {
      error = path.string() + " has " + std::to_string(size) + " bytes; the installer unpacks files of at most " +
              std::to_string(limits.maxFileBytes) + " bytes";
      return {};
    }
  }
  if (const std::string problem = setup::entryNameProblem(name); !problem.empty()) {
    error = path.string() + ": " + problem;
    return {};
  }
  return name;
}

}  // namespace

bool ZipFolder(const std::string& root, const std::string& zipPath, std::string& error, int level,
               const PartLimits& limits) {
  namespace fs = std::filesystem;
  std::error_code failure;
  std::vector<fs::path> entries;
  // Links are not followed: a link's entry would carry whatever it points at,
  // under a name that can leave the install folder.
  for (fs::recursive_directory_iterator it(root, failure), end; !failure && it != end; it.increment(failure)) {
    if (it->is_symlink(failure)) {
      error = it->path().string() + " is a link; a package holds only files and folders";
      return false;
    }
    entries.push_back(it->path());
  }
  if (failure) {
    error = "cannot read " + root + ": " + failure.message();
    return false;
  }
  if (entries.size() > limits.maxEntries) {
    error = std::to_string(entries.size()) + " files and folders; the installer takes at most " +
            std::to_string(limits.maxEntries) + " in one part: spread them over more parts (--part)";
    return false;
  }
  // Name order puts every folder before what it holds.
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> names;
  for (const auto& path : entries) {
    names.push_back(EntryName(root, path, limits, error));
    if (names.back().empty()) return false;
  }
  ZipWriter zip;
  if (!zip.open(zipPath)) {
    error = "cannot write " + zipPath;
    return false;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool ok = names[i].ends_with('/') ? zip.addFolder(names[i])
                                            : zip.addFileFrom(names[i], entries[i].string(), level);
    if (!ok) {
      error = "cannot pack " + entries[i].string();
      return false;
    }
  }
  if (!zip.close()) {
    error = "cannot write " + zipPath;
    return false;
  }
  return true;
}

}  // namespace packer
