// What the stamping benchmarks share: a fresh simulated machine for the run,
// Word in this process with the add-in's adapter bound for the seal
// operations, the dialog library answering from its answers file and
// signing through Tellwire against a local seal server, documents of a
// given page count, and the two measures of a run (time by Google Benchmark,
// memory here).
#pragma once

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace winsim::office {
class Host;
}
namespace sealserver {
class SealServer;
}

namespace stamp_bench {

// pages-<n>.docx in the run's folder (bench/common/PagedDocuments.h).
std::filesystem::path DocumentOfPages(int pages);

// One per run: the host, the server and the dialog library.
class StampSession {
 public:
  static StampSession& Get();
  ~StampSession();

  // Opens the document and binds the seal operations to it.
  bool Open(const std::filesystem::path& document);
  // Closes it without saving and forgets the operation's state.
  void Close();
  // The dialog's cross-page options (empty for a single seal).
  void SetPagingOptions(const Json::Value& options);
  // Starts a seal operation of the mode and clicks on page 1: true when a
  // seal record shape went in.
  bool Stamp(std::int32_t mode);
  // The shapes of the open document.
  long ShapeCount();

 private:
  StampSession();
  void Click(int x, int y);

  std::unique_ptr<sealserver::SealServer> server_;
  std::unique_ptr<winsim::office::Host> host_;
  Json::Value answers_;
  unsigned long long gdiplusToken_ = 0;
};

// Memory of one measured step: the resident-set high-water mark above the
// resident set before it, and the most heap (operator new) held above the
// start, in bytes; the largest over the runs reaches the counters.
class MemoryWatch {
 public:
  void Begin();
  void End();
  void Report(benchmark::State& state) const;

 private:
  long long rssBaseKiB_ = 0;
  long long rssPeakKiB_ = 0;
  long long heapPeak_ = 0;
};

// Each run opens the document (untimed), stamps a seal of the mode by a
// click (timed, its memory watched) and closes the document again; the
// counters get the memory, the shapes the stamp left (the document's own
// shapes, the pictures and the record) and the host member calls the stamp
// made: a flow that costs the same per page makes the same calls per page.
void MeasureStamps(benchmark::State& state, const std::filesystem::path& document, std::int32_t mode);

// The program's main: a fresh simulated machine, the benchmarks, the
// machine removed; the process then ends without tearing the host down.
int RunBenchmarks(int argc, char** argv);

}  // namespace stamp_bench
