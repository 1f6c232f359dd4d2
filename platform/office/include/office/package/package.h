// An Open Packaging Conventions package (.docx, .xlsx): the zip and its
// entries. Entries are kept as their compressed bytes and inflated only when
// asked for, so an entry nobody replaced goes back into the saved zip byte for
// byte (same compression, same CRC) and saving costs little more than copying.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/package/read_budget.h"

namespace winsim::office::package {

class Package {
 public:
  // Reads the whole zip; throws FileError when it is not a readable zip or
  // its entries alone pass the reading budget.
  static Package Open(const std::filesystem::path& path, ReadBudget budget = ReadBudget());
  // An empty package, for a new document.
  Package() = default;

  bool Has(std::string_view name) const;
  // The entry's bytes, inflated and checked against its CRC; throws
  // FileError when absent or damaged.
  std::string Read(std::string_view name) const;
  // The same for an XML part a reader will parse: what it will cost once
  // parsed is charged as it inflates, so a bomb stops early.
  std::string ReadXml(std::string_view name) const;
  // Replaces (or adds) an entry; the saved zip deflates it anew.
  void Write(std::string_view name, std::string bytes);
  void Remove(std::string_view name);
  // Entry names in zip order.
  std::vector<std::string> Names() const;
  // Whether the entry will be written from new bytes rather than copied.
  bool IsReplaced(std::string_view name) const;

  // A name "<stem><n><ext>" no entry has yet (n from 1).
  std::string UniqueName(std::string_view stem, std::string_view ext) const;

  // Counts what a reader built from the package while reading it; throws
  // FileError ("the package inflates to more than a document may") once
  // the count passes the bound. After FinishReading, a charge is judged on
  // its own, and a part parsed again later must still fit the bound alone.
  void Charge(std::uint64_t bytes) const;
  void FinishReading() { budget_.FinishReading(); }
  const ReadBudget& Budget() const { return budget_; }

  // Writes a temporary file beside path and renames it over path, so a
  // failure leaves the file on disk as it was. Throws FileError.
  void Save(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string name;
    int method = 0;  // 0 stored, 8 deflated
    int level = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // inflated
    std::uint32_t dosDate = 0;
    std::uint32_t externalAttributes = 0;
    std::string raw;                     // as stored in the zip
    std::optional<std::string> replaced;  // new content to deflate on save
  };
  const Entry* Find(std::string_view name) const;
  Entry* Find(std::string_view name);
  std::string Inflate(const Entry& entry, ReadBudget* budget) const;
  void ChargeTo(ReadBudget& budget, std::uint64_t bytes) const;

  std::filesystem::path path_;
  std::vector<Entry> entries_;
  std::uint64_t fileBytes_ = 0;
  // A meter, not the package's content: charged from const readers.
  mutable ReadBudget budget_;
};

}  // namespace winsim::office::package
