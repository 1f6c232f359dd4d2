// The document engine against plain unzipping: open, lay out and save a
// 200-page .docx with 50 pictures and a 10,000-cell .xlsx, beside
// `unzip -p` of the same package in the same run (goal: within 5 times).
// Peak memory: this process's for the engine (run one benchmark per process,
// --benchmark_filter, for a figure of its own) and each unzip child's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/package.h"
#include "office/package/read_budget.h"
#include "office/xlsx/xlsx_file.h"

namespace {

namespace office = winsim::office;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto made = std::filesystem::temp_directory_path() / ("office-bench-" + std::to_string(getpid()));
    const std::string command = std::string(WINSIM_PYTHON) + " '" WINSIM_OFFICE_FIXTURES "/make_fixtures.py' '" +
                                made.string() + "' --big";
    if (std::system(command.c_str()) != 0) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return folder;
}

double PeakMiB(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_DocxOpenLayoutSave(benchmark::State& state) {
  const auto source = Folder() / "big.docx";
  const auto target = Folder() / "big-saved.docx";
  std::size_t pages = 0;
  for (auto _ : state) {
    office::model::WordDocument doc = office::docx::Open(source);
    pages = office::layout::DocumentLayout::Build(doc).PageCount();
    doc.SetVariable("bench", u"1");  // a real edit: settings written, the rest copied
    office::docx::Save(doc, target);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["peak_MiB"] = PeakMiB(RUSAGE_SELF);
}

void BM_XlsxOpenSave(benchmark::State& state) {
  const auto source = Folder() / "big.xlsx";
  const auto target = Folder() / "big-saved.xlsx";
  std::size_t cells = 0;
  for (auto _ : state) {
    office::model::Workbook book = office::xlsx::Open(source);
    cells = book.sheets[0].cells.size();
    book.sheets[0].SetValue({1, 1}, 1.0);
    office::xlsx::Save(book, target);
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["peak_MiB"] = PeakMiB(RUSAGE_SELF);
}

// unzip -p <file> > /dev/null, answering the child's own peak memory.
double RunUnzip(const std::filesystem::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execlp("unzip", "unzip", "-p", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss / 1024.0;
}

void Unzip(benchmark::State& state, const char* file) {
  double peak = 0;
  for (auto _ : state) {
    peak = RunUnzip(Folder() / file);
    if (peak < 0) state.SkipWithError("unzip failed");
  }
  state.counters["peak_MiB"] = peak;
}

// The three steps of the document's round alone, to see where time goes.
void BM_DocxOpen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(office::docx::Open(Folder() / "big.docx"));
}
void BM_DocxLayout(benchmark::State& state) {
  const office::model::WordDocument doc = office::docx::Open(Folder() / "big.docx");
  for (auto _ : state) benchmark::DoNotOptimize(office::layout::DocumentLayout::Build(doc).PageCount());
}
void BM_DocxSave(benchmark::State& state) {
  office::model::WordDocument doc = office::docx::Open(Folder() / "big.docx");
  doc.SetVariable("bench", u"1");
  for (auto _ : state) office::docx::Save(doc, Folder() / "big-saved.docx");
}

// A main document of nothing but empty paragraphs, state.range(0) MiB of
// XML: what the model costs per element. The package carries a part of
// noise beside it so that its inflation ratio is one a real document has.
std::filesystem::path EmptyParagraphsDocx(std::size_t mebibytes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("office-bench-empty-" + std::to_string(getpid()) + "-" + std::to_string(mebibytes) + ".docx");
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  while (xml.size() < (mebibytes << 20)) xml += "<w:p/>";
  xml += "</w:body></w:document>";
  std::string noise(xml.size() / 100, '\0');
  std::uint32_t seed = 1;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  office::package::Package p;
  p.Write("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
  p.Write("_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
  p.Write("word/document.xml", std::move(xml));
  p.Write("word/media/noise.bin", std::move(noise));
  p.Save(path);
  return path;
}

// A document whose model would pass the read budget is refused: then the
// time and memory are those of the refusal, and "refused" is 1.
void BM_DocxOpenEmptyParagraphs(benchmark::State& state) {
  const auto source = EmptyParagraphsDocx(static_cast<std::size_t>(state.range(0)));
  std::size_t blocks = 0;
  bool refused = false;
  for (auto _ : state) {
    try {
      blocks = office::docx::Open(source).body.size();
    } catch (const office::package::BudgetExceeded&) {
      refused = true;
    }
  }
  std::filesystem::remove(source);
  state.counters["paragraphs"] = static_cast<double>(blocks);
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["peak_MiB"] = PeakMiB(RUSAGE_SELF);
}

// One paragraph of nothing but page breaks: every break is a page, so the
// time per break must not grow with their number.
void BM_LayoutPageBreaks(benchmark::State& state) {
  office::model::WordDocument doc;
  office::model::Paragraph p;
  p.id = doc.NewId();
  // As Word writes them: each break in a run of its own.
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    office::model::Run run;
    run.id = doc.NewId();
    run.text = u"\f";
    p.runs.push_back(std::move(run));
  }
  doc.body.emplace_back(std::move(p));
  std::size_t pages = 0;
  for (auto _ : state) pages = office::layout::DocumentLayout::Build(doc).PageCount();
  state.counters["pages"] = static_cast<double>(pages);
  state.SetComplexityN(state.range(0));
}

void BM_UnzipDocx(benchmark::State& state) { Unzip(state, "big.docx"); }
void BM_UnzipXlsx(benchmark::State& state) { Unzip(state, "big.xlsx"); }

BENCHMARK(BM_DocxOpenLayoutSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipDocx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocxOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocxLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocxSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocxOpenEmptyParagraphs)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayoutPageBreaks)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(10000, 640000)->Complexity();
BENCHMARK(BM_XlsxOpenSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
