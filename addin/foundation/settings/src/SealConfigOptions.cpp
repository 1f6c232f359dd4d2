#include <cmath>
#include <limits>

#include "common/records/DialogOptionValues.h"
#include "foundation/settings/SealConfig.h"

namespace {

bool Given(std::int32_t option) { return option != DialogOptionValues::kNotGiven; }

// The first page's share of the seal in percent, truncated toward zero; false for a value
// no int32 can hold.
bool TruncatedPercentage(double value, std::int32_t& result) {
  if (!std::isfinite(value)) return false;
  const double truncated = std::trunc(value);
  if (truncated < std::numeric_limits<std::int32_t>::min() || truncated > std::numeric_limits<std::int32_t>::max())
    return false;
  result = static_cast<std::int32_t>(truncated);
  return true;
}

}  // namespace

bool CSealConfig::ApplySettingsDialogOptions(const DialogOptionValues& options) {
  if (options.AtomizePower <= DialogOptionValues::kNotGiven) return false;  // cancelled: no change, no file
  TakeAtomizePower(options.AtomizePower, "the settings dialog");
  InFrontOfText = options.InFrontOfText != 0 ? 1 : 0;
  IsAcceptRevisions = options.IsAcceptRevisions != 0 ? 1 : 0;
  SaveSealConfig();
  return true;
}

bool CSealConfig::ApplyPagingSealOptions(const DialogOptionValues& options) {
  if (options.IsSplitHalf <= DialogOptionValues::kNotGiven && options.PagingConfirm == 0) return false;
  // -10 is the record's "no value": such an option keeps the current setting
  // instead of switching a cut on (or storing -10 as one).
  if (Given(options.IsSplitHalf)) IsSplitHalf = options.IsSplitHalf != 0 ? 1 : 0;
  if (Given(options.IsSingleSide)) IsSingleSide = options.IsSingleSide != 0 ? 1 : 0;
  if (Given(options.IsOnePageChildFirst)) {
    IsOnePageChildFirst = options.IsOnePageChildFirst;
    // The first page's share belongs to that option: without it the
    // record's FirstValue is only its initial 0.0, not a choice.
    std::int32_t firstValue = 0;
    if (TruncatedPercentage(options.FirstValue, firstValue)) FirstValue = firstValue;
  }
  return true;
}
