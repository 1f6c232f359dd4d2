// The options record that the settings dialog and the cross-page seal choice
// write. -10 in an int32 field stands for "the dialog gave no value": callers
// keep their own setting for such a field.
#pragma once

#include <cstdint>

struct DialogOptionValues {
  static constexpr std::int32_t kNotGiven = -10;

  std::int32_t AtomizePower = kNotGiven;
  std::int32_t InFrontOfText = kNotGiven;
  std::int32_t IsAcceptRevisions = kNotGiven;
  std::int32_t IsSplitHalf = kNotGiven;
  std::int32_t PagingConfirm = kNotGiven;
  std::int32_t IsOnePageChildFirst = kNotGiven;
  double FirstValue = 0.0;
  std::int32_t IsSingleSide = kNotGiven;
};
