// The SM2 recommended curve sm2p256v1 (GM/T 0003.5) by its published
// parameters, for the Z value and the software signature check.
#pragma once

#include <openssl/ec.h>

#include <array>
#include <cstdint>

namespace cryptounit::sm2p256v1 {

extern const std::array<std::uint8_t, 32> kP;
extern const std::array<std::uint8_t, 32> kA;
extern const std::array<std::uint8_t, 32> kB;
extern const std::array<std::uint8_t, 32> kXG;
extern const std::array<std::uint8_t, 32> kYG;
extern const std::array<std::uint8_t, 32> kN;

// The group built from those parameters, made once and shared read-only;
// null if it cannot be built.
const EC_GROUP* Group();

}  // namespace cryptounit::sm2p256v1
