#include "setup/EntryName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace setup {
namespace {

constexpr std::string_view kOutside = "outside the install folder";

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Windows takes these as devices whatever the extension: "NUL.txt" is NUL.
bool isDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string name = upper(base);
  static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(plain.begin(), plain.end(), name) != plain.end()) return true;
  if (name.size() < 4 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "LPT") != 0)) return false;
  const std::string_view digit = std::string_view(name).substr(3);
  // "0" to "9" and the superscripts one to three, which Windows counts too.
  return (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

std::string componentProblem(std::string_view component) {
  if (component == "..") return "\"..\" leads " + std::string(kOutside);
  if (isDeviceName(component))
    return "\"" + std::string(component) + "\" names a device on Windows, not a file in the install folder";
  if (!component.empty() && (component.back() == '.' || component.back() == ' '))
    return "\"" + std::string(component) + "\" ends with a dot or a space, which Windows drops";
  return {};
}

}  // namespace

std::string entryNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxEntryNameBytes)
    return "the name is longer than " + std::to_string(kMaxEntryNameBytes) + " bytes";
  if (name.front() == '/') return "the name starts at the root, " + std::string(kOutside);
  if (name.find('\\') != std::string_view::npos)
    return "a backslash separates folders on Windows and can lead " + std::string(kOutside);
  if (name.find(':') != std::string_view::npos)
    return "a \":\" names a drive or a stream on Windows, " + std::string(kOutside);
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos)
      return "the name holds a character Windows does not allow in a name";
  }
  std::string_view rest = name;
  if (rest.back() == '/') rest.remove_suffix(1);  // a folder's
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string problem = componentProblem(rest.substr(0, slash));
    if (!problem.empty()) return problem;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return {};
}

}  // namespace setup
