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
#include "office/package/package.h"

namespace office_fuzz {

// The bytes of one of the office tests' fixtures: sample.docx, extras.docx,
// sample.xlsx, extras.xlsx.
std::string Fixture(const std::string& name);

// Opens the file as the engine would: it either fails with FileError or gives
// a model that agrees with itself (a .docx: its story's length and at least one
// section; a .xlsx: the active sheet among its sheets). Traps otherwise.
void OpenDocxAndCheck(const std::filesystem::path& path);
void OpenXlsxAndCheck(const std::filesystem::path& path);

// Parts of a fixture the engine reads, by name (those of its names that
// start with one of the prefixes): the parts a parts target replaces. The
// first input byte picks one (modulo their count).
class PartTarget {
 public:
  PartTarget(const std::string& fixture, const std::vector<std::string>& prefixes);
  const std::vector<std::string>& Parts() const { return parts_; }
  // The package with the picked part replaced by the rest of the input,
  // written to a scratch file of the fixture's extension.
  std::filesystem::path Write(const std::uint8_t* data, std::size_t size) const;
  // Seeds: each part as it is, behind its picking byte.
  void AddSeeds(winsim::fuzz::SeedSink& seeds, const std::string& prefix) const;

 private:
  std::string extension_;
  winsim::office::package::Package base_;
  std::vector<std::string> parts_;
};

}  // namespace office_fuzz
