// What the document engine's fuzz targets share: the tests' own documents
// (made by python-docx and openpyxl, as the office tests make them) and
// packages with one part replaced by the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PartPackages.h"
#include "office/package/package.h"

namespace office_fuzz {

// The bytes of one of the office tests' fixtures: sample.docx, extras.docx,
// sample.xlsx, extras.xlsx.
std::string Fixture(const std::string& name);

// Opens the file (or the package in memory) as the engine would: it either
// fails with FileError or gives a model that agrees with itself (a .docx:
// its story's length and at least one section; a .xlsx: at least one
// sheet, the active one among them). Traps otherwise.
void OpenDocxAndCheck(const std::filesystem::path& path);
void OpenXlsxAndCheck(const std::filesystem::path& path);
void OpenDocxAndCheck(winsim::office::package::Package package);
void OpenXlsxAndCheck(winsim::office::package::Package package);

// A package of the given parts (PartPackages.h), held in memory, whose fed
// parts a parts target replaces: the first input byte picks one (modulo
// their count). Each input is opened from memory: zipping, writing,
// reading and inflating the package for every input cost more than reading
// its XML. The sound package must open, or the target has nothing to
// mutate: the constructor aborts otherwise.
class PartTarget {
 public:
  enum class Kind { Docx, Xlsx };
  PartTarget(Kind kind, const std::vector<PartBytes>& parts);
  const std::vector<std::string>& Parts() const { return parts_; }
  // The package with the picked part replaced by the rest of the input.
  winsim::office::package::Package Replaced(const std::uint8_t* data, std::size_t size) const;
  // Opens the input's package and checks the model.
  void Run(const std::uint8_t* data, std::size_t size) const;
  // Seeds: each part as it is, behind its picking byte.
  void AddSeeds(winsim::fuzz::SeedSink& seeds, const std::string& prefix) const;

 private:
  Kind kind_;
  winsim::office::package::Package base_;
  std::vector<std::string> parts_;
  std::vector<std::string> seeds_;  // one per fed part
};

}  // namespace office_fuzz
