// OutputDebugStringA/W: a debugger's view of the process, kept as a readable
// log in <machine>/debug/output.log, one line per call from every process.
#include "win32/debug_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ansi_codec.h"
#include "log.h"
#include "text.h"
#include "win32/kernel.h"
#include "winsim/machine.h"
#include "winsim/usb_bus.h"

namespace {

// The texts as they were passed in, before any escaping, oldest first. The mutex guards every
// access to the list.
struct Texts {
  std::mutex mutex;
  std::vector<std::string> texts;
};

// Allocated on first use and never freed, so a call made while the process shuts down still finds
// it.
Texts& TheTexts() {
  static auto* texts = new Texts();
  return *texts;
}

// Control characters are written as escapes so that one call stays one line.
std::string Escaped(const std::string& utf8) {
  std::string line;
  for (const char c : utf8) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // the test for < 0x20. As unsigned values they are 0x80 or more and are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      case '\t': line += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          line += "\\x";
          // High digit first: byte 0x1B has the halves 1 and 0xB and becomes \x1B.
          line += kHex[byte >> 4];
          line += kHex[byte & 0xF];
        } else {
          line += c;
        }
    }
  }
  return line;
}

// Keeps the text in memory first and then appends it to the log file, so a file that can't be
// opened or written costs only the log line. The mutex is released before any file work.
void Record(std::string original, const std::u16string& wide) {
  {
    Texts& texts = TheTexts();
    std::lock_guard lock(texts.mutex);
    texts.texts.push_back(std::move(original));
  }
  std::string utf8;
  winsim::detail::EncodeUtf8(wide, utf8);
  const std::string line =
      std::to_string(GetCurrentProcessId()) + " " + std::to_string(GetCurrentThreadId()) + " " + Escaped(utf8) + "\n";
  const std::filesystem::path folder = winsim::MachineRoot() / "debug";
  std::error_code ignored;
  // A failure here isn't reported by itself; it shows up when the open below fails.
  std::filesystem::create_directories(folder, ignored);
  // One write per line with O_APPEND: lines of several threads and processes never mix.
  const int file = ::open((folder / "output.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file < 0) {
    winsim::detail::Log().warn("OutputDebugString: cannot open {}", (folder / "output.log").string());
    return;
  }
  if (::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    winsim::detail::Log().warn("OutputDebugString: cannot write the debug log");
  ::close(file);
}

}  // namespace

extern "C" void OutputDebugStringA(LPCSTR text) {
  const std::string ansi = text == nullptr ? std::string() : std::string(text);
  std::u16string wide;
  winsim::detail::DecodeAnsi(ansi, false, wide);
  // The list gets the ANSI bytes untouched, while the log file gets them decoded and re-encoded as
  // UTF-8.
  Record(ansi, wide);
}

extern "C" void OutputDebugStringW(LPCWSTR text) {
  const std::u16string wide(winsim::detail::WideView(text));
  std::string utf8;
  winsim::detail::EncodeUtf8(wide, utf8);
  Record(utf8, wide);
}

namespace winsim::testing {

std::vector<std::string> DebugOutput() {
  Texts& texts = TheTexts();
  std::lock_guard lock(texts.mutex);
  return texts.texts;
}

// Empties only the list in memory; lines already in the log file stay.
void ClearDebugOutput() {
  Texts& texts = TheTexts();
  std::lock_guard lock(texts.mutex);
  texts.texts.clear();
}

}  // namespace winsim::testing
