#include <foundation/ThreadInstanceRegistry.h>

#include "seal/stamp/StampDocument.h"

namespace {

// One slot per thread, like the adapter it points at.
struct StampDocumentSlot {
  ISealStampDocument* document = nullptr;
};

}  // namespace

ISealStampDocument* GetThreadStampDocument() { return GetThreadInstanceOf<StampDocumentSlot>().document; }

void BindThreadStampDocument(ISealStampDocument* document) {
  GetThreadInstanceOf<StampDocumentSlot>().document = document;
}
