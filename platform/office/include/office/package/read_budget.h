// What reading a package costs the machine: the compressed entries kept,
// the XML inflated and the trees parsed from it, and the model the readers
// build, counted as they are made. A document is refused once the count
// passes a bound far above any real document, so a small hostile file
// cannot cost gigabytes, whatever its compression ratio.
#pragma once

#include <cstdint>
#include <string_view>

#include "office/package/file_error.h"

namespace winsim::office::package {

// The refusal of a package whose reading passed the budget: the whole
// document is refused, never a part of it dropped and the rest kept.
class BudgetExceeded : public FileError {
 public:
  using FileError::FileError;
};

class ReadBudget {
 public:
  // A real 2,000-page contract costs some 150 MiB once read, a 200,000-cell
  // form about 100 MiB; the bound stays several times above both.
  static constexpr std::uint64_t kLimit = std::uint64_t{1} << 30;

  // What one parsed XML element, attribute and one node of the readers'
  // maps cost beside the bytes they hold (pugixml's nodes on a 64-bit
  // machine; a map node with its allocation header).
  static constexpr std::uint64_t kXmlNodeBytes = 64;
  static constexpr std::uint64_t kXmlAttributeBytes = 40;
  static constexpr std::uint64_t kMapEntryBytes = 48;

  ReadBudget() = default;
  explicit ReadBudget(std::uint64_t limit) : limit_(limit) {}

  // Counts bytes more; false (and nothing counted) when they would pass
  // the bound. Once reading is over, nothing is counted and each charge is
  // judged on its own.
  bool Take(std::uint64_t bytes);
  // Ends the reading: what the model built is settled.
  void FinishReading() { reading_ = false; spent_ = 0; }

  bool Reading() const { return reading_; }
  std::uint64_t Spent() const { return spent_; }
  std::uint64_t Limit() const { return limit_; }
  std::uint64_t Remaining() const { return limit_ - spent_; }
  // The share of the usual bound this budget allows: the bounds of the
  // work a reading does (WorkMeter) follow it.
  double WorkScale() const { return static_cast<double>(limit_) / static_cast<double>(kLimit); }

  // What XML text will cost once parsed, counted from its markup as it
  // streams in: an element for every "<" not closing one, a text node for
  // every ">" not followed by markup, an attribute for every "=", and the
  // bytes themselves, which the parsed tree keeps.
  class XmlCost {
   public:
    std::uint64_t Of(std::string_view chunk);

   private:
    char last_ = '\0';
  };

 private:
  std::uint64_t limit_ = kLimit;
  std::uint64_t spent_ = 0;
  bool reading_ = true;
};

}  // namespace winsim::office::package
