// A .docx opened in WINWORD.EXE as a person opens it: the document laid
// out, its window painted, and page 1 drawn with its text, pictures and
// shapes. A file either goes through all of it or is refused by the
// reader, leaving nothing open. The file is the parts target's small
// package with one part replaced by the fuzzer's bytes (the first byte
// picks it): whole packages would spend the fuzzer's time on the zip.
#include "HostOpen.h"

namespace {

office_fuzz::HostOpen& Host() {
  static office_fuzz::HostOpen host(winsim::office::HostKind::Word, office_fuzz::WordPackageParts());
  return host;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Host().AddSeeds(seeds, "word"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  office_fuzz::HostOpen& host = Host();
  if (!host.Open(data, size)) return 0;
  host.Show();
  if (host.Model().RenderPage(1, host.Png()) != S_OK) __builtin_trap();
  host.Close();
  return 0;
}
