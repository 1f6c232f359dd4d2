// What the tests of the installed PAVO18.ocx share: the registry as a set of
// lines to compare before and after a step, the lines a registration must
// add, neighbours that must survive our removal, and a copy of the module
// installed in the simulated machine.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "ole2.h"

namespace moduletest {

// Every key and value under HKLM\Software and HKCU\Software, one line each:
//   "HKLM\Software\Classes\PAVO18.SealAddin"                  a key
//   "HKLM\Software\Classes\PAVO18.SealAddin | @ = SealAddin Class"   its default value
//   "HKCU\...\PAVO18.SealAddin | LoadBehavior = dword:3"      a DWORD
using Snapshot = std::set<std::string>;
Snapshot TakeSnapshot();
// The lines of `after` that `before` lacks.
Snapshot Added(const Snapshot& before, const Snapshot& after);

// Where the class keys of a registration go.
enum class Scope { Machine, User };

// The lines a registration of the module at modulePath adds to a machine
// whose class, library and add-in keys exist already (SeedNeighbours).
Snapshot ExpectedRegistration(Scope scope, const std::u16string& modulePath);

// Another server's class, type library and interface in both class roots,
// and another add-in in each host's add-in keys.
void SeedNeighbours();

// Whether a line names our class, ProgID, type library or interfaces.
bool NamesOurs(const std::string& line);

// PAVO18.ocx (and, unless told not to, PAVO18.tlb) copied from the build
// into "C:\Program Files\<folder>" (a folder not used before in this
// process) and loaded from there: a module of its own, so the per-user
// switch of one test never reaches another.
class InstalledModule {
 public:
  explicit InstalledModule(const std::u16string& folder, bool withTypeLib = true);
  ~InstalledModule();
  InstalledModule(const InstalledModule&) = delete;
  InstalledModule& operator=(const InstalledModule&) = delete;

  const std::u16string& Path() const { return path_; }  // "C:\Program Files\...\PAVO18.ocx"
  HMODULE Handle() const { return handle_; }

  HRESULT Register() const;
  HRESULT Unregister() const;
  HRESULT Install(BOOL install, LPCWSTR commandLine) const;

 private:
  FARPROC Entry(const char* name) const;

  std::u16string path_;
  HMODULE handle_ = nullptr;
};

// The Windows folder "C:\Program Files\<folder>\" as the machine holds it.
std::filesystem::path ProgramFolder(const std::u16string& folder);

}  // namespace moduletest
