// Registering the installed PAVO18.ocx through its exported entries, as the
// setup programs and regsvr32 do: what each entry writes, in which scope,
// what a failed registration leaves, and that removal takes only our keys
// and values.
#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "com_test_support.h"
#include "host/module/SealAddinIds.h"
#include "win32/module.h"

namespace {

using moduletest::Added;
using moduletest::ExpectedRegistration;
using moduletest::InstalledModule;
using moduletest::Scope;
using moduletest::TakeSnapshot;

class RegistrationTest : public comtest::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    moduletest::SeedNeighbours();
    // Taken after the neighbours are in, so they belong to the baseline and their loss would show
    // as a difference.
    before_ = TakeSnapshot();
  }
  moduletest::Snapshot before_;
};

TEST_F(RegistrationTest, RegisterWritesTheClassTheLibraryAndTheHostsKeysAndNothingElse) {
  const InstalledModule module(u"Vantrel");
  // Drops calls recorded earlier, so the list checked below holds only what Register causes.
  winsim::com::testing::ClearThreadLocaleCalls();
  const LCID locale = GetThreadLocale();

  ASSERT_HRESULT(module.Register(), S_OK);

  const moduletest::Snapshot after = TakeSnapshot();
  EXPECT_EQ(Added(before_, after), ExpectedRegistration(Scope::Machine, module.Path()));
  // The difference taken the other way round; a neighbour's value that was overwritten would show
  // up here too.
  EXPECT_TRUE(Added(after, before_).empty()) << "registering removes nothing";
  EXPECT_EQ(winsim::com::testing::ThreadLocaleCalls(), (std::vector<LCID>{LOCALE_SYSTEM_DEFAULT, locale}))
      << "the scripts run under the system locale, and the caller's comes back";

  CLSID found{};
  // Goes through the registry as a host would, so it checks that the ProgID's CLSID text parses to
  // the real class id.
  EXPECT_HRESULT(CLSIDFromProgID(u"PAVO18.SealAddin", &found), S_OK);
  EXPECT_EQ(found, host::module::CLSID_SealAddin) << "the hosts find the class by its ProgID";
  EXPECT_HRESULT(module.Unregister(), S_OK);
}

// Compares whole snapshots, so both a leftover of ours and a lost neighbour fail the test.
TEST_F(RegistrationTest, UnregisterTakesOnlyWhatRegisterWroteAndAnswersSuccessTwice) {
  const InstalledModule module(u"Vantrel");
  ASSERT_HRESULT(module.Register(), S_OK);

  winsim::com::testing::ClearThreadLocaleCalls();
  EXPECT_HRESULT(module.Unregister(), S_OK);
  EXPECT_EQ(TakeSnapshot(), before_) << "the neighbour add-ins, class, library and interface stay";
  // One call to set the system locale and one to restore the caller's, as in registering.
  EXPECT_EQ(winsim::com::testing::ThreadLocaleCalls().size(), 2u);

  EXPECT_HRESULT(module.Unregister(), S_OK) << "nothing left to remove is no failure";
  EXPECT_EQ(TakeSnapshot(), before_);
}

// Uses no fixture, so no neighbours are seeded and shared parent keys may be created by the
// registration itself. Equality with an earlier snapshot is therefore not asked for, only that no
// remaining line carries our name or ids.
TEST(RegistrationOnAnEmptyMachine, UnregisterLeavesNothingThatNamesUs) {
  const InstalledModule module(u"Vantrel");
  ASSERT_HRESULT(module.Register(), S_OK);
  ASSERT_HRESULT(module.Unregister(), S_OK);
  for (const std::string& line : TakeSnapshot()) EXPECT_FALSE(moduletest::NamesOurs(line)) << line;
}

// DllInstall: the command line chooses the scope, the flag the direction.
TEST_F(RegistrationTest, DllInstallRegistersAndUnregistersInTheScopeItsCommandLineNames) {
  struct Case {
    const char* what;
    const char16_t* commandLine;
    Scope scope;
  };
  // Only the whole word "user", in any case, selects the per-user scope. "users" and "user " show
  // that neither a prefix match nor trimming takes place.
  const Case cases[] = {
      {"user", u"user", Scope::User},
      {"user in capitals", u"USER", Scope::User},
      {"a word that starts with user", u"users", Scope::Machine},
      {"user with a space after it", u"user ", Scope::Machine},
      {"no command line", nullptr, Scope::Machine},
      {"an empty command line", u"", Scope::Machine},
  };
  for (const Case& c : cases) {
    // A module of its own for each case: the per-user switch lasts for the
    // life of the loaded module.
    const InstalledModule module(u"Vantrel");
    ASSERT_HRESULT(module.Install(TRUE, c.commandLine), S_OK) << c.what;
    // before_ serves each case because the previous one ended by restoring it.
    EXPECT_EQ(Added(before_, TakeSnapshot()), ExpectedRegistration(c.scope, module.Path())) << c.what;
    EXPECT_HRESULT(module.Install(FALSE, c.commandLine), S_OK) << c.what;
    EXPECT_EQ(TakeSnapshot(), before_) << c.what << ": the cleared flag only unregisters, in the same scope";
  }
}

// Install sets the switch, and the plain entries then follow it. Unregistering does not reset it,
// so the later Register still writes under HKCU.
TEST_F(RegistrationTest, ThePerUserSwitchLastsForTheRestOfTheModulesLife) {
  const InstalledModule module(u"Vantrel");
  ASSERT_HRESULT(module.Install(TRUE, u"User"), S_OK);
  ASSERT_HRESULT(module.Unregister(), S_OK) << "DllUnregisterServer removes the per-user registration";
  EXPECT_EQ(TakeSnapshot(), before_);
  ASSERT_HRESULT(module.Register(), S_OK);
  EXPECT_EQ(Added(before_, TakeSnapshot()), ExpectedRegistration(Scope::User, module.Path()));
  EXPECT_HRESULT(module.Unregister(), S_OK);
}

// A registration that fails part-way: DllRegisterServer answers the failure
// and leaves what it wrote; DllInstall takes it away again.
TEST_F(RegistrationTest, AFailedInstallAnswersTheFailureAndRemovesWhatItWrote) {
  struct Case {
    const char* what;
    bool withTypeLib;
    const char* failing;  // a registration call that fails once, or none
    int nth;
    HRESULT expected;
  };
  // In the last case the fault hits the second register script, so the first has already run and
  // the install has something to take back.
  const Case cases[] = {
      {"no type library beside the module", false, nullptr, 0, TYPE_E_CANTLOADLIBRARY},
      {"the type library cannot be registered", true, "RegisterTypeLib", 1, E_ACCESSDENIED},
      {"the class script fails", true, "RunRegistrarScript(register)", 2, E_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    const InstalledModule module(u"Vantrel", c.withTypeLib);
    // Armed only once the module is loaded, so the count starts with the install's own calls.
    if (c.failing != nullptr) winsim::com::testing::FailCall(c.failing, c.nth, c.expected);
    // The answer must be the original failure and not the outcome of the clean-up that follows it.
    EXPECT_HRESULT(module.Install(TRUE, nullptr), c.expected) << c.what;
    // A fault that never fired would otherwise stay armed for the next case.
    winsim::com::testing::ClearFaults();
    EXPECT_EQ(TakeSnapshot(), before_) << c.what;
  }
}

TEST_F(RegistrationTest, AMissingTypeLibraryFailsRegistrationAfterTheClassAndHostKeys) {
  const InstalledModule module(u"Vantrel", /*withTypeLib=*/false);
  EXPECT_HRESULT(module.Register(), TYPE_E_CANTLOADLIBRARY);
  moduletest::Snapshot written;
  // Filters out what comes from the type library. The brace in the first pattern matters: it
  // matches "\TypeLib\{...}" but spares the class's own "\TypeLib | @ = {...}", which is written
  // before the library is tried.
  for (const std::string& line : ExpectedRegistration(Scope::Machine, module.Path()))
    if (line.find("\\TypeLib\\{") == std::string::npos && line.find("\\Interface\\") == std::string::npos)
      written.insert(line);
  EXPECT_EQ(Added(before_, TakeSnapshot()), written);
  // Removal has to cope with a half-written registration, where the library and interface keys
  // were never made.
  EXPECT_HRESULT(module.Unregister(), S_OK);
  EXPECT_EQ(TakeSnapshot(), before_);
}

TEST(ModuleEntries, TheFactoryIsOnlySealAddinsAndAnIdleModuleMayGo) {
  const InstalledModule module(u"Vantrel");
  // These two entries are looked up directly because InstalledModule wraps only the registration
  // ones. The casts must match the exported signatures, as nothing checks them.
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(GetProcAddress(module.Handle(), "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module.Handle(), "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  void* out = nullptr;
  EXPECT_HRESULT(getClassObject(host::module::IID_ISealAddin, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_HRESULT(getClassObject(host::module::CLSID_SealAddin, IID_IClassFactory, &out), S_OK);
  // Releases the test's only reference, so what remains is the module's idle state.
  static_cast<IClassFactory*>(out)->Release();
  EXPECT_HRESULT(canUnloadNow(), S_OK);
}

}  // namespace
