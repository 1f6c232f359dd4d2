// Word documents of a given page count for the seal benchmarks:
// pages-<n>.docx, each page a few paragraphs of contract text, written by
// make_documents.py (Debian's python3-docx) into a folder of the run, once
// per page count.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace bench {

inline std::filesystem::path DocumentOfPages(const std::filesystem::path& folder, int pages) {
  static std::map<int, std::filesystem::path> made;
  if (auto found = made.find(pages); found != made.end()) return found->second;
  std::filesystem::create_directories(folder);
  const std::string command = std::string(WINSIM_BENCH_PYTHON) + " '" WINSIM_BENCH_DOCUMENTS_SCRIPT "' '" +
                              folder.string() + "' " + std::to_string(pages);
  if (std::system(command.c_str()) != 0) std::abort();
  return made[pages] = folder / ("pages-" + std::to_string(pages) + ".docx");
}

}  // namespace bench
