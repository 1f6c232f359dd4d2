// Activation's failures, each where Windows reports it.
#include <thread>

#include "com_test_support.h"
#include "win32/registry.h"
#include "winsim/machine.h"

namespace {

// The three ids differ only in their last byte. This one is not passed to Register, and its text
// form is what the second test parses.
constexpr CLSID kUnregistered{0x0BADC0DE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr CLSID kMissingFile{0x0BADC0DE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
constexpr CLSID kNoEntry{0x0BADC0DE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};

// Writes the in-process server path of a class as COM expects it, in the default value of its
// InprocServer32 key. A failed assertion leaves only this helper, not the test that called it.
void Register(const CLSID& clsid, const std::u16string& path) {
  // A GUID in braces takes 38 characters and the terminator one more.
  char16_t text[40];
  StringFromGUID2(clsid, text, 40);
  const std::u16string key = u"CLSID\\" + std::u16string(text) + u"\\InprocServer32";
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
  // The null name selects the default value. The size is in bytes and includes the terminator, two
  // bytes for each UTF-16 unit.
  RegSetValueExW(made, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), static_cast<DWORD>((path.size() + 1) * 2));
  RegCloseKey(made);
}

class ActivationTest : public comtest::ComTest {};

TEST_F(ActivationTest, EachFailureHasItsOwnHresult) {
  Register(kMissingFile, u"C:\\nowhere\\gone.dll");
  Register(kNoEntry, winsim::FromHostPath(NOT_A_SERVER_MODULE));
  // kNoEntry appears twice: its registered path counts for an in-process request, while the same
  // class asked for as a local server is reported as not registered.
  struct {
    const char* rule;
    CLSID clsid;
    DWORD context;
    HRESULT hr;
  } cases[] = {
      {"not registered", kUnregistered, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"file missing", kMissingFile, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"no DllGetClassObject", kNoEntry, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
      {"local servers are not modelled", kNoEntry, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {"global interface table is a stub", CLSID_StdGlobalInterfaceTable, CLSCTX_INPROC_SERVER, E_NOTIMPL},
  };
  for (const auto& c : cases) {
    // Starts non-null, so the check below proves that a failing call clears the out parameter.
    IUnknown* made = reinterpret_cast<IUnknown*>(1);
    EXPECT_HRESULT(CoCreateInstance(c.clsid, nullptr, c.context, IID_IUnknown, reinterpret_cast<void**>(&made)), c.hr) << c.rule;
    EXPECT_EQ(made, nullptr) << c.rule;
  }
  // The last recorded call is the last row of the table, so its argument is the text of
  // CLSID_StdGlobalInterfaceTable.
  const auto calls = winsim::com::testing::Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().function, "CoCreateInstance");
  EXPECT_EQ(calls.back().argument, "{00000323-0000-0000-C000-000000000046}");
  EXPECT_EQ(calls.back().result, E_NOTIMPL);
}

TEST_F(ActivationTest, ActivationWantsAnInitializedThreadAndProgIdsMustResolve) {
  // The fixture has already initialized the test's own thread, so the uninitialized case needs a
  // new one.
  std::thread([] {
    IUnknown* made = nullptr;
    EXPECT_HRESULT(CoCreateInstance(kUnregistered, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made)),
                   CO_E_NOTINITIALIZED);
    EXPECT_HRESULT(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_HRESULT(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // The S_FALSE answer counts as an initialization too, so two calls are needed to balance.
    CoUninitialize();
    CoUninitialize();
  }).join();

  CLSID clsid{};
  EXPECT_HRESULT(CLSIDFromProgID(u"No.Such.Thing", &clsid), CO_E_CLASSSTRING);
  EXPECT_HRESULT(CLSIDFromString(u"{0BADC0DE-0000-0000-0000-000000000001}", &clsid), S_OK);
  EXPECT_EQ(clsid, kUnregistered);
  // The same digits without braces are not a class id, and are refused as an unknown ProgID is.
  EXPECT_HRESULT(CLSIDFromString(u"0BADC0DE-0000-0000-0000-000000000001", &clsid), CO_E_CLASSSTRING);
  // The count starts here: the first call gives its ordinary error, the second the injected one,
  // and the third is ordinary again.
  winsim::com::testing::FailCall("CLSIDFromProgID", 2, E_OUTOFMEMORY);
  EXPECT_HRESULT(CLSIDFromProgID(u"No.Such.Thing", &clsid), CO_E_CLASSSTRING);
  EXPECT_HRESULT(CLSIDFromProgID(u"No.Such.Thing", &clsid), E_OUTOFMEMORY) << "the second call fails, once";
  EXPECT_HRESULT(CLSIDFromProgID(u"No.Such.Thing", &clsid), CO_E_CLASSSTRING);
}

}  // namespace
