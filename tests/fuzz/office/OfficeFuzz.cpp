#include "OfficeFuzz.h"

#include <algorithm>
#include <cstdlib>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"
#include "package/office_log.h"

namespace office_fuzz {

namespace test = winsim::office::test;

// Every refused input is logged to stderr otherwise: millions of lines.
const bool kQuiet = [] {
  winsim::office::Log().set_level(spdlog::level::off);
  return true;
}();

std::string Fixture(const std::string& name) { return test::ReadBytes(test::Fixtures() / name); }

void OpenDocxAndCheck(const std::filesystem::path& path) {
  try {
    const winsim::office::model::WordDocument doc = winsim::office::docx::Open(path);
    if (doc.CharacterCount() != doc.Text().size()) __builtin_trap();
    if (doc.sections.empty()) __builtin_trap();
  } catch (const winsim::office::FileError&) {
  }
}

void OpenXlsxAndCheck(const std::filesystem::path& path) {
  try {
    const winsim::office::model::Workbook book = winsim::office::xlsx::Open(path);
    if (book.activeSheet >= book.sheets.size() && !book.sheets.empty()) __builtin_trap();
  } catch (const winsim::office::FileError&) {
  }
}

PartTarget::PartTarget(const std::string& fixture, const std::vector<std::string>& prefixes)
    : extension_(std::filesystem::path(fixture).extension().string()),
      base_(winsim::office::package::Package::Open(test::Fixtures() / fixture)) {
  for (const std::string& name : base_.Names()) {
    const bool read = std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return name.starts_with(p); });
    if (read) parts_.push_back(name);
  }
  std::sort(parts_.begin(), parts_.end());
  if (parts_.empty()) std::abort();
}

std::filesystem::path PartTarget::Write(const std::uint8_t* data, std::size_t size) const {
  winsim::office::package::Package package = base_;
  const std::string& part = parts_[size == 0 ? 0 : data[0] % parts_.size()];
  const std::string bytes = size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  package.Write(part, bytes);
  const std::filesystem::path path = winsim::fuzz::Sandbox() / ("parts" + extension_);
  package.Save(path);
  return path;
}

void PartTarget::AddSeeds(winsim::fuzz::SeedSink& seeds, const std::string& prefix) const {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    std::string seed(1, static_cast<char>(i));
    seed += base_.Read(parts_[i]);
    std::string name = prefix + "-" + parts_[i];
    std::replace(name.begin(), name.end(), '/', '_');
    seeds.Add(name, seed);
  }
}

}  // namespace office_fuzz
