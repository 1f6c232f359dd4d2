// A control the setup tests register and unregister: each call is appended to
// "stub-calls.log" in the temporary folder. STUB_RESULT is its answer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
void Note(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/stub-calls.log";
  if (std::FILE* file = std::fopen(path.c_str(), "a")) {
    std::fprintf(file, "%s %d\n", what, static_cast<int>(getpid()));
    std::fclose(file);
  }
}
}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
  Note("register");
  return STUB_RESULT;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
  Note("unregister");
  return STUB_RESULT;
}
