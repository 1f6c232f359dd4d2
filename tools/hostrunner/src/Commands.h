// The runner's commands, one a line, played against a started host:
//   open <path> | new | activate <name>
//   ribbon <id> | button <caption>
//   mouse move|click|rclick|press|release [left|right] page <n> <x> <y>
//                                                    (points, or <x>% <y>% of the page's size)
//                                                    | cell <A1> <dx> <dy>
//                                                    | screen <x> <y>
//   scroll <percent> | scroll cell <A1> | freeze on|off | zoom <n>
//   type <text> | key <virtual key: number, or RETURN, ESCAPE, TAB, ...>
//   answer box <yes|no|cancel|ok|n> | answer menu <id>
//   answer save <yes|no|cancel> | answer saveas <path|cancel>
//   wait <ms>
//   save | saveas <path> | print | close [name] | quit
//   render page <n> <png> | render sheet <name> <A1:H40> <png> | render window <png>
//   addin connect|disconnect <ProgID>
//   plug <serial> | unplug <serial> | plug-usb <VID> <PID> <serial>
//   fault <member> <n> <hresult> | edit on|off
//   protect|unprotect <password> | goto <Sheet!A1> | rename-sheet <old> <new>
//   show-worksheet
//   dump <file>  (DocumentCommands.h)
// A word in double quotes may hold blanks ("Activity by Day").
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "office/host/host.h"

namespace hostrunner {

struct CommandResult {
  bool ok = true;
  long hr = 0;           // the host's answer, when the command has one
  std::string message;   // why it failed
};

class Commands {
 public:
  // artifacts: where relative PNG paths of "render" go.
  Commands(winsim::office::Host& host, std::filesystem::path artifacts);
  CommandResult Run(const std::string& line);

 private:
  winsim::office::Host& host_;
  std::filesystem::path artifacts_;
};

// Text after the first `words` words of a line (a caption, typed text).
std::string RestOfLine(const std::string& line, int words);

}  // namespace hostrunner
