// What every exported operation shares: no exception crosses the module's
// boundary, and a reply of an unexpected shape ends the operation with -1
// before anything of the caller's has been written.
#pragma once

#include <new>

#include "ReplyReader.h"

namespace tellwire {

inline constexpr int kServerSuccess = 10000;
inline constexpr int kFailed = -1;

template <typename Body>
int RunOperation(Body&& body) noexcept {
  try {
    return body();
  } catch (const ReplyShapeError&) {
    return kFailed;
  } catch (const std::exception&) {
    return kFailed;
  }
}

}  // namespace tellwire
