// What a document costs the processor, counted in work rather than time:
// look-ups, characters shaped, lines broken, pictures and pixels decoded,
// steps of a save. Each case holds a path to work in proportion to its
// input, so a quadratic path fails here, not only in a benchmark.
#include <gtest/gtest.h>

#include <string>

#include "office/docx/docx_file.h"
#include "office/layout/document_layout.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "office/render/render.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

using package::Work;
using package::WorkDone;

std::string Repeat(const std::string& piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The work a step does, as the thread's running total grows by it.
template <typename F>
std::uint64_t WorkOf(Work kind, F&& step) {
  const std::uint64_t before = WorkDone(kind);
  step();
  return WorkDone(kind) - before;
}

// A Choice requiring one understood prefix thousands of times, inside
// elements carrying thousands of attributes: each prefix looked up by a walk
// of every ancestor's attributes cost their product (27 s for 2.6 KB).
TEST(OfficeWork, RequiresIsResolvedOncePerElement) {
  constexpr std::size_t kRepeats = 4000, kAttributes = 2000;
  std::string attributes;
  for (std::size_t i = 0; i < kAttributes; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  const std::string body = "<w:p" + attributes +
                           "><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                           " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"" +
                           attributes + "><mc:Choice Requires=\"" + Repeat("wps ", kRepeats) +
                           "\"><w:r><w:t>chosen</w:t></w:r></mc:Choice><mc:Fallback><w:r><w:t>fallback</w:t></w:r>"
                           "</mc:Fallback></mc:AlternateContent></w:p>";
  const auto file = test::WriteDocx("requires.docx", body);
  model::WordDocument doc;
  const std::uint64_t lookups = WorkOf(Work::Lookups, [&] { doc = docx::Open(file); });
  EXPECT_EQ(doc.Text(), u"chosen\r");
  // Some look-ups per attribute and per name, never one per pair.
  EXPECT_LT(lookups, 40 * (kRepeats + 2 * kAttributes)) << lookups;
}

// Work past a bound fails the open at once, naming what costs; the bounds
// follow the reading budget, so a budget of a thousandth shows them on
// small files, each within and past its bound.
TEST(OfficeWork, WorkPastItsBoundFailsTheOpenNamingIt) {
  const package::ReadBudget thousandth(package::ReadBudget::kLimit / 1000);
  std::string attributes;
  for (int i = 0; i < 5000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  const std::string choice =
      "<w:p><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<mc:Choice Requires=\"mc\"><w:r><w:t>c</w:t></w:r></mc:Choice></mc:AlternateContent></w:p>";
  const struct {
    const char* what;
    std::string within, past;  // bodies
  } kCases[] = {
      {"paragraphs built", Repeat("<w:p/>", 1000), Repeat("<w:p/>", 2000)},
      {"cells built",
       "<w:tbl><w:tr>" + Repeat("<w:tc><w:p/></w:tc>", 500) + "</w:tr></w:tbl><w:p/>",
       "<w:tbl><w:tr>" + Repeat("<w:tc><w:p/></w:tc>", 1100) + "</w:tr></w:tbl><w:p/>"},
      // Each Choice walks its ancestors' attributes once: five hundred of
      // them under an element of five thousand.
      {"namespace and attribute look-ups", "<w:sdt><w:sdtContent" + attributes + ">" + Repeat(choice, 100) +
                                               "</w:sdtContent></w:sdt>",
       "<w:sdt><w:sdtContent" + attributes + ">" + Repeat(choice, 500) + "</w:sdtContent></w:sdt>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NO_THROW(docx::Open(test::WriteDocx("within.docx", c.within), thousandth));
    try {
      docx::Open(test::WriteDocx("past.docx", c.past), thousandth);
      ADD_FAILURE() << "opened";
    } catch (const package::WorkExceeded& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("opening"), std::string::npos) << e.what();
    }
  }
}

// No XML processor accepts an element naming an attribute twice; neither
// does the reader, whichever attribute it is.
TEST(OfficeWork, RepeatedAttributeIsRefused) {
  const struct {
    const char* what;
    std::string body;
  } kCases[] = {
      {"a property", R"(<w:p><w:pPr><w:jc w:val="left" w:val="right"/></w:pPr></w:p>)"},
      {"a namespace", R"(<w:p xmlns:x="urn:a" xmlns:x="urn:b"/>)"},
      {"among many", "<w:p" + Repeat(" b=\"\"", 1) + [] {
         std::string many;
         for (int i = 0; i < 500; ++i) many += " a" + std::to_string(i) + "=\"\"";
         return many;
       }() + " b=\"\"/>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      docx::Open(test::WriteDocx("repeated.docx", c.body));
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("twice"), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(docx::Open(test::WriteDocx("once.docx", R"(<w:p><w:pPr><w:jc w:val="left"/></w:pPr></w:p>)")));
}

// Shapes showing one picture part: a page of 48 references to one large
// picture decoded it 48 times (60 s for a 2.4 KB file).
TEST(OfficeWork, EachPicturePartIsDecodedOncePerDrawing) {
  model::WordDocument made = docx::Open(test::WriteDocx("references.docx", "<w:p/>"));
  auto& shape = made.AddPicture(test::SolidPng(64, 32, 0x0000FF), std::get<model::Paragraph>(made.body[0]).id, 10,
                                10, 20, 20);
  shape.horizontalFrame = shape.verticalFrame = model::Frame::Page;
  const auto saved = test::TempPath("references-saved.docx");
  docx::Save(made, saved);
  model::WordDocument doc = docx::Open(saved);
  ASSERT_EQ(doc.shapes.size(), 1u);
  for (int i = 1; i < 48; ++i) {
    model::FloatingShape copy = doc.shapes[0];
    copy.id = doc.NewId();
    copy.leftPt += 10 * i;
    doc.shapes.push_back(copy);
  }
  const auto layout = layout::DocumentLayout::Build(doc);
  const auto draw = [&] {
    render::RenderPage(doc, layout, 1, [&](const model::PictureData& p) { return docx::PictureBytes(doc, p); }, 1.0,
                       test::TempPath("references.png"));
  };
  EXPECT_EQ(WorkOf(Work::PicturesDecoded, draw), 1u);
  EXPECT_EQ(WorkOf(Work::PixelsDecoded, draw), 64u * 32u);
}

// A paragraph of thousands of runs, in either direction: every character
// is shaped a bounded number of times and every line placed once, so a
// layout that shaped each window from the paragraph's start, or placed the
// rest of a paragraph again per page, passes these counts many times over.
TEST(OfficeWork, LayoutOfALongParagraphIsLinear) {
  constexpr std::size_t kRuns = 4000;
  const struct {
    const char* what;
    std::string run;
    std::size_t characters;  // per run
  } kCases[] = {
      {"Latin letters", "<w:r><w:t>a</w:t></w:r>", 1},
      {"words", "<w:r><w:t xml:space=\"preserve\">word </w:t></w:r>", 5},
      {"right to left and Latin", "<w:r><w:t xml:space=\"preserve\">שלום ab </w:t></w:r>", 8},
      {"line breaks", "<w:r><w:br/></w:r>", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const model::WordDocument doc = docx::Open(test::WriteDocx("long.docx", "<w:p>" + Repeat(c.run, kRuns) + "</w:p>"));
    const std::uint64_t before = WorkDone(Work::CharactersShaped), placedBefore = WorkDone(Work::Steps);
    const auto layout = layout::DocumentLayout::Build(doc);
    EXPECT_LT(WorkDone(Work::CharactersShaped) - before, 3 * kRuns * c.characters);
    EXPECT_EQ(WorkDone(Work::Steps) - placedBefore, layout.Lines().size());
  }
}

// Saving a paragraph of thousands of runs compares their ids through a
// sorted copy: comparing each run with each (16 million comparisons here)
// passes the count by far.
TEST(OfficeWork, SavingAParagraphOfManyRunsIsLinear) {
  constexpr std::size_t kRuns = 4000;
  model::WordDocument doc =
      docx::Open(test::WriteDocx("runs.docx", "<w:p>" + Repeat("<w:r><w:t>a</w:t></w:r>", kRuns) + "</w:p>"));
  ASSERT_TRUE(doc.InsertText(0, u"x"));
  const std::uint64_t steps = WorkOf(Work::Steps, [&] { docx::Save(doc, test::TempPath("runs-saved.docx")); });
  EXPECT_LT(steps, 40 * kRuns) << steps;
}

}  // namespace
}  // namespace winsim::office
