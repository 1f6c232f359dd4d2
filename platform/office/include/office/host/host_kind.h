// The four hosts one runner plays, told apart by the executable's name as
// the add-in tells them: WPS Writer answers the Word interfaces, ET the
// Excel ones.
#pragma once

#include <optional>
#include <string_view>

namespace winsim::office {

enum class HostKind { Word, WpsWriter, Excel, Et };

constexpr bool IsWordLike(HostKind kind) { return kind == HostKind::Word || kind == HostKind::WpsWriter; }

// "WINWORD.EXE", "WPS.EXE", "EXCEL.EXE", "ET.EXE".
std::u16string_view ExecutableName(HostKind kind);

// The host's name as error info and log lines show it: "Microsoft Word",
// "WPS Writer", "Microsoft Excel", "ET".
std::u16string_view HostName(HostKind kind);

// From an executable's file name (any case, with or without a folder).
std::optional<HostKind> KindFromExecutable(std::u16string_view fileName);

}  // namespace winsim::office
