// The stand-in exports the 21 entries by their plain names, and a variant
// built without some entries really lacks them.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsim/machine.h>

#include <string>
#include <vector>

#include "dialoglib/DialogLibTesting.h"

namespace {

const std::vector<std::string> kEntries = {
    "InitLog",         "InitDlg",        "RudeZedinDlg",          "PassWordDlg",
    "StartSealDlg",    "PaginSealDlg",   "QRCodeSealDlg",         "BatchVerificationDlg",
    "ParamSetDlg",     "ShowMessageDlg", "SingleVerificationDlg", "VerifyPassWordDlg",
    "SealSignMessage", "MyAccountDlg",   "AboutSealDlg",          "GetSealTime",
    "OpenProgress",    "UpdateProgress", "CloseProgress",         "SmsSignVerDlg",
    "RefreshDeivce"};

HMODULE Load(const std::filesystem::path& file) {
  const std::u16string path = winsim::FromHostPath(file);
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

TEST(DialogLibExportsTest, ExportsEveryEntryByItsPlainName) {
  HMODULE library = Load(dialoglib::testing::BuiltDialogLibrary());
  ASSERT_NE(nullptr, library);
  for (const std::string& name : kEntries) EXPECT_NE(nullptr, GetProcAddress(library, name.c_str())) << name;
  // Spelled as the add-in binds them, not as they might be corrected.
  EXPECT_EQ(nullptr, GetProcAddress(library, "RefreshDevice"));
  EXPECT_EQ(nullptr, GetProcAddress(library, "LoginDlg"));
  // Internal helpers stay hidden.
  EXPECT_EQ(nullptr, GetProcAddress(library, "_ZN9dialoglib10AnsiToUtf8ESt17basic_string_viewIcSt11char_traitsIcEE"));
  FreeLibrary(library);
}

TEST(DialogLibExportsTest, AVariantLacksExactlyTheOmittedEntries) {
  HMODULE library = Load(DIALOGLIB_WITHOUT_INITLOG_REFRESH);
  ASSERT_NE(nullptr, library);
  for (const std::string& name : kEntries) {
    const bool omitted = name == "InitLog" || name == "RefreshDeivce";
    EXPECT_EQ(omitted, GetProcAddress(library, name.c_str()) == nullptr) << name;
  }
  FreeLibrary(library);
}
