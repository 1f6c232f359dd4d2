// What reading, laying out and drawing a document costs the processor,
// counted in the steps that cost it: namespace and attribute look-ups,
// characters shaped, lines broken, pixels decoded and drawn, paragraphs and
// cells built. Bytes alone do not bound that work: a few kilobytes can ask
// for billions of look-ups or pixels. Each kind has a bound far above what a
// real document needs; a document passing one is refused at once, naming
// what it costs, never after running for minutes. No bound is set by time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "office/package/read_budget.h"

namespace winsim::office::package {

enum class Work : std::size_t {
  Lookups,           // attributes compared while resolving a namespace or an attribute
  CharactersShaped,  // characters handed to the shaper
  LinesBroken,       // lines a paragraph was broken into
  PicturesDecoded,   // picture parts decoded
  PixelsDecoded,     // pixels of the pictures decoded
  PixelsDrawn,       // pixels painted onto a page
  ParagraphsBuilt,   // paragraphs the readers made
  CellsBuilt,        // table cells the readers made
  Steps,             // anything else a pass walks: runs written on save, lines placed on pages
  kCount,
};

// The refusal of a document whose work passed a bound: like the byte
// budget's, the whole open (or drawing) fails, nothing is half done.
class WorkExceeded : public BudgetExceeded {
 public:
  using BudgetExceeded::BudgetExceeded;
};

class WorkMeter {
 public:
  // A real 2,000-page contract needs some 10 million characters shaped,
  // 100 million look-ups and 30,000 paragraphs; each bound stays many times
  // above such a document and below what a processor does in some ten
  // seconds. Paragraphs and cells are also bounded by what they cost once
  // laid out (some 500 bytes an empty paragraph, 700 a cell, with its
  // parsed element): every document accepted stays under 1 GiB.
  static constexpr std::array<std::uint64_t, static_cast<std::size_t>(Work::kCount)> kLimits = {
      2'000'000'000,  // look-ups
      40'000'000,     // characters shaped
      4'000'000,      // lines broken
      100'000,        // pictures decoded
      1'000'000'000,  // pixels decoded
      2'000'000'000,  // pixels drawn
      1'500'000,      // paragraphs built
      1'000'000,      // cells built
      400'000'000,    // steps
  };

  // doing: what the work is for, as errors name it ("opening x.docx");
  // scale: the bounds' share (a reading budget below the usual one lowers
  // them alike).
  explicit WorkMeter(std::string doing, double scale = 1);
  // Installs itself as the current meter of this thread while it lives.
  ~WorkMeter();
  WorkMeter(const WorkMeter&) = delete;
  WorkMeter& operator=(const WorkMeter&) = delete;

  // Counts units more; throws WorkExceeded (logged) once a bound is passed.
  void Take(Work kind, std::uint64_t units);
  std::uint64_t Spent(Work kind) const { return spent_[static_cast<std::size_t>(kind)]; }

  // The innermost meter of this thread; null when no work is metered.
  static WorkMeter* Current();

 private:
  std::string doing_;
  double scale_ = 1;
  std::array<std::uint64_t, static_cast<std::size_t>(Work::kCount)> spent_{};
  WorkMeter* outer_ = nullptr;
};

// Counts work on this thread's current meter (when there is one) and in
// the thread's running total.
void CountWork(Work kind, std::uint64_t units = 1);
// The running total of a kind on this thread: what tests read to see that
// a path does work in proportion to its input.
std::uint64_t WorkDone(Work kind);
// The name errors give a kind ("characters shaped").
std::string_view WorkName(Work kind);

}  // namespace winsim::office::package
