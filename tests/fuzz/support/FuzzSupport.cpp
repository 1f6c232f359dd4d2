/*
 * Gives a fuzz target its own sandbox folder, the scratch files in it and a way to write its
 * seeds. Seed writers register themselves during static initialization; LLVMFuzzerInitialize then
 * makes the sandbox, points the environment at it and, if a seed folder is asked for, runs the
 * writers and exits. Otherwise fuzzing starts and the helpers work inside the sandbox until the
 * exit handler removes it.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "library_caches.h"

namespace winsim::fuzz {
namespace {

// Empty until LLVMFuzzerInitialize assigns it, so paths built from it before that point would be
// relative.
std::filesystem::path g_sandbox;
// A function-local static is built on first use, so registrars in other source files can add to it
// whatever the order of static initialization.
std::vector<std::function<void(SeedSink&)>>& SeedWriters() {
  static std::vector<std::function<void(SeedSink&)>> writers;
  return writers;
}

void RemoveSandbox() {
  // The variable's mere presence keeps the folder, even with an empty value.
  if (g_sandbox.empty() || std::getenv("WINSIM_KEEP_SANDBOX") != nullptr) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_sandbox, ignored);
}

// Memory-backed when the machine has it: parsers that read files run once per
// input, millions of times.
std::filesystem::path ScratchBase() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

void WriteBytes(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace

void SeedSink::Add(std::string_view name, std::string_view bytes) {
  WriteBytes(folder_ / std::string(name), bytes.data(), bytes.size());
}

void SeedSink::Add(std::string_view name, const std::vector<std::uint8_t>& bytes) {
  Add(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const std::filesystem::path& Sandbox() { return g_sandbox; }

std::filesystem::path ScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = g_sandbox / "scratch" / std::string(name);
  WriteBytes(path, reinterpret_cast<const char*>(data), size);
  return path;
}

// With the error code, a folder that does not exist gives an empty iteration instead of an
// exception.
void EmptyFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

detail::SeedRegistrar::SeedRegistrar(std::function<void(SeedSink&)> writer) {
  SeedWriters().push_back(std::move(writer));
}

}  // namespace winsim::fuzz

// The same sandbox the test main gives every test program, so the tests'
// builders that write into it work here too.
namespace winsim::testing {
const std::filesystem::path& Sandbox() { return winsim::fuzz::Sandbox(); }
}  // namespace winsim::testing

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  using namespace winsim::fuzz;
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
  std::string pattern = (ScratchBase() / "winsim-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  g_sandbox = pattern;
  std::filesystem::create_directories(g_sandbox / "machine");
  std::filesystem::create_directories(g_sandbox / "tmp");
  std::filesystem::create_directories(g_sandbox / "scratch");
  setenv("WINSIM_ROOT", (g_sandbox / "machine").c_str(), 1);
  setenv("TMPDIR", (g_sandbox / "tmp").c_str(), 1);
  // The last argument 0 keeps a platform the caller has already chosen, while the two folders
  // above are overwritten.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Registered before the seed branch, so its std::exit(0) removes the sandbox too.
  std::atexit(RemoveSandbox);

  if (const char* seeds = std::getenv("WINSIM_FUZZ_SEEDS"); seeds != nullptr && *seeds != '\0') {
    std::filesystem::create_directories(seeds);
    SeedSink sink{std::filesystem::path(seeds)};
    for (const auto& writer : SeedWriters()) writer(sink);
    std::exit(0);
  }
  return 0;
}

// The drawing libraries' caches are not leaks of ours (library_caches.h).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return winsim::testing::kLibraryCacheSuppressions;
}
