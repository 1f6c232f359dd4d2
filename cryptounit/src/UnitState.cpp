/*
 * Holds the one state object, built on first use; the getters answer null until filled.
 */
#include "UnitState.h"

namespace cryptounit {

UnitState& State() {
  static UnitState state;
  return state;
}

const CryptoUnitConfig* ConfigOrNull() { return State().config.get(); }

const HttpEntries* HttpOrNull() { return State().httpBound ? &State().http : nullptr; }

}  // namespace cryptounit
