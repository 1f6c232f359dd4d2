#pragma once

#include <memory>

#include "kernel_object.h"

namespace winsim::detail {

// The calling thread as a kernel object (what GetCurrentThread's pseudo
// handle stands for); signalled when the thread ends.
std::shared_ptr<KernelObject> CurrentThreadObject();

}  // namespace winsim::detail
