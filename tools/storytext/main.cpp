// storytext FILE.docx: the simulated Word's main story as Range.Text gives
// it, in UTF-8 (paragraph marks "\r", cell and row ends "\r\a"), for
// scripts/text-check.sh to set beside another word processor's text.
#include <cstdio>
#include <exception>
#include <string>

#include "office/docx/docx_file.h"
#include "winsim/machine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: storytext FILE.docx\n");
    return 2;
  }
  try {
    const std::string text = winsim::Utf16ToUtf8(winsim::office::docx::Open(argv[1]).Text());
    std::fwrite(text.data(), 1, text.size(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "storytext: %s\n", e.what());
    return 1;
  }
  return 0;
}
