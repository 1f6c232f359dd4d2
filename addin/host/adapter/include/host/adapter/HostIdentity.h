// The texts a new seal record stores about where it was made: the host's
// name and version, a fresh document id, the computer's IP and adapter
// addresses; and the host kind read from the executable's name. ANSI texts
// (the system's code page). Each reading of the machine is its own small
// function so that it is tested without a host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/guid.h"
#include "winver.h"

// 0 none, 1 Microsoft Word, 2 Microsoft Excel, 3 WPS Writer, 4 ET.
enum OfficeHostKind : std::int32_t {
  kHostNone = 0,
  kHostWord = 1,
  kHostExcel = 2,
  kHostWPS = 3,
  kHostET = 4,
};

namespace host_adapter {

// "word.exe", "excel.exe", "wps.exe", "et.exe" tested in this order in the
// lower-cased path, each counting only after its first character. Any path
// containing such a text counts (a folder name too; "et.exe" ends many
// names, the earlier tests win). kHostNone when nothing matches.
OfficeHostKind HostKindOfExecutablePath(std::u16string_view path);
// The full path of the process's executable (at most MAX_PATH characters).
std::u16string ExecutablePath();

// "Microsoft Word", "Microsoft Excel", "Kingsoft WPS", "Kingsoft ET"; the
// empty text for any other kind.
std::string HostDisplayName(std::int32_t kind);

// "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}": 38 characters.
std::string FormatGuidText(const GUID& guid);
// A new GUID in that form; the empty text when none can be made.
std::string NewGuidText();

// "%s %d.%d.%d" of the host's Application.Version and the file version's
// major, build and revision (the minor number does not appear).
std::string FormatHostVersionText(std::u16string_view applicationVersion, const VS_FIXEDFILEINFO& fileInfo);
// The executable's fixed file information; all zero when it has none.
VS_FIXEDFILEINFO ReadExecutableFileInfo();

// The first address the computer's host name resolves to, dotted; the
// empty text (after a prompt "Error: <code>\n") when a step fails.
std::string ReadComputerIpText();
// The first LAN adapter's address "%02X-%02X-%02X-%02X-%02X-%02X", or
// "ERROR".
std::string ReadMacAddressText();

}  // namespace host_adapter
