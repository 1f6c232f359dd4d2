// The unit's own heap: every buffer handed to a caller comes from here and
// goes back through MovraCryptoUnit_free_mem, which wipes it first, since
// some of them carry private key texts.
#pragma once

#include <cstddef>
#include <string_view>

namespace cryptounit {

// A zero-filled buffer of `size` bytes, or null.
void* HeapAllocate(std::size_t size);
// `text` and a terminating NUL, plus `extraZeros` more zero bytes.
char* HeapCopyText(std::string_view text, std::size_t extraZeros = 0);
// Overwrites a buffer of the heap with zeros, all of it; false for null or a
// buffer the heap did not hand out.
bool HeapWipe(void* buffer);
// Wipes and releases; null and buffers the heap did not hand out are refused
// (the latter with a log line).
void HeapRelease(void* buffer);

}  // namespace cryptounit
