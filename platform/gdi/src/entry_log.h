// The test controls' side of the entries whose failures callers handle: each
// runs its body through LoggedEntry, which answers a planned fault and logs
// the call. Only the caller's own call counts: an entry that calls another
// inside (CImage::Load makes a DIB section, a path's Load reads a stream)
// does so unseen, as it would inside the system's libraries.
#pragma once

#include <optional>
#include <string>

#include "win32/kernel.h"
#include "winsim/gdi_testing.h"
#include "winsim/test_controls.h"

namespace winsim::gdi {

namespace detail {
std::optional<long> PlannedFault(const char* function);
void Record(testing::Call call);
}  // namespace detail

using EntryDepth = winsim::EntryDepth<struct GdiEntries>;

// `failWith(code)` is what the entry answers for a planned fault;
// `succeeded(result)` tells the log whether the body's answer was a success.
template <typename Body, typename FailWith, typename Succeeded>
auto LoggedEntry(const char* function, Body body, FailWith failWith, Succeeded succeeded) -> decltype(body()) {
  const EntryDepth depth;
  if (!depth.Outermost()) return body();
  if (const auto code = detail::PlannedFault(function)) {
    detail::Record({function, false});
    return failWith(*code);
  }
  auto result = body();
  detail::Record({function, succeeded(result)});
  return result;
}

// A GDI entry answering a handle: null with the code as last error.
template <typename Body>
auto LoggedHandleEntry(const char* function, Body body) -> decltype(body()) {
  using Handle = decltype(body());
  return LoggedEntry(
      function, body,
      [](long code) -> Handle {
        SetLastError(static_cast<DWORD>(code));
        return nullptr;
      },
      [](Handle handle) { return handle != nullptr; });
}

}  // namespace winsim::gdi
