// Small packages made for the parts targets: every part the .docx and .xlsx
// readers read, each a few hundred bytes, and the seed of each story part
// holding the constructs readers have stumbled over (nested tables, mc:AlternateContent,
// w:dir, w:bdo, moves, custom XML, smart tags, content controls, simple
// fields, hyperlinks, math, ruby; in sheets inline and rich strings with
// phonetic runs, Booleans, errors and formula strings). The python-docx
// template the targets used before spent most of each input on its 40 KB of
// styles, and fed neither styles, headers, footers nor notes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace office_fuzz {

// Each part is held small in the package and given rich as a seed: an
// input then costs the reading of its own part, not of every construct in
// every other part as well.
struct PartBytes {
  std::string name;
  std::string bytes;  // as the package holds it
  bool fed;           // replaced by the fuzzer's bytes (else only part of the package)
  std::string seed;   // the fed part's seed when it differs from bytes
};

std::vector<PartBytes> WordPackageParts();
std::vector<PartBytes> SheetPackageParts();

}  // namespace office_fuzz
