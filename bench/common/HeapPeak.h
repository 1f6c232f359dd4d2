// Heap bytes the calling thread holds during a measured step, counted
// through the global allocation functions (every module's C++ allocations
// go through them; C libraries' malloc does not). Include it in exactly one
// source file of a benchmark program: it replaces operator new and delete.
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace heap {
inline thread_local bool tracking = false;
inline thread_local long long current = 0;
inline thread_local long long peak = 0;
inline thread_local long long low = 0;  // blocks of earlier steps freed during this one

inline void Start() {
  current = peak = low = 0;
  tracking = true;
}
// The most the step held above its lowest point.
inline long long Stop() {
  tracking = false;
  return peak - low;
}
}  // namespace heap

void* operator new(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  if (heap::tracking) {
    heap::current += static_cast<long long>(malloc_usable_size(block));
    if (heap::current > heap::peak) heap::peak = heap::current;
  }
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  if (heap::tracking) {
    heap::current -= static_cast<long long>(malloc_usable_size(block));
    if (heap::current < heap::low) heap::low = heap::current;
  }
  std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }
