// Included ahead of every C++ file of a target that links fmt (Dependencies.cmake
// adds it with -include, with fmt 9 built as a shared library, which defines
// FMT_SHARED). fmt 9 leaves detail::vformat_to<char> - the formatting of every
// argument type, floating point included - to be instantiated and optimised
// again in each file that formats or logs, which was most of what compiling
// such a file cost. Here it is instantiated once, in vformat_instance.cpp,
// which fmt::fmt brings to every target that links it (Dependencies.cmake).
// libfmt's own copy cannot stand in: clang and GCC mangle its name apart.
// fmt 10 declares the instantiation itself, so this stands down there.
#pragma once

#if defined(__cplusplus) && defined(FMT_SHARED)
#include <fmt/format.h>
#if FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
#define WINSIM_FMT_VFORMAT_EXTERN 1
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char>&, string_view,
                                      basic_format_args<buffer_context<char>>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
#endif
