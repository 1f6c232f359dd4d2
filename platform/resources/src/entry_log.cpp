#include "entry_log.h"

#include "log.h"
#include "win32/resources.h"
#include "winsim/test_controls.h"

namespace winsim::resources {

std::optional<DWORD> detail::PlannedFault(const char* function) {
  const auto code = StandInRecorder<testing::Call, DWORD>().Fault(function);
  if (code) Log().warn("{} fails with {} (test fault)", function, *code);
  return code;
}

void detail::Record(testing::Call call) { StandInRecorder<testing::Call, DWORD>().Record(std::move(call)); }

std::u16string NameText(LPCWSTR name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) {
    // Appended, not literal + temporary: GCC 12 warns falsely (-Wrestrict) there.
    const std::string digits = std::string("#").append(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
    return std::u16string(digits.begin(), digits.end());
  }
  return std::u16string(name);
}

WINSIM_DEFINE_TEST_CONTROLS(DWORD)

}  // namespace winsim::resources
