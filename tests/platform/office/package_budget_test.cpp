// What a package may inflate to is judged from its directory before anything
// is inflated: bombs and lying headers fail at once with a clear error, and
// without the memory they claim.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

long long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return 0;
}

// The resident set's high-water mark, restarted from the present resident set.
long long RestartPeakKiB() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKiB("VmRSS:");
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// Rewrites the inflated size an entry's local header and directory record
// claim, leaving its data as it is.
void ClaimSize(std::string& zip, const std::string& entry, std::uint32_t size) {
  const auto patch = [&](std::string_view signature, std::size_t nameAt, std::size_t sizeAt) {
    int patched = 0;
    for (std::size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1)) {
      if (zip.compare(at + nameAt, entry.size(), entry) != 0) continue;
      PutLe32(zip, at + sizeAt, size);
      ++patched;
    }
    ASSERT_EQ(patched, 1) << entry;
  };
  patch(std::string_view("PK\x03\x04", 4), 30, 22);
  patch(std::string_view("PK\x01\x02", 4), 46, 24);
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

struct BombCase {
  const char* what;
  std::filesystem::path (*make)();
};

const BombCase kBombs[] = {
    {"a small entry claiming a gibibyte", [] {
       const auto path = test::WriteDocx("claims.docx", "<w:p><w:r><w:t>short</w:t></w:r></w:p>");
       std::string zip = test::ReadBytes(path);
       ClaimSize(zip, "word/document.xml", 1u << 30);
       test::WriteBytes(path, zip);
       return path;
     }},
    {"empty paragraphs inflating a thousand to one",
     [] { return test::WriteDocx("paragraphs.docx", Repeat("<w:p/>", 4'000'000)); }},
    {"entries adding up past a gibibyte at a believable ratio", [] {
       const auto path = test::WriteDocx("many.docx", "<w:p/>", "",
                                         {{"word/media/a.bin", Noise(6 << 20, 1)}, {"word/media/b.bin", Noise(6 << 20, 2)}});
       std::string zip = test::ReadBytes(path);
       ClaimSize(zip, "word/media/a.bin", 600u << 20);
       ClaimSize(zip, "word/media/b.bin", 600u << 20);
       test::WriteBytes(path, zip);
       return path;
     }},
};

TEST(OfficePackageBudget, BombsFailAtOnceWithoutTheMemoryTheyClaim) {
  for (const BombCase& c : kBombs) {
    SCOPED_TRACE(c.what);
    const auto path = c.make();
    const long long before = RestartPeakKiB();
    try {
      (void)docx::Open(path);
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("inflates to more than a document may"), std::string::npos) << e.what();
    }
    EXPECT_LT(StatusKiB("VmHWM:") - before, 32 * 1024) << "KiB more at the peak";
  }
}

}  // namespace
}  // namespace winsim::office
