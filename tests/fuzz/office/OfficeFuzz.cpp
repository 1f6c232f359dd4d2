#include "OfficeFuzz.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"
#include "package/office_log.h"

namespace office_fuzz {

namespace test = winsim::office::test;

namespace {

// Every refused input is logged to stderr otherwise: millions of lines.
const bool kQuiet = [] {
  winsim::office::Log().set_level(spdlog::level::off);
  return true;
}();

void Check(const winsim::office::model::WordDocument& doc) {
  if (doc.CharacterCount() != doc.Text().size()) __builtin_trap();
  if (doc.sections.empty()) __builtin_trap();
}

void Check(const winsim::office::model::Workbook& book) {
  // The hosts show a sheet from the moment a workbook opens.
  if (book.activeSheet >= book.sheets.size()) __builtin_trap();
}

}  // namespace

std::string Fixture(const std::string& name) { return test::ReadBytes(test::Fixtures() / name); }

void OpenDocxAndCheck(const std::filesystem::path& path) {
  try {
    Check(winsim::office::docx::Open(path));
  } catch (const winsim::office::FileError&) {
  }
}

void OpenXlsxAndCheck(const std::filesystem::path& path) {
  try {
    Check(winsim::office::xlsx::Open(path));
  } catch (const winsim::office::FileError&) {
  }
}

void OpenDocxAndCheck(winsim::office::package::Package package) {
  try {
    Check(winsim::office::docx::Open(std::move(package), "input.docx"));
  } catch (const winsim::office::FileError&) {
  }
}

void OpenXlsxAndCheck(winsim::office::package::Package package) {
  try {
    Check(winsim::office::xlsx::Open(std::move(package), "input.xlsx"));
  } catch (const winsim::office::FileError&) {
  }
}

PartTarget::PartTarget(Kind kind, const std::vector<PartBytes>& parts) : kind_(kind) {
  for (const PartBytes& part : parts) {
    base_.Write(part.name, part.bytes);
    if (!part.fed) continue;
    parts_.push_back(part.name);
    seeds_.push_back(part.seed.empty() ? part.bytes : part.seed);
  }
  if (parts_.empty()) std::abort();
  try {
    if (kind_ == Kind::Docx) {
      winsim::office::docx::Open(base_, "base.docx");
    } else {
      winsim::office::xlsx::Open(base_, "base.xlsx");
    }
  } catch (const winsim::office::FileError&) {
    std::abort();
  }
}

winsim::office::package::Package PartTarget::Replaced(const std::uint8_t* data, std::size_t size) const {
  winsim::office::package::Package package = base_;
  const std::string& part = parts_[size == 0 ? 0 : data[0] % parts_.size()];
  package.Write(part, size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  return package;
}

void PartTarget::Run(const std::uint8_t* data, std::size_t size) const {
  if (kind_ == Kind::Docx) {
    OpenDocxAndCheck(Replaced(data, size));
  } else {
    OpenXlsxAndCheck(Replaced(data, size));
  }
}

void PartTarget::AddSeeds(winsim::fuzz::SeedSink& seeds, const std::string& prefix) const {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    std::string seed(1, static_cast<char>(i));
    seed += seeds_[i];
    std::string name = prefix + "-" + parts_[i];
    std::replace(name.begin(), name.end(), '/', '_');
    seeds.Add(name, seed);
  }
}

}  // namespace office_fuzz
