// The one instantiation of fmt's formatting for char (see vformat_extern.h).
#include "vformat_extern.h"

#ifdef WINSIM_FMT_VFORMAT_EXTERN
FMT_BEGIN_NAMESPACE
namespace detail {
template void vformat_to<char>(buffer<char>&, string_view, basic_format_args<buffer_context<char>>,
                               locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
