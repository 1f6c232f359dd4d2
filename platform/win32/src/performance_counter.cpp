#include "performance_counter.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include "win32/kernel.h"
#include "winsim/testing.h"

namespace winsim::detail {

namespace {

std::int64_t MonotonicCounts() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * testing::kPerformanceFrequency + now.tv_nsec / 100;
}

std::mutex g_mutex;  // orders set and advance; reads go through the atomics
std::atomic<bool> g_held{false};
std::atomic<std::int64_t> g_heldValue{0};

}  // namespace

std::int64_t PerformanceCounterNow() {
  return g_held.load(std::memory_order_acquire) ? g_heldValue.load(std::memory_order_acquire) : MonotonicCounts();
}

void SetPerformanceCounter(std::int64_t counts) {
  std::lock_guard lock(g_mutex);
  g_heldValue.store(counts, std::memory_order_release);
  g_held.store(true, std::memory_order_release);
}

void AdvancePerformanceCounter(std::int64_t counts) {
  std::lock_guard lock(g_mutex);
  const std::int64_t base = g_held.load() ? g_heldValue.load() : MonotonicCounts();
  g_heldValue.store(base + counts, std::memory_order_release);
  g_held.store(true, std::memory_order_release);
}

void UseRealPerformanceCounter() {
  std::lock_guard lock(g_mutex);
  g_held.store(false, std::memory_order_release);
}

}  // namespace winsim::detail

extern "C" BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  count->QuadPart = winsim::detail::PerformanceCounterNow();
  return TRUE;
}

extern "C" BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = winsim::testing::kPerformanceFrequency;
  return TRUE;
}
