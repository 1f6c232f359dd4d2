// The one door every member of the host object models goes through: the
// call is written to the call log with its arguments as text, a planned
// test fault answers first, and whatever the body throws becomes the
// member's HRESULT with the thread's error info naming the host, as the
// real hosts report it.
//
//   HRESULT Document::get_Name(BSTR* name) {
//     return Member("Word.Document.Name", {}, [&] { ...; return S_OK; });
//   }
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "oaidl.h"
#include "office/host/host_kind.h"

namespace winsim::office {

// Thrown inside a member's body: the member answers hr, and the thread's
// error info carries the host's name and the description.
struct HostError {
  HRESULT hr;
  std::u16string description;
};

[[noreturn]] void Raise(HRESULT hr, std::u16string description);

// The host kind whose name error info carries; set once by the host.
void SetErrorSource(HostKind kind);

// An argument as the call log shows it: numbers and texts as typed, an
// omitted optional as "missing", objects as "object".
std::string ArgumentText(const VARIANT& value);
std::string ArgumentText(std::u16string_view text);
std::string ArgumentText(double value);
std::string ArgumentText(long value);

// member: "Word.Document.Close", or "Word.Document.Saved=" for a put.
HRESULT Member(std::string_view member, std::initializer_list<std::string> arguments,
               const std::function<HRESULT()>& body) noexcept;

}  // namespace winsim::office
