// "pwd.dat" lies in the user's temporary folder where anything may write
// it. The input is the file; the store loads it and writes it back, and a
// file that does not load must be kept aside, never lost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <seal/passwords/PasswordStore.h>

#include "FuzzEnvironment.h"

namespace {

std::filesystem::path WorkFolder() { return std::filesystem::path(std::getenv("TMPDIR")) / "WL_ESeal"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseFreshSimulatedMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::remove_all(WorkFolder());
  std::filesystem::create_directories(WorkFolder());
  std::ofstream(WorkFolder() / "pwd.dat", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  CPasswordStore store;
  store.Save();
  if (store.LoadedDamagedFile()) std::abort();  // the damaged file went aside
  if (!std::filesystem::exists(WorkFolder() / "pwd.dat")) std::abort();
  return 0;
}
