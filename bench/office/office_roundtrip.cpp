// office_roundtrip FILE.docx|FILE.xlsx: what the host does with a file a
// person opens and stamps, step by step with the time each takes: open, lay
// out and draw page 1 (documents), type one character, save beside the file, open the saved
// file again. Exit status 0 when every step succeeded, 1 when one was
// refused (its error printed). bench/office/measure_large_cases.sh runs it
// under /usr/bin/time -v for each case of make_large_cases.py.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/render/render.h"
#include "office/xlsx/xlsx_file.h"

namespace {

namespace office = winsim::office;

template <typename F>
void Step(const char* name, F&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%-8s %8.2f s\n", name, took.count());
  std::fflush(stdout);
}

void Document(const std::filesystem::path& file, const std::filesystem::path& saved) {
  office::model::WordDocument doc;
  Step("open", [&] { doc = office::docx::Open(file); });
  office::layout::DocumentLayout layout;
  Step("layout", [&] {
    layout = office::layout::DocumentLayout::Build(doc);
    std::printf("pages %zu\n", layout.PageCount());
  });
  Step("draw", [&] {
    office::render::RenderPage(
        doc, layout, 1, [&](const office::model::PictureData& p) { return office::docx::PictureBytes(doc, p); },
        96.0 / 72.0, saved.parent_path() / (saved.stem().string() + "-page1.png"));
  });
  Step("type", [&] { doc.InsertText(0, u"x"); });
  Step("save", [&] { office::docx::Save(doc, saved); });
  doc = office::model::WordDocument();
  Step("reopen", [&] { doc = office::docx::Open(saved); });
}

void Workbook(const std::filesystem::path& file, const std::filesystem::path& saved) {
  office::model::Workbook book;
  Step("open", [&] { book = office::xlsx::Open(file); });
  Step("type", [&] { book.sheets.at(0).SetValue({1, 1}, std::u16string(u"x")); });
  Step("save", [&] { office::xlsx::Save(book, saved); });
  book = office::model::Workbook();
  Step("reopen", [&] { book = office::xlsx::Open(saved); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: office_roundtrip FILE.docx|FILE.xlsx\n");
    return 2;
  }
  const std::filesystem::path file = argv[1];
  const std::filesystem::path saved = file.parent_path() / ("saved-" + file.filename().string());
  try {
    if (file.extension() == ".xlsx")
      Workbook(file, saved);
    else
      Document(file, saved);
  } catch (const std::exception& e) {
    std::printf("refused: %s\n", e.what());
    return 1;
  }
  return 0;
}
