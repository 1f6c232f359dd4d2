#include <foundation/ThreadInstanceRegistry.h>

#include "seal/adapter/SealDocumentAdapter.h"

namespace {

// One slot per thread, like the adapter it points at.
struct AdapterSlot {
  ISealDocumentAdapter* adapter = nullptr;
};

}  // namespace

ISealDocumentAdapter* GetThreadSealDocumentAdapter() { return GetThreadInstanceOf<AdapterSlot>().adapter; }

void BindThreadSealDocumentAdapter(ISealDocumentAdapter* adapter) {
  GetThreadInstanceOf<AdapterSlot>().adapter = adapter;
}
