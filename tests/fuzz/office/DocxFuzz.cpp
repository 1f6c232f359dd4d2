// A whole .docx from anywhere: the zip, its relationships and content
// types, the main document with its tables, runs, fields and drawings, the
// settings and the notes parts. Opening either fails with FileError or
// gives a model whose story agrees with itself.
#include "OfficeFuzz.h"
#include "office/docx/docx_file.h"
#include "office/package/file_error.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const char* name : {"sample.docx", "extras.docx"}) seeds.Add(name, office_fuzz::Fixture(name));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("input.docx", data, size);
  try {
    const winsim::office::model::WordDocument doc = winsim::office::docx::Open(path);
    if (doc.CharacterCount() != doc.Text().size()) __builtin_trap();
    if (doc.sections.empty()) __builtin_trap();
  } catch (const winsim::office::FileError&) {
  }
  return 0;
}
