// A whole .docx from anywhere: the zip, its relationships and content
// types, the main document with its tables, runs, fields and drawings, the
// settings and the notes parts. Opening either fails with FileError or
// gives a model whose story agrees with itself.
#include "OfficeFuzz.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const char* name : {"sample.docx", "extras.docx"}) seeds.Add(name, office_fuzz::Fixture(name));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("input.docx", data, size);
  office_fuzz::OpenDocxAndCheck(path);
  return 0;
}
