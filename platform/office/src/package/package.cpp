#include "office/package/package.h"

#include <fmt/format.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "inflate.h"
#include "office/package/file_error.h"
#include "office/package/part_names.h"
#include "office_log.h"

namespace winsim::office::package {

namespace {

struct UnzCloser {
  void operator()(void* file) const { unzClose(file); }
};

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
  Log().error("{}: {}", path.string(), what);
  throw FileError(path.string() + ": " + what);
}

[[noreturn]] void FailOverBudget(const std::filesystem::path& path, std::uint64_t bytes, std::uint64_t fileBytes) {
  const std::string what = "the package inflates to more than a document may (more than " + std::to_string(bytes) +
                           " bytes once read, from a file of " + std::to_string(fileBytes) + ")";
  Log().error("{}: {}", path.string(), what);
  throw BudgetExceeded(path.string() + ": " + what);
}

// Office keeps a password-protected document as an OLE compound file whose
// streams hold the encrypted package: its first eight bytes say so.
constexpr char kEncryptedPackage[] =
    "an encrypted package (protected with a password): it opens only with its password";

bool IsCompoundFile(const std::filesystem::path& path) {
  static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  unsigned char head[8] = {};
  return file != nullptr && std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
         std::equal(std::begin(head), std::end(head), std::begin(kSignature));
}

}  // namespace

Package Package::Open(const std::filesystem::path& path, ReadBudget budget) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) Fail(path, "no such file");
  std::unique_ptr<void, UnzCloser> zip(unzOpen64(path.c_str()));
  if (!zip) Fail(path, IsCompoundFile(path) ? kEncryptedPackage : "not a zip package (damaged or another format)");
  const std::uint64_t fileBytes = std::filesystem::file_size(path, ec);
  if (ec) Fail(path, "cannot read the file's size");
  Package package;
  package.path_ = path;
  package.fileBytes_ = fileBytes;
  package.budget_ = budget;
  // What the entries claim to inflate to is only believed as far as the
  // budget goes: a package claiming more is a bomb or damaged, refused
  // before anything is inflated. Claims below it are checked as data comes.
  std::uint64_t claimedBytes = 0;
  int status = unzGoToFirstFile(zip.get());
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    char name[1024] = {};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
      Fail(path, "damaged zip directory");
    // The compressed size decides the buffer below: a claim the file cannot
    // hold is refused before it is believed.
    if (info.compressed_size > fileBytes) Fail(path, std::string("damaged zip entry (size past the file): ") + name);
    claimedBytes += info.uncompressed_size;
    if (claimedBytes > package.budget_.Limit()) FailOverBudget(path, claimedBytes, fileBytes);
    package.Charge(info.compressed_size);
    Entry entry;
    entry.name = name;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip.get(), &method, &level, 1) != UNZ_OK)
      Fail(path, "damaged zip entry: " + entry.name);
    if (method != 0 && method != Z_DEFLATED) Fail(path, "unsupported compression in entry: " + entry.name);
    entry.method = method;
    entry.level = level;
    entry.crc = static_cast<std::uint32_t>(info.crc);
    entry.size = info.uncompressed_size;
    entry.dosDate = static_cast<std::uint32_t>(info.dosDate);
    entry.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
    entry.raw.resize(info.compressed_size);
    const int got = entry.raw.empty() ? 0
                                      : unzReadCurrentFile(zip.get(), entry.raw.data(),
                                                           static_cast<unsigned>(entry.raw.size()));
    unzCloseCurrentFile(zip.get());
    if (got != static_cast<int>(entry.raw.size())) Fail(path, "damaged zip entry: " + entry.name);
    package.entries_.push_back(std::move(entry));
    status = unzGoToNextFile(zip.get());
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) Fail(path, "damaged zip directory");
  RequireDistinctPartNames(package.Names(), path);
  return package;
}

const Package::Entry* Package::Find(std::string_view name) const {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return SamePartName(e.name, name); });
  return found == entries_.end() ? nullptr : &*found;
}

Package::Entry* Package::Find(std::string_view name) {
  return const_cast<Entry*>(static_cast<const Package*>(this)->Find(name));
}

bool Package::Has(std::string_view name) const { return Find(name) != nullptr; }

bool Package::IsReplaced(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry != nullptr && entry->replaced.has_value();
}

std::string Package::Read(std::string_view name) const {
  const Entry* entry = Find(name);
  if (entry == nullptr) Fail(path_, "missing part: " + std::string(name));
  return entry->replaced ? *entry->replaced : Inflate(*entry, nullptr);
}

std::string Package::ReadXml(std::string_view name) const {
  const Entry* entry = Find(name);
  if (entry == nullptr) Fail(path_, "missing part: " + std::string(name));
  ReadBudget alone(budget_.Limit());
  ReadBudget& budget = budget_.Reading() ? budget_ : alone;
  if (entry->replaced) {
    ChargeTo(budget, ReadBudget::XmlCost().Of(*entry->replaced));
    return *entry->replaced;
  }
  return Inflate(*entry, &budget);
}

std::string Package::Inflate(const Entry& entry, ReadBudget* budget) const {
  ReadBudget::XmlCost cost;
  const auto charge = [&](std::string_view piece) {
    if (budget != nullptr) ChargeTo(*budget, cost.Of(piece));
  };
  std::optional<std::string> bytes;
  if (entry.method == 0) {
    if (entry.raw.size() == entry.size) {
      charge(entry.raw);
      bytes = entry.raw;
    }
  } else {
    bytes = detail::InflateRaw(entry.raw, entry.size, charge);
  }
  if (!bytes || detail::Crc32(*bytes) != entry.crc) Fail(path_, "damaged zip entry: " + entry.name);
  return std::move(*bytes);
}

void Package::Charge(std::uint64_t bytes) const { ChargeTo(budget_, bytes); }

void Package::ChargeTo(ReadBudget& budget, std::uint64_t bytes) const {
  if (!budget.Take(bytes)) FailOverBudget(path_, budget.Spent() + bytes, fileBytes_);
}

void Package::Write(std::string_view name, std::string bytes) {
  Entry* entry = Find(name);
  if (entry == nullptr) {
    entries_.push_back(Entry{});
    entry = &entries_.back();
    entry->name = std::string(name);
  }
  entry->replaced = std::move(bytes);
}

void Package::Remove(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return SamePartName(e.name, name); });
}

std::vector<std::string> Package::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

std::string Package::UniqueName(std::string_view stem, std::string_view ext) const {
  for (int n = 1;; ++n) {
    std::string name = std::string(stem) + std::to_string(n) + std::string(ext);
    if (!Has(name)) return name;
  }
}

void Package::Save(const std::filesystem::path& path) const {
  const std::filesystem::path temp =
      path.parent_path() / fmt::format(".{}.tmp{}", path.filename().string(), getpid());
  zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) Fail(path, "cannot create " + temp.string());
  bool ok = true;
  for (const Entry& e : entries_) {
    zip_fileinfo info{};
    info.dosDate = e.dosDate;
    info.external_fa = e.externalAttributes;
    if (e.replaced) {
      // New content: deflated afresh, today's date.
      if (info.dosDate == 0) info.dosDate = 0x5A210000;  // 2025-01-01, fixed so saves are reproducible
      const std::string raw = detail::DeflateRaw(*e.replaced, Z_DEFAULT_COMPRESSION);
      ok = zipOpenNewFileInZip2(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
           zipWriteInFileInZip(zip, raw.data(), static_cast<unsigned>(raw.size())) == ZIP_OK &&
           zipCloseFileInZipRaw(zip, e.replaced->size(), detail::Crc32(*e.replaced)) == ZIP_OK;
    } else {
      // Untouched: the stored bytes, as they were.
      ok = zipOpenNewFileInZip2(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method, e.level,
                                1) == ZIP_OK &&
           (e.raw.empty() || zipWriteInFileInZip(zip, e.raw.data(), static_cast<unsigned>(e.raw.size())) == ZIP_OK) &&
           zipCloseFileInZipRaw(zip, e.size, e.crc) == ZIP_OK;
    }
    if (!ok) break;
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    Fail(path, "cannot write the package");
  }
}

}  // namespace winsim::office::package
