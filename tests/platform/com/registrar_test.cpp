// The registrar's language and its register/unregister rules.
#include "com_test_support.h"
#include "win32/registry.h"
#include "winsim/com/registrar.h"

namespace {

using winsim::com::RegistrarMode;
using winsim::com::RunRegistrarScript;
using comtest::RegistryText;
using comtest::RegistryKeyExists;

// Returns nullopt when the key or value is missing, and also when the value has another type,
// because RRF_RT_REG_DWORD makes RegGetValueW refuse anything but a DWORD. Comparing the result
// with 3u therefore checks the stored type as well as the number.
std::optional<DWORD> Number(HKEY root, const std::u16string& key, const char16_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// The literal is raw, so its backslashes reach the registrar as written. In quoted text a doubled
// quote stands for one quote and %% for one percent sign: 'Thing ''one''' is stored as Thing
// 'one', and '%%TEMP%%\thing' as %TEMP%\thing. A single pair of percent signs, as in %MODULE%,
// names a replacement.
constexpr char16_t kScript[] = uR"(HKCR
{
	Test.Thing.1 = s 'Thing ''one'''
	{
		CLSID = s '{0A0B0C0D-0000-0000-0000-000000000001}'
	}
	NoRemove CLSID
	{
		ForceRemove {0A0B0C0D-0000-0000-0000-000000000001} = s 'Thing'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
HKCU
{
	NoRemove Software
	{
		Vendor
		{
			Addins
			{
				val Test.Thing = s ''
				Test.Thing
				{
					val LoadBehavior = d 3
					val Hex = d 0x10
					val Path = e '%%TEMP%%\thing'
				}
			}
			Stale = s 'old'
			Delete Obsolete
		}
	}
}
)";

class RegistrarTest : public comtest::ComTest {
 protected:
  // Names are listed without their percent signs. MODULE is the only one kScript needs.
  const winsim::com::Replacements replacements_{{u"MODULE", u"C:\\Program Files\\Thing\\thing.dll"}};
};

TEST_F(RegistrarTest, RegisterWritesKeysAndValuesAndUnregisterLeavesNeighboursAlone) {
  // A neighbour under the same Addins key, an obsolete key, and something
  // stale left inside our ForceRemove key.
  HKEY key = nullptr;
  // RegCreateKeyExW creates missing parent keys too, so each of these calls can plant a whole path
  // at once.
  RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  // The size counts bytes and includes the terminator, so empty UTF-16 text takes 2.
  RegSetValueExW(key, u"Neighbour.Addin", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
  RegCloseKey(key);
  // The extra Deep level makes Delete prove that it removes a whole subtree and not just an empty
  // key.
  RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Obsolete\\Deep", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  RegCloseKey(key);
  RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{0A0B0C0D-0000-0000-0000-000000000001}\\Stale", 0, nullptr, 0, KEY_WRITE,
                  nullptr, &key, nullptr);
  RegCloseKey(key);

  ASSERT_HRESULT(RunRegistrarScript(kScript, replacements_, RegistrarMode::Register, false), S_OK);
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"Test.Thing.1"), u"Thing 'one'");
  // Read from HKEY_LOCAL_MACHINE and not through HKEY_CLASSES_ROOT, since the merged view would
  // not show which hive received the key.
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Test.Thing.1\\CLSID"), u"{0A0B0C0D-0000-0000-0000-000000000001}")
      << "machine registration lands in the machine's classes";
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"CLSID\\{0A0B0C0D-0000-0000-0000-000000000001}\\InprocServer32"),
            u"C:\\Program Files\\Thing\\thing.dll");
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{0A0B0C0D-0000-0000-0000-000000000001}\\Stale")) << "ForceRemove";
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Vendor\\Obsolete")) << "Delete";
  EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins\\Test.Thing", u"LoadBehavior"), 3u);
  EXPECT_EQ(Number(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins\\Test.Thing", u"Hex"), 16u);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins\\Test.Thing", u"Path"), u"%TEMP%\\thing");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins", u"Test.Thing"), u"");

  // The same script drives removal, so the keys it names are the ones at risk, and NoRemove marks
  // those that must survive.
  ASSERT_HRESULT(RunRegistrarScript(kScript, replacements_, RegistrarMode::Unregister, false), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"Test.Thing.1"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{0A0B0C0D-0000-0000-0000-000000000001}"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID")) << "NoRemove";
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins\\Test.Thing"));
  // A missing value tests false here, which is different from a value holding empty text, such as
  // the neighbour's below.
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins", u"Test.Thing"));
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Vendor\\Addins", u"Neighbour.Addin"), u"") << "a neighbour's value stays";
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Vendor\\Stale")) << "our default value went, and the key with it";
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software")) << "NoRemove";
}

// Only the last argument differs from the machine-wide run: with true, the HKCR block of the same
// script goes to Software\Classes under HKEY_CURRENT_USER.
TEST_F(RegistrarTest, PerUserRegistrationGoesToTheUsersClasses) {
  ASSERT_HRESULT(RunRegistrarScript(kScript, replacements_, RegistrarMode::Register, true), S_OK);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, u"Software\\Classes\\Test.Thing.1"), u"Thing 'one'");
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Test.Thing.1"));
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, u"Test.Thing.1"), u"Thing 'one'") << "the merged view sees the user's classes";
  ASSERT_HRESULT(RunRegistrarScript(kScript, replacements_, RegistrarMode::Unregister, true), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Classes\\Test.Thing.1"));
}

// Each script breaks one rule. In the value type and number cases the key A is already named
// before the error, so a registrar that wrote while still parsing would leave it behind.
TEST_F(RegistrarTest, SyntaxErrorsFailWithoutWritingAndReplacementsMustBeKnown) {
  struct {
    const char* rule;
    std::u16string script;
  } cases[] = {
      {"unknown root", u"HKXX { A = s 'x' }"},
      {"unclosed block", u"HKCU { Software { A = s 'x' }"},
      {"unclosed text", u"HKCU { A = s 'x }"},
      {"unknown value type", u"HKCU { A = b '00' }"},
      {"bad number", u"HKCU { A { val N = d 12x } }"},
      {"unknown replacement", u"HKCU { A = s '%NOPE%' }"},
      {"value outside a key", u"HKCU { val N = s 'x' }"},
  };
  // EXPECT and not ASSERT inside the loop, so one failing rule does not hide the rest; c.rule
  // tells which one it was.
  for (const auto& c : cases) {
    EXPECT_HRESULT(RunRegistrarScript(c.script, replacements_, RegistrarMode::Register, false), E_FAIL) << c.rule;
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"A")) << c.rule << ": nothing written";
  }
  // The injected failure must come back with its own code, not folded into the E_FAIL that bad
  // scripts give.
  winsim::com::testing::FailCall("RunRegistrarScript(register)", 1, E_ACCESSDENIED);
  EXPECT_HRESULT(RunRegistrarScript(kScript, replacements_, RegistrarMode::Register, false), E_ACCESSDENIED);
}

}  // namespace
