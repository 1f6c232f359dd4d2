// The one boundary guard of our COM methods: whatever the body throws
// becomes the HRESULT a caller sees, with the thread's error info set, as
// Tellwire's RunOperation turns everything inside into one result.
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "comdef.h"

namespace winsim::com {

// Sets the thread's error info (source, description, interface) and answers
// hr, for a method's failing return: `return ReportError(hr, u"Word", u"...")`.
HRESULT ReportError(HRESULT hr, std::u16string_view source, std::u16string_view description,
                    REFIID riid = GUID_NULL) noexcept;

namespace detail {
HRESULT FromComError(const _com_error& error) noexcept;
HRESULT FromException(std::u16string_view source, const std::exception& error) noexcept;
HRESULT FromUnknownException(std::u16string_view source) noexcept;
}  // namespace detail

// Runs body (answering an HRESULT). A thrown _com_error gives its HRESULT,
// with its error info made the thread's; bad_alloc gives E_OUTOFMEMORY;
// any other exception E_FAIL with its text as the description and a log
// line. Nothing leaves a COM method by exception.
template <class Body>
HRESULT Guard(std::u16string_view source, Body&& body) noexcept {
  try {
    return body();
  } catch (const _com_error& error) {
    return detail::FromComError(error);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    return detail::FromException(source, error);
  } catch (...) {
    return detail::FromUnknownException(source);
  }
}

}  // namespace winsim::com
