// One part of a sound .docx replaced by the fuzzer's bytes (the first byte
// picks the part): document.xml (body, tables, paragraphs, runs, fields,
// bookmarks, drawings), settings.xml, the comments part, relationships and
// content types. The fuzzer's time goes to the XML readers, not the zip.
#include "OfficeFuzz.h"

namespace {

const office_fuzz::PartTarget& Target() {
  static const office_fuzz::PartTarget target(
      "extras.docx", {"[Content_Types].xml", "_rels/", "word/_rels/", "word/document.xml", "word/settings.xml",
                      "word/comments.xml"});
  return target;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Target().AddSeeds(seeds, "extras"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = Target().Write(data, size);
  office_fuzz::OpenDocxAndCheck(path);
  return 0;
}
