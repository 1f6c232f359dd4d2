/*
 * Prepares the folder, registry value and files that a test of the dialog library needs, and reads
 * back the calls the library logged. The install helpers build on one another:
 * RegisterInstallFolder sets the registry and makes the folder, UninstallDialogLibrary then clears
 * the library file, and both install variants start from that cleared state. Answers and the call
 * log live in one folder under the machine root, so they are shared state between tests until
 * ClearCalls or a new answers file replaces them. The call readers are filters stacked on
 * ReadCallLog, which reads the log afresh each time.
 */
#include "dialoglib/DialogLibTesting.h"

#include <windows.h>
#include <winsim/machine.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dialoglib::testing {

namespace {

constexpr char16_t kClassServerKey[] =
    u"Software\\Classes\\CLSID\\{D5209365-55AA-4A67-AE44-C9B55560B348}\\InprocServer32";

std::filesystem::path DialogLibFolder() { return winsim::MachineRoot() / "dialoglib"; }

// Writes the key's default value, because the value name passed is null; that is where COM looks
// for a server's path. Either registry failure throws.
void WriteRegistryText(HKEY root, const char16_t* subKey, const std::u16string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("cannot create the add-in's class key");
  }
  // REG_SZ data is counted in bytes and includes the terminating zero: a 3-character value gives
  // (3 + 1) * 2 = 8.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const LONG status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  // Closed before the status is tested, so the throw below does not leak the key.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write the add-in's module path");
}

}  // namespace

std::filesystem::path BuiltDialogLibrary() { return WINSIM_DIALOGLIB_FILE; }

std::filesystem::path RegisterInstallFolder() {
  const std::u16string folder = kInstallFolder;
  WriteRegistryText(HKEY_CURRENT_USER, kClassServerKey, folder + u"PAVO18.ocx");
  const std::filesystem::path hostFolder = winsim::ToHostPath(std::u16string_view(folder));
  std::filesystem::create_directories(hostFolder);
  return hostFolder;
}

std::filesystem::path InstallDialogLibrary(const std::filesystem::path& library) {
  // Removing the old file first also matters to copy_file, which fails by default when the target
  // exists.
  const std::filesystem::path folder = UninstallDialogLibrary();
  // A fresh file, never rewritten in place: a library still mapped by the
  // process must not change under it.
  std::filesystem::copy_file(library, folder / "MVOfficeUILayer.dll");
  return folder;
}

std::filesystem::path UninstallDialogLibrary() {
  const std::filesystem::path folder = RegisterInstallFolder();
  // A missing file is no error here, so this also works before the first install.
  std::filesystem::remove(folder / "MVOfficeUILayer.dll");
  return folder;
}

std::filesystem::path InstallBrokenDialogLibrary() {
  const std::filesystem::path folder = UninstallDialogLibrary();
  // After the removal this creates a new file instead of truncating one that may still be mapped.
  std::ofstream(folder / "MVOfficeUILayer.dll", std::ios::binary) << "MZ this is not a library\n";
  return folder;
}

void WriteAnswers(const Json::Value& answers) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  WriteAnswersText(Json::writeString(builder, answers));
}

void WriteAnswersText(std::string_view json) {
  std::filesystem::create_directories(DialogLibFolder());
  std::ofstream file(DialogLibFolder() / "answers.json", std::ios::binary | std::ios::trunc);
  file << json;
  // A failed open also leaves the stream false, so this one test covers it too.
  if (!file) throw std::runtime_error("cannot write the dialog answers");
}

// A log that does not exist yet gives an empty list, while a line that does not parse, a blank one
// included, throws.
std::vector<Json::Value> ReadCallLog() {
  std::vector<Json::Value> lines;
  std::ifstream file(DialogLibFolder() / "calls.jsonl", std::ios::binary);
  Json::CharReaderBuilder builder;
  std::string text;
  while (std::getline(file, text)) {
    Json::Value line;
    std::string errors;
    std::istringstream stream(text);
    if (!Json::parseFromStream(builder, stream, &line, &errors)) {
      throw std::runtime_error("broken call log line: " + text);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Json::Value> ReadCalls() {
  std::vector<Json::Value> calls;
  // The returned vector lives until the loop ends, so its elements can be moved out.
  for (Json::Value& line : ReadCallLog()) {
    if (line.isMember("entry")) calls.push_back(std::move(line));
  }
  return calls;
}

std::vector<std::string> CalledEntries() {
  std::vector<std::string> names;
  for (const Json::Value& call : ReadCalls()) names.push_back(call["entry"].asString());
  return names;
}

std::vector<Json::Value> CallsOf(std::string_view entry) {
  std::vector<Json::Value> calls;
  for (Json::Value& call : ReadCalls()) {
    if (call["entry"].asString() == entry) calls.push_back(std::move(call));
  }
  return calls;
}

void ClearCalls() {
  std::error_code ignored;
  // The error_code overload does not throw, so clearing before any call was logged is fine.
  std::filesystem::remove(DialogLibFolder() / "calls.jsonl", ignored);
}

}  // namespace dialoglib::testing
