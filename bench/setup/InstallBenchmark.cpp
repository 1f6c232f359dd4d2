// Installing a package with one ~300 MB part (thousands of small files and a
// few large incompressible ones) against `unzip -q` of the same archive, and
// the installer's peak memory in a process of its own.
//
//   bench_setup                      the benchmarks
//   bench_setup --install-once P D F one install of package P into D; its peak memory goes to F
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/InstallPack.h"
#include "packer/PackageWriter.h"
#include "packer/ZipWriter.h"
#include "setup/MachinePath.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSmallFiles = 4000;
constexpr int kLargeFiles = 4;
constexpr std::size_t kLargeBytes = 72u << 20;

struct Fixture {
  fs::path root;      // scratch folder of this run
  fs::path zip;       // the part
  fs::path package;   // the package file
  std::int64_t partBytes = 0;
};

std::uint64_t g_state = 0x9E3779B97F4A7C15ull;
std::uint64_t Next() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 7;
  g_state ^= g_state << 17;
  return g_state;
}

void WriteRandom(const fs::path& path, std::size_t bytes) {
  std::vector<std::uint64_t> block(1u << 17);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t done = 0; done < bytes;) {
    for (auto& v : block) v = Next();
    const std::size_t chunk = std::min(bytes - done, block.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(chunk));
    done += chunk;
  }
}

void WriteText(const fs::path& path, std::size_t bytes, int seed) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes)
    text += "seal record " + std::to_string(seed) + " line " + std::to_string(text.size() % 977) + " value=" +
            std::to_string(Next() % 100000) + "\r\n";
  text.resize(bytes);
  std::ofstream(path, std::ios::binary) << text;
}

const Fixture& TheFixture() {
  static Fixture fixture = [] {
    Fixture f;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench-setup-XXXXXX";
    f.root = mkdtemp(pattern.data());
    const fs::path product = f.root / "product";
    for (int i = 0; i < kSmallFiles; ++i) {
      const fs::path folder = product / ("Resources/group" + std::to_string(i / 200));
      fs::create_directories(folder);
      WriteText(folder / ("item" + std::to_string(i) + ".xml"), 1000 + static_cast<std::size_t>(Next() % 19000), i);
    }
    for (int i = 0; i < kLargeFiles; ++i) WriteRandom(product / ("payload" + std::to_string(i) + ".bin"), kLargeBytes);
    f.zip = f.root / "part.zip";
    std::string error;
    if (!packer::ZipFolder(product.string(), f.zip.string(), error)) std::abort();
    fs::remove_all(product);
    f.partBytes = static_cast<std::int64_t>(fs::file_size(f.zip));
    packer::PackageInput input;
    input.licence = "licence";
    input.config = "<Param><ProductName>Bench</ProductName></Param>";
    input.partFiles = {f.zip.string()};
    f.package = f.root / "VantrelInstall.pkg";
    if (!packer::WritePackage(f.package.string(), input, error)) std::abort();
    std::atexit([] { fs::remove_all(TheFixture().root); });
    return f;
  }();
  return fixture;
}

// Runs a program with an argument list (its output discarded) and answers its exit status.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process's own peak resident size (VmHWM), in KiB.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

bool InstallOnce(const QString& package, const QString& hostDir) {
  QDir().mkpath(hostDir);
  InstallPack engine;
  if (!engine.readPackage(package)) return false;
  engine.setPauseMs(0);
  return engine.StartInstall(setup::windowsPath(hostDir) + u'/');
}

void BM_InstallPackage(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const fs::path target = f.root / "installed";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    if (!InstallOnce(QString::fromStdString(f.package.string()), QString::fromStdString(target.string())))
      state.SkipWithError("install failed");
  }
  state.SetBytesProcessed(state.iterations() * f.partBytes);
  state.counters["part_MiB"] = static_cast<double>(f.partBytes) / (1 << 20);
}
BENCHMARK(BM_InstallPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnzipCommand(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const fs::path target = f.root / "unzipped";
  if (Run({"unzip", "-v"}) < 0) {
    state.SkipWithError("unzip is not installed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    if (Run({"unzip", "-q", "-o", f.zip.string(), "-d", target.string()}) != 0) state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(state.iterations() * f.partBytes);
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Peak memory of one install in a fresh process, against the goal of the
// largest part plus 32 MiB.
void BM_InstallPeakMemory(benchmark::State& state) {
  const Fixture& f = TheFixture();
  const fs::path target = f.root / "installed-rss";
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    state.SkipWithError("cannot find the benchmark program");
    return;
  }
  self[length] = '\0';
  const fs::path report = f.root / "peak.txt";
  for (auto _ : state) {
    fs::remove_all(target);
    if (Run({self, "--install-once", f.package.string(), target.string(), report.string()}) != 0)
      state.SkipWithError("install failed");
  }
  std::ifstream in(report);
  long rssKb = -1;
  in >> rssKb;
  state.counters["peak_MiB"] = static_cast<double>(rssKb) / 1024;
  state.counters["goal_MiB"] = static_cast<double>(f.partBytes) / (1 << 20) + 32;
}
BENCHMARK(BM_InstallPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--install-once") {
    QCoreApplication app(argc, argv);
    const bool ok = InstallOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::ofstream(argv[4]) << PeakRssKb() << "\n";
    return ok ? 0 : 1;
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
