// The test controls' side of the loading entries: each runs its body through
// LoggedEntry, which answers a planned fault and logs the call. Only the
// caller's own call counts: an entry that calls another inside (LoadMenuW
// finds its resource, LoadBitmapW loads an image) does so unseen.
#pragma once

#include <optional>
#include <string>

#include "win32/kernel.h"
#include "winsim/resources_testing.h"
#include "winsim/test_controls.h"

namespace winsim::resources {

namespace detail {
std::optional<DWORD> PlannedFault(const char* function);
void Record(testing::Call call);
}  // namespace detail

// "#<id>" for an integer resource name, else the name's text.
std::u16string NameText(LPCWSTR name);

using EntryDepth = winsim::EntryDepth<struct ResourceEntries>;

template <typename Body>
auto LoggedEntry(const char* function, LPCWSTR name, Body body) -> decltype(body()) {
  using Result = decltype(body());
  const EntryDepth depth;
  if (!depth.Outermost()) return body();
  if (const auto code = detail::PlannedFault(function)) {
    SetLastError(*code);
    detail::Record({function, NameText(name), false});
    return Result{};
  }
  const Result result = body();
  detail::Record({function, NameText(name), result != Result{}});
  return result;
}

}  // namespace winsim::resources
