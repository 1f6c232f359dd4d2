// pagestarts FILE.docx: the simulated Word's pages of a document, one line
// each: the page number, a tab, and the first characters of text on it as
// one reads the page, row by row from the top, each row left to right
// (blanks left out; empty when the page has none). scripts/layout-check.sh
// compares them with another word processor's pages. With --lines, every
// line instead: page, top, height, baseline and right end in points, its text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/model/text.h"
#include "winsim/machine.h"

namespace {

constexpr std::size_t kShown = 12;

// A page's lines as one reads them: row by row (lines sharing a baseline,
// such as a table row's cells), each row left to right.
std::vector<std::size_t> ReadingOrder(const winsim::office::layout::DocumentLayout& layout, std::size_t page) {
  const auto& p = layout.Pages()[page];
  std::vector<std::size_t> order;
  for (std::size_t i = p.firstLine; i < p.firstLine + p.lineCount; ++i) order.push_back(i);
  const auto key = [&layout](std::size_t i) {
    const auto& line = layout.Lines()[i];
    return std::pair(std::lround((line.top + line.baseline) * 10), line.x.empty() ? 0.0 : line.x.front());
  };
  std::stable_sort(order.begin(), order.end(), [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

}  // namespace

int main(int argc, char** argv) {
  const bool lines = argc == 3 && std::string(argv[1]) == "--lines";
  if (argc != 2 && !lines) {
    std::fprintf(stderr, "usage: pagestarts [--lines] FILE.docx\n");
    return 2;
  }
  try {
    const auto doc = winsim::office::docx::Open(argv[argc - 1]);
    const auto layout = winsim::office::layout::DocumentLayout::Build(doc);
    const std::u16string text = doc.Text();
    if (lines) {
      for (const auto& line : layout.Lines()) {
        std::u16string shown;
        for (std::size_t k = line.start; k < line.end && k < text.size(); ++k) shown += text[k] >= 0x20 ? text[k] : u' ';
        const double right = line.x.empty() ? 0 : line.x.back();
        std::printf("%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%s\n", line.page + 1, line.top, line.height, line.baseline, right,
                    winsim::Utf16ToUtf8(shown).c_str());
      }
      return 0;
    }
    for (std::size_t page = 0; page < layout.PageCount(); ++page) {
      std::u16string shown;
      for (const std::size_t i : ReadingOrder(layout, page)) {
        const auto& line = layout.Lines()[i];
        for (std::size_t k = line.start; k < line.end && k < text.size() && shown.size() < kShown; ++k)
          if (text[k] > 0x20 && text[k] != 0xA0 && text[k] != 0x3000) shown += text[k];
      }
      std::printf("%zu\t%s\n", page + 1, winsim::Utf16ToUtf8(shown).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pagestarts: %s\n", e.what());
    return 1;
  }
  return 0;
}
