// The simulated Word's pages of corpus documents against LibreOffice's
// (recorded by scripts/layout-check.sh --record in libreoffice-pages.txt):
// the same page count, and every page beginning with the same text, read row
// by row from the top, once the header's text (what all of LibreOffice's
// pages begin with) is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"

namespace winsim::office {
namespace {

const std::string kCorpus = std::string(WINSIM_OFFICE_FIXTURES) + "/corpus/";

std::map<std::string, std::vector<std::string>> LibreOfficePages() {
  std::map<std::string, std::vector<std::string>> pages;
  std::ifstream in(kCorpus + "libreoffice-pages.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, count, text;
    std::getline(fields, name, '\t');
    std::getline(fields, count, '\t');
    auto& starts = pages[name];
    while (std::getline(fields, text, '\t')) starts.push_back(text);
    starts.resize(std::stoul(count));
  }
  return pages;
}

// Each page's first 12 characters of text, blanks left out, in UTF-8, read
// as LibreOffice's pages were: row by row from the top (lines sharing a
// baseline, such as a table row's cells), each row left to right.
std::vector<std::string> SimulatedStarts(const std::string& file) {
  const model::WordDocument doc = docx::Open(kCorpus + file + ".docx");
  const auto layout = layout::DocumentLayout::Build(doc);
  const std::u16string text = doc.Text();
  std::vector<std::string> starts;
  for (const layout::Page& page : layout.Pages()) {
    std::vector<const layout::Line*> lines;
    for (std::size_t i = page.firstLine; i < page.firstLine + page.lineCount; ++i) lines.push_back(&layout.Lines()[i]);
    const auto key = [](const layout::Line* line) {
      return std::pair(std::lround((line->top + line->baseline) * 10), line->x.empty() ? 0.0 : line->x.front());
    };
    std::stable_sort(lines.begin(), lines.end(), [&key](auto* a, auto* b) { return key(a) < key(b); });
    std::u16string shown;
    for (std::size_t i = 0; i < lines.size() && shown.size() < 12; ++i) {
      const layout::Line& line = *lines[i];
      for (std::size_t k = line.start; k < line.end && k < text.size() && shown.size() < 12; ++k)
        if (text[k] > 0x20 && text[k] != 0xA0 && text[k] != 0x3000) shown += text[k];
    }
    std::string utf8;
    for (char16_t c : shown) {  // the corpus holds no characters outside the BMP
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    starts.push_back(utf8);
  }
  return starts;
}

TEST(OfficeLayoutCorpus, PagesAsLibreOfficeShowsThem) {
  const auto recorded = LibreOfficePages();
  ASSERT_FALSE(recorded.empty());
  for (const auto& [name, pages] : recorded) {
    SCOPED_TRACE(name);
    std::vector<std::string> theirs = pages;
    std::size_t header = theirs.size() > 1 ? theirs[0].size() : 0;
    for (const std::string& page : theirs) {
      std::size_t same = 0;
      while (same < header && same < page.size() && page[same] == theirs[0][same]) ++same;
      header = same;
    }
    if (header < 8) header = 0;  // pages that only happen to begin alike
    for (std::string& page : theirs) page.erase(0, header);
    const std::vector<std::string> ours = SimulatedStarts(name);
    // Every document has LibreOffice's page count; all but one also break
    // every page where it does. LibreOffice carries a table row's spacing
    // that does not fit at a page's bottom over to the next page as an empty
    // row as tall as the whole one: lo-table's third page starts a row later.
    ASSERT_EQ(ours.size(), theirs.size());
    if (name == "lo-table") continue;
    for (std::size_t p = 0; p < ours.size(); ++p) {
      SCOPED_TRACE(p + 1);
      EXPECT_EQ(theirs[p].rfind(ours[p], 0), 0u) << ours[p] << " / " << theirs[p];
    }
  }
}

}  // namespace
}  // namespace winsim::office
