/*
 * Supplies a millisecond count that is either the live monotonic clock or a value a test has
 * frozen. Readers take no lock: they check the held flag first and read the held value only when
 * it is set. Writers take the mutex, store the value before the flag, and wake all queues once the
 * mutex is released.
 */
#include "tick_count.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include "thread_queue.h"
#include "winsim/testing.h"

namespace winsim::detail {

namespace {

std::uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole milliseconds, the rest cut off: 2 s and 345,678,901 ns give 2345.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

std::mutex g_mutex;
std::atomic<bool> g_held{false};
std::atomic<std::uint64_t> g_heldValue{0};

}  // namespace

std::uint64_t TickCountNow() {
  return g_held.load(std::memory_order_acquire) ? g_heldValue.load(std::memory_order_acquire) : MonotonicMilliseconds();
}

}  // namespace winsim::detail

namespace winsim::testing {

void SetTickCount(std::uint64_t milliseconds) {
  {
    std::lock_guard lock(winsim::detail::g_mutex);
    winsim::detail::g_heldValue.store(milliseconds, std::memory_order_release);
    winsim::detail::g_held.store(true, std::memory_order_release);
  }
  winsim::detail::WakeAllQueues();
}

void AdvanceTickCount(std::uint64_t milliseconds) {
  {
    std::lock_guard lock(winsim::detail::g_mutex);
    // The base is read under the mutex so that two advances add up; TickCountNow takes no lock, so
    // this cannot deadlock. With the clock at 5000, advancing by 250 freezes the count at 5250.
    const auto base = winsim::detail::TickCountNow();
    winsim::detail::g_heldValue.store(base + milliseconds, std::memory_order_release);
    winsim::detail::g_held.store(true, std::memory_order_release);
  }
  winsim::detail::WakeAllQueues();
}

void UseRealTickCount() {
  std::lock_guard lock(winsim::detail::g_mutex);
  winsim::detail::g_held.store(false, std::memory_order_release);
}

}  // namespace winsim::testing
