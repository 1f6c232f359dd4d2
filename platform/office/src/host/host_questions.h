// The host's own questions (save changes?, Save As) answered from the test
// controls' queues, each recorded, an unanswered one answered Cancel.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "office/host/object_model.h"

namespace winsim::office::host {

SaveAnswer AskSaveChanges(std::u16string_view document);
std::optional<std::filesystem::path> AskSaveAs(std::u16string_view document);

}  // namespace winsim::office::host
