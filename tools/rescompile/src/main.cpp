// rescompile: turns a module's resource description into the C++ source of
// its resource table.
//   rescompile <description> <output.cpp> [--search <folder>]... [--depfile <file>]
// Source files are looked up in the search folders in order, then beside the
// description.
#include <fstream>
#include <iostream>
#include <set>

#include "CompiledResources.h"
#include "ResourceDescription.h"
#include "TableWriter.h"

namespace {

// Writes one make rule: the output, a colon, then each input on a continued line. The set sorts
// the inputs and drops repeats when several resources share a file. Strings given inline have no
// source and add nothing.
void WriteDepfile(const std::filesystem::path& depfile, const std::filesystem::path& output,
                  const std::filesystem::path& description, const std::vector<rescompile::ResourceLine>& lines) {
  std::set<std::string> inputs{description.string()};
  for (const auto& line : lines)
    if (!line.source.empty()) inputs.insert(std::filesystem::absolute(line.source).string());
  std::ofstream out(depfile);
  out << output.string() << ":";
  for (const auto& input : inputs) out << " \\\n  " << input;
  out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::vector<std::filesystem::path> search;
  std::filesystem::path depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, with no value after it, falls through to the positional arguments
    // and is then counted there.
    if ((arg == "--search" || arg == "--depfile") && i + 1 < argc) {
      (arg == "--search" ? search.emplace_back(argv[++i]) : depfile = argv[++i]);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << "usage: rescompile <description> <output.cpp> [--search <folder>]... [--depfile <file>]\n";
    return 2;
  }
  const std::filesystem::path description = positional[0];
  const std::filesystem::path output = positional[1];
  // Added after all the --search folders, so those take precedence. A bare file name has an empty
  // parent, for which "." stands in.
  search.push_back(description.parent_path().empty() ? "." : description.parent_path());
  try {
    const auto lines = rescompile::ReadDescription(description, search);
    const auto resources = rescompile::Compile(lines);
    // The table is written beside the output and renamed over it once complete, so a failure while
    // writing leaves the previous output untouched.
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
      // The inner scope closes the stream before the rename, since Windows may refuse to rename a
      // file that is still open.
      std::ofstream out(temporary, std::ios::binary);
      rescompile::WriteTable(out, resources, description.filename().string());
      if (!out) throw std::runtime_error("cannot write " + output.string());
    }
    std::filesystem::rename(temporary, output);
    // Comes after the rename, so a dependency file is written only for an output that exists.
    if (!depfile.empty()) WriteDepfile(depfile, output, description, lines);
  } catch (const std::exception& error) {
    std::cerr << "rescompile: " << error.what() << "\n";
    // Faults in the description, its sources or the output end with 1, wrong usage with 2.
    return 1;
  }
  return 0;
}
