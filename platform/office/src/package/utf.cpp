#include <glib.h>

#include "utf.h"

namespace winsim::office::detail {

std::u16string Utf16(std::string_view utf8) {
  glong written = 0;
  gunichar2* out = g_utf8_to_utf16(utf8.data(), static_cast<glong>(utf8.size()), nullptr, &written, nullptr);
  if (out == nullptr) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(written));
  g_free(out);
  return text;
}

std::string Utf8(std::u16string_view utf16) {
  glong written = 0;
  gchar* out = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(utf16.data()), static_cast<glong>(utf16.size()),
                               nullptr, &written, nullptr);
  if (out == nullptr) return {};
  std::string text(out, static_cast<std::size_t>(written));
  g_free(out);
  return text;
}

}  // namespace winsim::office::detail
