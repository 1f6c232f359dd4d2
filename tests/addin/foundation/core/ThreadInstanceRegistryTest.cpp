// The per-thread registry under the load the device threads put on it: many
// threads making their first lookup while others keep reading.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "foundation/ThreadInstanceRegistry.h"

namespace {

struct PerThread {
  std::thread::id maker = std::this_thread::get_id();
};

TEST(ThreadInstanceRegistry, FirstLookupsWhileOthersReadGiveEachThreadItsOwnObject) {
  constexpr int kThreads = 32;
  constexpr int kReads = 2000;
  ThreadInstanceRegistry<PerThread> registry;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<const PerThread*> objects(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Half the threads already have their object and read from the start;
      // the other half make theirs while those reads go on.
      const bool early = i % 2 == 0;
      if (early) registry.Get();
      ++ready;
      while (!go.load()) std::this_thread::yield();
      const PerThread& mine = registry.Get();
      objects[i] = &mine;
      for (int read = 0; read < kReads; ++read) {
        const PerThread& again = registry.Get();
        if (&again != &mine || again.maker != std::this_thread::get_id()) ++wrong;
      }
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  go = true;
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(wrong.load(), 0);
  const std::set<const PerThread*> distinct(objects.begin(), objects.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
  EXPECT_EQ(distinct.count(nullptr), 0u);
}

}  // namespace
