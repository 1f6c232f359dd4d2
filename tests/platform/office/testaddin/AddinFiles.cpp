/*
 * Reads key=value settings and appends log lines in the add-in's folder. Files are opened afresh
 * on each call, so the next call sees changed settings.
 */
#include <fstream>
#include <map>

#include "AddinSupport.h"
#include "winsim/machine.h"

namespace testaddin {
namespace {

std::filesystem::path Folder() { return winsim::MachineRoot() / "testaddin"; }

}  // namespace

std::string Setting(const std::string& key) {
  std::ifstream in(Folder() / "config.txt");
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    // The first matching line wins; the value may itself contain '='.
    if (equals != std::string::npos && line.substr(0, equals) == key) return line.substr(equals + 1);
  }
  return {};
}

void LogLine(const std::string& line) {
  std::filesystem::create_directories(Folder());
  std::ofstream out(Folder() / "log.txt", std::ios::app);
  out << line << '\n';
}

std::string Utf8(const std::u16string& text) { return winsim::Utf16ToUtf8(text); }

}  // namespace testaddin
