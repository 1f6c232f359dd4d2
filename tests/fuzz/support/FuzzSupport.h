// What every fuzz target gets: a fresh simulated machine and temporary folder
// for the process, scratch files for parsers that read from a path, and the
// seeds a target offers for its corpus.
//
// A target defines LLVMFuzzerTestOneInput and, optionally, its seeds:
//
//   WINSIM_FUZZ_SEEDS(seeds) {
//     seeds.Add("empty-list", BuildReply(...));
//   }
//
// scripts/fuzz.sh runs the target once with WINSIM_FUZZ_SEEDS=<folder> to
// have the seeds written there, then fuzzes with that folder as its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim::fuzz {

class SeedSink {
 public:
  explicit SeedSink(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void Add(std::string_view name, std::string_view bytes);
  void Add(std::string_view name, const std::vector<std::uint8_t>& bytes);

 private:
  std::filesystem::path folder_;
};

// The process's own folder ("machine" is WINSIM_ROOT, "tmp" is TMPDIR),
// removed when the process ends.
const std::filesystem::path& Sandbox();

// Writes the bytes to a file of that name in the sandbox and answers its path;
// the same name is overwritten by the next input.
std::filesystem::path ScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);

// Removes everything inside the folder, keeping the folder itself.
void EmptyFolder(const std::filesystem::path& folder);

namespace detail {
struct SeedRegistrar {
  explicit SeedRegistrar(std::function<void(SeedSink&)> writer);
};
}  // namespace detail

}  // namespace winsim::fuzz

#define WINSIM_FUZZ_SEEDS(sink)                                                        \
  static void WinsimFuzzSeeds(::winsim::fuzz::SeedSink& sink);                          \
  static const ::winsim::fuzz::detail::SeedRegistrar winsimFuzzSeedRegistrar{WinsimFuzzSeeds}; \
  static void WinsimFuzzSeeds(::winsim::fuzz::SeedSink& sink)
