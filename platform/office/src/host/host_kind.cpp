/*
 * Translates between host kinds and their executable and display names, in both directions, from
 * one table. A new kind needs a row there, or it will be named as Word and not be found by its
 * executable.
 */
#include "office/host/host_kind.h"

#include <array>
#include <cwctype>

namespace winsim::office {
namespace {

struct KindNames {
  HostKind kind;
  std::u16string_view executable;
  std::u16string_view name;
};

// The views point at string literals, so the names handed out stay valid for the whole run.
constexpr std::array<KindNames, 4> kKinds{{
    {HostKind::Word, u"WINWORD.EXE", u"Microsoft Word"},
    {HostKind::WpsWriter, u"WPS.EXE", u"WPS Writer"},
    {HostKind::Excel, u"EXCEL.EXE", u"Microsoft Excel"},
    {HostKind::Et, u"ET.EXE", u"ET"},
}};

const KindNames& NamesOf(HostKind kind) {
  for (const KindNames& names : kKinds) {
    if (names.kind == kind) return names;
  }
  // A kind without a row falls back to the first one, Word.
  return kKinds[0];
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::u16string_view ExecutableName(HostKind kind) { return NamesOf(kind).executable; }

std::u16string_view HostName(HostKind kind) { return NamesOf(kind).name; }

std::optional<HostKind> KindFromExecutable(std::u16string_view fileName) {
  const std::size_t slash = fileName.find_last_of(u"/\\");
  // Drops the folder: C:\Office\excel.exe becomes excel.exe and matches EXCEL.EXE. A path that
  // ends in a slash leaves nothing and gives nullopt.
  if (slash != std::u16string_view::npos) fileName.remove_prefix(slash + 1);
  for (const KindNames& names : kKinds) {
    if (EqualNoCase(fileName, names.executable)) return names.kind;
  }
  return std::nullopt;
}

}  // namespace winsim::office
