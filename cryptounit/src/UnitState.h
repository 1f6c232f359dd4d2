// The unit's process-wide state, written by MovraCryptoUnit_Init and read by
// the operations (callers keep Init and Clean apart from other calls).
#pragma once

#include <memory>

#include "CryptoUnitConfig.h"
#include "HttpClientBinding.h"

namespace cryptounit {

struct UnitState {
  std::unique_ptr<CryptoUnitConfig> config;
  HttpEntries http;
  bool httpBound = false;
  void* device = nullptr;  // the card's device handle, kept for the process's life
};

UnitState& State();

// The configuration and bound HTTP library, or null before a successful read
// and bind (the network operations then fail instead of crashing).
const CryptoUnitConfig* ConfigOrNull();
const HttpEntries* HttpOrNull();

}  // namespace cryptounit
