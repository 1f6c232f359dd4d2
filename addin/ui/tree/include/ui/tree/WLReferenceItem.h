// A reference-counted object. A new item holds no counted reference: whoever
// adopts it (a parent node) retains it, and the last Release deletes it.
#pragma once

#include <cstdint>

class CWLReferenceItem {
 public:
  CWLReferenceItem() = default;
  CWLReferenceItem(const CWLReferenceItem&) = delete;
  CWLReferenceItem& operator=(const CWLReferenceItem&) = delete;
  virtual ~CWLReferenceItem() = default;

  virtual void Retain() { ++retainCount; }
  // Deletes the item when the count drops to 0 or below, so an item that was
  // never adopted dies on its first Release.
  virtual void Release() {
    if (--retainCount <= 0) delete this;
  }

  std::int32_t GetRetainCount() const { return retainCount; }

 private:
  std::int32_t retainCount = 0;
};
