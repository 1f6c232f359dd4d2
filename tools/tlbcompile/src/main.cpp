// tlbcompile: turns an IDL description into our type-library file.
//   tlbcompile <description.idl> <output.tlb>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "IdlParser.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tlbcompile <description.idl> <output.tlb>\n";
    // The exit code tells a wrong call (2) from a failed compile (1).
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string text = winsim::com::typelib::WriteLibrary(tlbcompile::ParseIdl(source));
    // Parsing and serialising are finished before any file is opened, so a bad description leaves
    // an earlier output as it was. The temporary name keeps a partly written library from standing
    // under the final one.
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
      // The inner block destroys the stream, which closes the file before it is renamed.
      std::ofstream out(temporary, std::ios::binary);
      out << text;
      if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
    std::filesystem::rename(temporary, argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "tlbcompile: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
