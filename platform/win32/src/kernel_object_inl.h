/*
 * Looks up a handle as a given type: the kind is compared at run time and the cast is then
 * unchecked, so T must be the class that reports that kind.
 */
#pragma once

#include "log.h"
#include "win32/kernel.h"

namespace winsim::detail {

template <class T>
std::shared_ptr<T> FindObject(HANDLE handle, ObjectKind kind, const char* caller) {
  std::shared_ptr<KernelObject> object = HandleTable::Instance().Find(handle);
  if (object == nullptr || object->Kind() != kind) {
    Log().warn("{}: handle {} is not a valid {} handle", caller, static_cast<const void*>(handle), KindName(kind));
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

}  // namespace winsim::detail
