// Open, layout and save of documents whose size is in one place: runs in
// one paragraph, paragraphs in one cell, cells in one row, empty paragraphs.
// Each grows by 8 from a few thousand elements; Complexity() reports how the
// time grows (goal: linear, where a quadratic step once made a million runs
// take minutes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/package.h"

namespace {

namespace office = winsim::office;

std::string Repeat(const std::string& piece, std::int64_t times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (std::int64_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::filesystem::path WriteDocx(const std::string& name, const std::string& body) {
  office::package::Package p;
  p.Write("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
  p.Write("_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
  p.Write("word/document.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
              body + "</w:body></w:document>");
  const auto path = std::filesystem::temp_directory_path() / ("office-shapes-" + std::to_string(getpid()) + "-" + name);
  p.Save(path);
  return path;
}

std::string Body(const std::string& shape, std::int64_t n) {
  if (shape == "letter runs") return "<w:p>" + Repeat("<w:r><w:t>a</w:t></w:r>", n) + "</w:p>";
  if (shape == "page breaks") return "<w:p>" + Repeat(R"(<w:r><w:br w:type="page"/></w:r>)", n) + "</w:p>";
  if (shape == "cell paragraphs")
    return R"(<w:tbl><w:tblGrid><w:gridCol w:w="8000"/></w:tblGrid><w:tr><w:tc>)" +
           Repeat("<w:p><w:r><w:t>x</w:t></w:r></w:p>", n) + "</w:tc></w:tr></w:tbl><w:p/>";
  if (shape == "row cells")
    return R"(<w:tbl><w:tblGrid><w:gridCol w:w="8000"/></w:tblGrid><w:tr>)" + Repeat("<w:tc><w:p/></w:tc>", n) +
           "</w:tr></w:tbl><w:p/>";
  return Repeat("<w:p/>", n);  // empty paragraphs
}

enum class Step { Open, Layout, Save };

void Run(benchmark::State& state, const std::string& shape, Step step) {
  const std::int64_t n = state.range(0);
  const auto path = WriteDocx(std::to_string(n) + ".docx", Body(shape, n));
  const auto saved = path.string() + ".saved.docx";
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<office::model::WordDocument> doc;
    if (step != Step::Open) doc = office::docx::Open(path);
    state.ResumeTiming();
    if (step == Step::Open) doc = office::docx::Open(path);
    if (step == Step::Layout) benchmark::DoNotOptimize(office::layout::DocumentLayout::Build(*doc).PageCount());
    if (step == Step::Save) {
      doc->InsertText(0, u"x");  // every stamp saves an edited document
      office::docx::Save(*doc, saved);
    }
  }
  state.SetComplexityN(n);
  std::filesystem::remove(path);
  std::filesystem::remove(saved);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(8)->Range(1 << 11, 1 << 17)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

#define SHAPE_BENCHMARKS(name, shape)                                                       \
  void BM_Open##name(benchmark::State& state) { Run(state, shape, Step::Open); }            \
  void BM_Layout##name(benchmark::State& state) { Run(state, shape, Step::Layout); }        \
  void BM_Save##name(benchmark::State& state) { Run(state, shape, Step::Save); }            \
  BENCHMARK(BM_Open##name)->Apply(Shapes);                                                  \
  BENCHMARK(BM_Layout##name)->Apply(Shapes);                                                \
  BENCHMARK(BM_Save##name)->Apply(Shapes);

SHAPE_BENCHMARKS(LetterRunsInOneParagraph, "letter runs")
SHAPE_BENCHMARKS(PageBreakRunsInOneParagraph, "page breaks")
SHAPE_BENCHMARKS(ParagraphsInOneCell, "cell paragraphs")
SHAPE_BENCHMARKS(CellsInOneRow, "row cells")
SHAPE_BENCHMARKS(EmptyParagraphs, "empty paragraphs")

}  // namespace
