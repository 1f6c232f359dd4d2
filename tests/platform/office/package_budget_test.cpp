// What a package costs once read is counted as it is read: bombs fail with a
// clear error within a small multiple of the budget, lying size claims
// without the memory they claim, and every file the host saved opens again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "office/docx/docx_file.h"
#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/xlsx/xlsx_file.h"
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

void ExpectOverBudget(const std::function<void()>& open, long long peakKiB) {
  const long long before = RestartPeakKiB();
  try {
    open();
    ADD_FAILURE() << "opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("inflates to more than a document may"), std::string::npos) << e.what();
  }
  EXPECT_LT(StatusKiB("VmHWM:") - before, peakKiB) << "KiB more at the peak";
}

// Packages whose directory alone claims more than the budget: refused
// before anything is inflated.
TEST(OfficePackageBudget, ClaimsPastTheBudgetFailAtOnce) {
  const auto claims = [] {
    const auto path = test::WriteDocx("claims.docx", "<w:p><w:r><w:t>short</w:t></w:r></w:p>");
    std::string zip = test::ReadBytes(path);
    ClaimSize(zip, "word/document.xml", 1u << 30);
    test::WriteBytes(path, zip);
    return path;
  }();
  ExpectOverBudget([&] { (void)docx::Open(claims); }, 32 * 1024);
  const auto many = [] {
    const auto path = test::WriteDocx("many.docx", "<w:p/>", "",
                                      {{"word/media/a.bin", Noise(6 << 20, 1)}, {"word/media/b.bin", Noise(6 << 20, 2)}});
    std::string zip = test::ReadBytes(path);
    ClaimSize(zip, "word/media/a.bin", 600u << 20);
    ClaimSize(zip, "word/media/b.bin", 600u << 20);
    test::WriteBytes(path, zip);
    return path;
  }();
  ExpectOverBudget([&] { (void)docx::Open(many); }, 32 * 1024);
}

// A claim the data does not bear out is damage, found as the data comes:
// the buffer never holds more than the data.
TEST(OfficePackageBudget, ALyingSizeClaimCostsNoMoreThanItsData) {
  const auto path = test::WriteDocx("lying.docx", "<w:p><w:r><w:t>short</w:t></w:r></w:p>", "",
                                    {{"word/media/pad.bin", Noise(3 << 20, 3)}});
  std::string zip = test::ReadBytes(path);
  ClaimSize(zip, "word/document.xml", 500u << 20);
  test::WriteBytes(path, zip);
  const long long before = RestartPeakKiB();
  try {
    (void)docx::Open(path);
    ADD_FAILURE() << "opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("damaged zip entry: word/document.xml"), std::string::npos) << e.what();
  }
  EXPECT_LT(StatusKiB("VmHWM:") - before, 48 * 1024) << "KiB more at the peak";
}

// What the reader builds is counted as it is built, whatever the
// compression ratio: each shape passes a small budget through what it costs
// most (parsed elements, the model's runs, a header's story, cells).
constexpr std::uint64_t kSmallBudget = std::uint64_t{8} << 20;

struct CostlyCase {
  const char* what;
  std::function<std::filesystem::path()> make;
};

TEST(OfficePackageBudget, WhatTheReaderBuildsIsRefusedPastTheBudget) {
  const std::string longText(4000, 'x');
  const std::string header =
      R"(<?xml version="1.0" encoding="UTF-8"?><w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
      Repeat("<w:p/>", 1'000'000) + "</w:hdr>";
  const CostlyCase cases[] = {
      {"empty paragraphs inflating a thousand to one",
       [] { return test::WriteDocx("paragraphs.docx", Repeat("<w:p/>", 1'000'000)); }},
      {"runs of long text, padded below any ratio",
       [&] {
         return test::WriteDocx("runs.docx", "<w:p>" + Repeat("<w:r><w:t>" + longText + "</w:t></w:r>", 1000) + "</w:p>",
                                "", {{"word/media/pad.bin", Noise(1 << 20, 4)}});
       }},
      {"a header of empty paragraphs",
       [&] {
         return test::WriteDocx(
             "header.docx", R"(<w:p/><w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr>)", "",
             {{"word/header1.xml", header}},
             R"(<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)");
       }},
      {"cells of long inline text",
       [&] {
         return test::WriteXlsx("cells.xlsx",
                                Repeat(R"(<row><c t="inlineStr"><is><t>)" + longText + "</t></is></c></row>", 1000));
       }},
  };
  const package::ReadBudget budget(kSmallBudget);
  for (const CostlyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = c.make();
    ExpectOverBudget(
        [&] {
          if (path.extension() == ".xlsx")
            (void)xlsx::Open(path, budget);
          else
            (void)docx::Open(path, budget);
        },
        6 * static_cast<long long>(kSmallBudget >> 10));
  }
}

// The host's own files deflate far better than two hundred to one when
// their content repeats: each shape, in a package past what any ratio was
// once allowed (a blank part nobody reads brings it there cheaply), is opened,
// edited, saved and opened again.
constexpr std::size_t kShapeBytes = std::size_t{2} << 20;
constexpr std::size_t kBlankBytes = std::size_t{15} << 20;

std::string Text() { return std::string(6000, 'a'); }
std::string Paragraph() { return "<w:p><w:r><w:t>" + Text() + "</w:t></w:r></w:p>"; }
std::string Cell() { return "<w:tc>" + Paragraph() + "</w:tc>"; }
std::string Grid() { return R"(<w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>)"; }

struct SavedShape {
  const char* what;
  std::string (*body)();
};

const SavedShape kSavedShapes[] = {
    {"ManyParagraphs", [] { return Repeat(Paragraph(), kShapeBytes / Paragraph().size()); }},
    {"ManyRunsInOneParagraph",
     [] {
       const std::string run = "<w:r><w:t>" + Text() + "</w:t></w:r>";
       return "<w:p>" + Repeat(run, kShapeBytes / run.size()) + "</w:p>";
     }},
    {"ManyCellsInOneRow",
     [] { return "<w:tbl>" + Grid() + "<w:tr>" + Repeat(Cell(), kShapeBytes / Cell().size()) + "</w:tr></w:tbl><w:p/>"; }},
    {"RepeatedTables",
     [] {
       const std::string table = "<w:tbl>" + Grid() + "<w:tr>" + Repeat(Cell(), 4) + "</w:tr></w:tbl><w:p/>";
       return Repeat(table, kShapeBytes / table.size());
     }},
};

class OfficeSavedShape : public testing::TestWithParam<SavedShape> {};

TEST_P(OfficeSavedShape, OpensAgainOnceSaved) {
  const auto source =
      test::WriteDocx("shape.docx", GetParam().body(), "",
                      {{"customXml/blank.xml", "<blank>" + std::string(kBlankBytes, ' ') + "</blank>"}});
  const auto saved = test::TempPath("saved.docx");
  {
    model::WordDocument doc = docx::Open(source);
    ASSERT_TRUE(doc.InsertText(0, u"x"));
    docx::Save(doc, saved);
  }
  EXPECT_GT((kShapeBytes + kBlankBytes) / test::ReadBytes(saved).size(), 200u)
      << "the saved file deflates less than 200 to one";
  EXPECT_EQ(docx::Open(saved).TextOf(0, 2), u"xa");
}

INSTANTIATE_TEST_SUITE_P(Shapes, OfficeSavedShape, testing::ValuesIn(kSavedShapes),
                         [](const testing::TestParamInfo<SavedShape>& info) { return std::string(info.param.what); });

TEST(OfficeSavedSheet, ManyCellsOpenAgainOnceSaved) {
  const std::string row = R"(<row><c t="inlineStr"><is><t>)" + Text() + "</t></is></c></row>";
  const auto book = test::WriteXlsx("cells.xlsx", Repeat(row, (kShapeBytes + kBlankBytes) / row.size()));
  const auto saved = test::TempPath("saved.xlsx");
  {
    model::Workbook workbook = xlsx::Open(book);
    workbook.sheets[0].SetValue({1, 2}, 1.0);
    xlsx::Save(workbook, saved);
  }
  EXPECT_GT((kShapeBytes + kBlankBytes) / test::ReadBytes(saved).size(), 200u);
  EXPECT_EQ(xlsx::Open(saved).sheets[0].Value({1, 2}), model::CellValue(1.0));
}

}  // namespace
}  // namespace winsim::office
