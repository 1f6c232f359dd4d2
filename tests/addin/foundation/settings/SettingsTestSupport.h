// Folders and files for the settings tests: an install folder holding the
// shipped "seal_config.ini" and the user's copy under the temporary folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <winsim/machine.h>

#include "foundation/logging/LogManager.h"
#include "test_environment.h"

namespace settings_test {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The user's working folder WL_ESeal under $TMPDIR.
inline fs::path UserFolder() { return winsim::testing::Sandbox() / "tmp" / "WL_ESeal"; }
inline fs::path UserCopy() { return UserFolder() / "seal_config.ini"; }

// The add-in's install folder inside the simulated machine's drive C.
inline std::u16string InstalledModulePath() { return u"C:\\Program Files\\Vantrel\\PAVO18.ocx"; }
inline fs::path InstallCopy() { return winsim::ToHostPath(std::u16string_view(u"C:\\Program Files\\Vantrel\\seal_config.ini")); }

// The calling thread's diagnostic log goes into a fresh folder; LoggedText
// reads what it holds so far.
inline fs::path OpenTestLog() {
  const fs::path folder = winsim::testing::Sandbox() / "settings-log";
  fs::remove_all(folder);
  fs::create_directories(folder);
  GetThreadLogManager().OpenLogFile(folder.string(), "PAVO18");
  return folder;
}
inline std::string LoggedText(const fs::path& folder) {
  std::string text;
  for (const auto& entry : fs::directory_iterator(folder)) text += ReadText(entry.path());
  return text;
}

inline void SetWriteTime(const fs::path& file, fs::file_time_type base, int secondsAfter) {
  fs::last_write_time(file, base + std::chrono::seconds(secondsAfter));
}

}  // namespace settings_test
