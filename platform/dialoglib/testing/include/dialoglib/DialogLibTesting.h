// Test helpers around the dialog library stand-in: install it where the
// add-in looks for it, script its answers and read back its calls.
#pragma once

#include <json/json.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dialoglib::testing {

// The add-in's install folder in the simulated machine.
inline constexpr char16_t kInstallFolder[] = u"C:\\Program Files\\Vantrel\\";

// The stand-in as built (build/bin/MVOfficeUILayer.dll).
std::filesystem::path BuiltDialogLibrary();

// Registers the add-in module in the install folder (the class's
// InprocServer32 path, where the add-in reads its folder from) and makes the
// folder; answers the folder's host path.
std::filesystem::path RegisterInstallFolder();

// RegisterInstallFolder, then copies the library file into the folder as
// "MVOfficeUILayer.dll".
std::filesystem::path InstallDialogLibrary(const std::filesystem::path& library = BuiltDialogLibrary());

// RegisterInstallFolder, then removes the library from the folder.
std::filesystem::path UninstallDialogLibrary();

// RegisterInstallFolder, then puts a file there that has the library's name
// but is not a library.
std::filesystem::path InstallBrokenDialogLibrary();

// Writes <machine>/dialoglib/answers.json.
void WriteAnswers(const Json::Value& answers);
void WriteAnswersText(std::string_view json);

// Every line of <machine>/dialoglib/calls.jsonl, in order.
std::vector<Json::Value> ReadCallLog();
// The "entry" lines only.
std::vector<Json::Value> ReadCalls();
std::vector<std::string> CalledEntries();
// Lines of one entry.
std::vector<Json::Value> CallsOf(std::string_view entry);
// Forgets the calls so far.
void ClearCalls();

}  // namespace dialoglib::testing
