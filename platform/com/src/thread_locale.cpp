// The thread locale. Our conversions ignore it; it is kept because the
// add-in switches it around registration and tests check it is restored.
#include <mutex>
#include <vector>

#include "oleauto.h"
#include "winsim/com_testing.h"

namespace {

constexpr LCID kChinesePrc = 2052;

thread_local LCID t_locale = kChinesePrc;
std::mutex g_mutex;
std::vector<LCID> g_calls;

}  // namespace

extern "C" LCID GetThreadLocale() { return t_locale; }

extern "C" BOOL SetThreadLocale(LCID locale) {
  {
    std::lock_guard lock(g_mutex);
    g_calls.push_back(locale);
  }
  t_locale = (locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT) ? kChinesePrc : locale;
  return TRUE;
}

namespace winsim::com::testing {

std::vector<LCID> ThreadLocaleCalls() {
  std::lock_guard lock(g_mutex);
  return g_calls;
}

void ClearThreadLocaleCalls() {
  std::lock_guard lock(g_mutex);
  g_calls.clear();
}

}  // namespace winsim::com::testing
