/*
 * Keeps the handle in a heap cell whose shared_ptr deleter closes it.
 */
#include "common/rudezed/HandleWarper.h"

namespace {

struct CloseOwnedHandle {
  void operator()(HANDLE* handle) const {
    if (*handle != nullptr && *handle != INVALID_HANDLE_VALUE) CloseHandle(*handle);
    // The cell is freed even without a closable handle.
    delete handle;
  }
};

}  // namespace

HandleWarper::HandleWarper(HANDLE handle) : handle_(new HANDLE(handle), CloseOwnedHandle{}) {}
