// Checks of numbers a record brings from a document before anything uses
// them: a value out of range is reset to its default and marks the record
// damaged.
#pragma once

#include <cmath>
#include <cstdint>

#include "seal/record/SealInfo.h"

namespace seal_record {

// Sizes of pictures and shapes: 0 to kMaxSealExtent.
inline void CheckExtent(std::int32_t& extent, std::uint32_t& faults) {
  if (extent < 0 || extent > kMaxSealExtent) {
    extent = 0;
    faults |= kSealInfoFaultOutOfRange;
  }
}

inline void CheckExtent(double& extent, std::uint32_t& faults) {
  if (!(extent >= 0.0 && extent <= kMaxSealExtent)) {
    extent = 0.0;
    faults |= kSealInfoFaultOutOfRange;
  }
}

// The fading strength: finite and not negative.
inline void CheckStrength(float& strength, std::uint32_t& faults) {
  if (!(std::isfinite(strength) && strength >= 0.0f)) {
    strength = 0.0f;
    faults |= kSealInfoFaultOutOfRange;
  }
}

}  // namespace seal_record
