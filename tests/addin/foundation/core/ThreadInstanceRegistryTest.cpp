// The per-thread registry under the load the device threads put on it: many
// threads making their first lookup while others keep reading.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/ThreadInstanceRegistry.h"

namespace {

struct PerThread {
  std::thread::id maker = std::this_thread::get_id();
};

TEST(ThreadInstanceRegistry, FirstLookupsWhileOthersReadGiveEachThreadItsOwnObject) {
  // Many registries, so the threads' first lookups (inserts) meet each
  // other and the reads of the registries every thread already knows.
  constexpr int kThreads = 32;
  constexpr int kRegistries = 300;
  std::vector<std::unique_ptr<ThreadInstanceRegistry<PerThread>>> registries;
  for (int r = 0; r < kRegistries; ++r) registries.push_back(std::make_unique<ThreadInstanceRegistry<PerThread>>());
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::vector<const PerThread*>> objects(kThreads, std::vector<const PerThread*>(kRegistries));
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      for (int r = 0; r < kRegistries; ++r) {
        const PerThread& made = registries[r]->Get();
        objects[i][r] = &made;
        // Read back every registry this thread knows while others insert.
        for (int known = 0; known <= r; ++known) {
          const PerThread& again = registries[known]->Get();
          if (&again != objects[i][known] || again.maker != std::this_thread::get_id()) ++wrong;
        }
      }
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  go = true;
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(wrong.load(), 0);
  for (int r = 0; r < kRegistries; ++r) {
    for (int i = 0; i < kThreads; ++i) {
      for (int j = i + 1; j < kThreads; ++j) ASSERT_NE(objects[i][r], objects[j][r]) << "registry " << r;
    }
  }
}

}  // namespace
