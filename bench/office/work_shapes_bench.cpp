// Open, layout, drawing, save and verification (reopening the saved file
// and laying it out again, as a seal's check does) of documents whose cost
// lies in work no byte count sees: characters in one paragraph in either
// direction, one word, line breaks, references to one picture, empty
// paragraphs, tiny cells. Each grows by 8; Complexity() reports how the time
// grows (goal: linear, and the same whatever the text's direction).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/package.h"
#include "office/render/render.h"

namespace {

namespace office = winsim::office;

constexpr const char* kDrawingNamespaces =
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

std::string Times(const std::string& piece, std::int64_t n) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(n));
  while (n-- > 0) out += piece;
  return out;
}

// A white PNG of side x side pixels, made by the engine's own writer.
std::string WhitePng(int side) {
  office::model::WordDocument doc = office::docx::New();
  const auto layout = office::layout::DocumentLayout::Build(doc);
  const auto path = std::filesystem::temp_directory_path() / ("work-shapes-white-" + std::to_string(getpid()) + ".png");
  office::render::RenderPage(doc, layout, 1, {}, side / doc.sections[0].widthPt, path);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  return bytes;
}

struct Shape {
  std::string body;
  std::string picture;  // word/media/image1.png, referred to as rIdP
};

Shape Shaped(const std::string& shape, std::int64_t n);

// A typed paragraph first: a stamp's edit lands in text, as in a real document.
Shape Make(const std::string& shape, std::int64_t n) {
  Shape made = Shaped(shape, n);
  made.body = "<w:p><w:r><w:t>typed</w:t></w:r></w:p>" + made.body;
  return made;
}

Shape Shaped(const std::string& shape, std::int64_t n) {
  if (shape == "latin characters")
    return {"<w:p><w:r><w:t xml:space=\"preserve\">" + Times("hello world ", n / 12) + "</w:t></w:r></w:p>", {}};
  if (shape == "mixed direction characters")
    return {"<w:p><w:r><w:t xml:space=\"preserve\">" + Times("שלום world ", n / 11) + "</w:t></w:r></w:p>", {}};
  if (shape == "one word") return {"<w:p><w:r><w:t>" + Times("a", n) + "</w:t></w:r></w:p>", {}};
  if (shape == "line breaks") return {"<w:p><w:r>" + Times("<w:br/>", n) + "</w:r></w:p>", {}};
  if (shape == "picture references")
    return {"<w:p>" +
                Times(std::string("<w:r><w:drawing><wp:inline") + kDrawingNamespaces +
                          R"(><wp:extent cx="228600" cy="228600"/><wp:docPr id="1" name="P"/><a:graphic>)"
                          R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
                          R"(<pic:blipFill><a:blip r:embed="rIdP"/></pic:blipFill></pic:pic></a:graphicData>)"
                          R"(</a:graphic></wp:inline></w:drawing></w:r>)",
                      n) +
                "</w:p>",
            WhitePng(512)};
  if (shape == "tiny cells")
    return {R"(<w:tbl><w:tblGrid><w:gridCol w:w="400"/></w:tblGrid>)" +
                Times("<w:tr>" + Times("<w:tc><w:p/></w:tc>", 16) + "</w:tr>", n / 16) + "</w:tbl><w:p/>",
            {}};
  return {Times("<w:p/>", n), {}};  // empty paragraphs
}

std::filesystem::path Write(const std::string& name, const Shape& shape) {
  office::package::Package p;
  p.Write("[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
  p.Write("_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
  if (!shape.picture.empty()) {
    p.Write("word/media/image1.png", shape.picture);
    p.Write("word/_rels/document.xml.rels",
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rIdP" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/></Relationships>)");
  }
  p.Write("word/document.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
              shape.body + "</w:body></w:document>");
  const auto path = std::filesystem::temp_directory_path() / ("work-shapes-" + std::to_string(getpid()) + "-" + name);
  p.Save(path);
  return path;
}

enum class Step { Open, Layout, Draw, Save, Verify };

void Run(benchmark::State& state, const std::string& shape, Step step) {
  const std::int64_t n = state.range(0);
  const auto path = Write(std::to_string(n) + ".docx", Make(shape, n));
  const auto saved = path.string() + ".saved.docx";
  const auto png = path.string() + ".png";
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<office::model::WordDocument> doc;
    std::optional<office::layout::DocumentLayout> layout;
    if (step != Step::Open) doc = office::docx::Open(path);
    if (step == Step::Draw) layout = office::layout::DocumentLayout::Build(*doc);
    if (step == Step::Verify) {
      doc->InsertText(0, u"x");
      office::docx::Save(*doc, saved);
    }
    state.ResumeTiming();
    switch (step) {
      case Step::Open:
        doc = office::docx::Open(path);
        break;
      case Step::Layout:
        benchmark::DoNotOptimize(office::layout::DocumentLayout::Build(*doc).PageCount());
        break;
      case Step::Draw:
        office::render::RenderPage(
            *doc, *layout, 1,
            [&](const office::model::PictureData& p) { return office::docx::PictureBytes(*doc, p); }, 1.0, png);
        break;
      case Step::Save:
        doc->InsertText(0, u"x");  // every stamp saves an edited document
        office::docx::Save(*doc, saved);
        break;
      case Step::Verify: {
        const office::model::WordDocument again = office::docx::Open(saved);
        benchmark::DoNotOptimize(office::layout::DocumentLayout::Build(again).PageCount());
        benchmark::DoNotOptimize(again.CharacterCount());
        break;
      }
    }
  }
  state.SetComplexityN(n);
  for (const auto& made : {path.string(), saved, png}) std::filesystem::remove(made);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(8)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

#define WORK_BENCHMARKS(name, shape)                                                   \
  void BM_Open##name(benchmark::State& state) { Run(state, shape, Step::Open); }       \
  void BM_Layout##name(benchmark::State& state) { Run(state, shape, Step::Layout); }   \
  void BM_Draw##name(benchmark::State& state) { Run(state, shape, Step::Draw); }       \
  void BM_Save##name(benchmark::State& state) { Run(state, shape, Step::Save); }       \
  void BM_Verify##name(benchmark::State& state) { Run(state, shape, Step::Verify); }   \
  BENCHMARK(BM_Open##name)->Apply(Shapes);                                             \
  BENCHMARK(BM_Layout##name)->Apply(Shapes);                                           \
  BENCHMARK(BM_Draw##name)->Apply(Shapes);                                             \
  BENCHMARK(BM_Save##name)->Apply(Shapes);                                             \
  BENCHMARK(BM_Verify##name)->Apply(Shapes);

WORK_BENCHMARKS(LatinCharactersInOneParagraph, "latin characters")
WORK_BENCHMARKS(MixedDirectionCharactersInOneParagraph, "mixed direction characters")
WORK_BENCHMARKS(LettersInOneWord, "one word")
WORK_BENCHMARKS(LineBreaksInOneRun, "line breaks")
WORK_BENCHMARKS(ReferencesToOnePicture, "picture references")
WORK_BENCHMARKS(EmptyParagraphsAlone, "empty paragraphs")
WORK_BENCHMARKS(TinyCells, "tiny cells")

}  // namespace

BENCHMARK_MAIN();
