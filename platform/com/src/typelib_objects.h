// ITypeLib and ITypeInfo over a library read from our file.
#pragma once

#include <memory>
#include <string>

#include "oaidl.h"
#include "winsim/com/typelib_model.h"

namespace winsim::com::detail {

ITypeLib* MakeTypeLib(std::shared_ptr<const typelib::Library> library);
// The model behind one of our ITypeLib objects (null for any other).
std::shared_ptr<const typelib::Library> ModelOf(ITypeLib* library);

}  // namespace winsim::com::detail
