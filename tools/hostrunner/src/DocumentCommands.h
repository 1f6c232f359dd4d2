// The runner's commands for what a person (or another program) does to a
// document outside the add-in: taking protection off or putting it on with
// a known password, going to a worksheet's cell, renaming a worksheet, and
// writing the host's state to a file in the middle of a run.
//   protect <password> | unprotect <password>   the active document (Word,
//                                               WPS) or active worksheet
//   goto <Sheet!A1>                             Application.Goto
//   show-worksheet                              the first worksheet when a
//                                               chart sheet is in front
//   rename-sheet <old> <new>
//   dump <file>                                 the host's JSON dump
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "office/host/host.h"

namespace hostrunner {

// Width and height (points) of page n of the active Word-like document;
// nothing for another host or a page it does not have.
std::optional<std::pair<double, double>> PageSizeInPoints(winsim::office::Host& host, int page);

// Nothing when the verb is not one of these.
std::optional<CommandResult> RunDocumentCommand(winsim::office::Host& host, const std::vector<std::string>& words,
                                                const std::filesystem::path& artifacts);

// "dump <file>": the document's state as JSON, the file relative to the
// artifacts folder unless absolute.
CommandResult DumpDocument(winsim::office::Host& host, const std::string& path, const std::filesystem::path& artifacts);

}  // namespace hostrunner
