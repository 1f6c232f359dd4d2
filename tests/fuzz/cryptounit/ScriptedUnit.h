// The unit's state as MovraCryptoUnit_Init leaves it, bound to the HTTP
// client library (scripted through its test controls), with the
// configuration values a target fills in. Made once per process.
#pragma once

#include <cstring>
#include <memory>

#include "UnitState.h"

namespace cryptofuzz {

template <typename Fill>
void PrepareScriptedUnit(Fill fill) {
  static const bool ready = [&] {
    auto& state = cryptounit::State();
    state.config = std::make_unique<cryptounit::CryptoUnitConfig>();
    std::memset(state.config.get(), 0, sizeof(cryptounit::CryptoUnitConfig));
    fill(*state.config);
    state.httpBound = cryptounit::BindHttpClient(HTTP_CLIENT_LIBRARY, state.http);
    return state.httpBound;
  }();
  if (!ready) __builtin_trap();
}

}  // namespace cryptofuzz
