/*
 * Keeps a copy of the bridge and raises the flag after it, so Gdi answers null until then.
 */
#include "winsim/internal/gdi_bridge.h"

#include <atomic>

namespace winsim::internal {
namespace {
GdiBridge g_bridge{};
std::atomic<bool> g_set{false};
}  // namespace

void SetGdiBridge(const GdiBridge& bridge) {
  g_bridge = bridge;
  g_set.store(true);
}

const GdiBridge* Gdi() { return g_set.load() ? &g_bridge : nullptr; }

}  // namespace winsim::internal
