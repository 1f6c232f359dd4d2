/*
 * Looks resources up in the probe module by id, name, type and language, and compares the bytes or
 * the last error with what is expected. The positive lookups mostly go through the fixture's
 * Bytes, which turns a failed lookup into an empty vector, so the first test makes sure that its
 * reference file is not empty. Tests that check the last error set it to 0 first, so that an older
 * code cannot satisfy them.
 */
#include "ProbeModule.h"

namespace {

using FindResources = ProbeModule;

TEST_F(FindResources, IntegerNamesWithNamedAndStandardTypes) {
  const auto blob = DataFile("blob.bin");
  ASSERT_FALSE(blob.empty());
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(324), u"PNG"), blob);
  // Named types and names compare without regard to case; "#324" is 324.
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(324), u"png"), blob);
  EXPECT_EQ(Bytes(u"#324", u"PNG"), blob);
  EXPECT_EQ(Bytes(u"logo", u"PNG"), blob);
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(7), RT_RCDATA), blob);  // the first language given
  // RT_RCDATA is itself the integer type 10, so both spellings must reach the same entry.
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10)), blob);
}

TEST_F(FindResources, LanguagesAreChosenByFindResourceEx) {
  HRSRC chinese = FindResourceExW(module_, RT_RCDATA, MAKEINTRESOURCEW(7), 2052);
  ASSERT_NE(chinese, nullptr);
  // The size tells the languages apart: without a language, id 7 gave the bytes of blob.bin.
  EXPECT_EQ(SizeofResource(module_, chinese), DataFile("long_string.txt").size());
  EXPECT_NE(FindResourceExW(module_, RT_RCDATA, MAKEINTRESOURCEW(7), 1033), nullptr);
  SetLastError(0);
  EXPECT_EQ(FindResourceExW(module_, RT_RCDATA, MAKEINTRESOURCEW(7), 1031), nullptr);
  EXPECT_EQ(GetLastError(), 1815u);  // ERROR_RESOURCE_LANG_NOT_FOUND
}

TEST_F(FindResources, MissingResourcesSayWhatIsMissing) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  // The error names the level at which the search stopped. Bitmaps exist but none has id 324, so
  // the name is missing; there are no dialogs at all, so the type is.
  const Case cases[] = {
      {MAKEINTRESOURCEW(325), u"PNG", ERROR_RESOURCE_NAME_NOT_FOUND},
      {u"PNG", u"PNG", ERROR_RESOURCE_NAME_NOT_FOUND},  // a name is not an id
      {MAKEINTRESOURCEW(324), u"JPG", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {MAKEINTRESOURCEW(324), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(1), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceW(module_, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(FindResources, OnlyTheModulesOwnTableCounts) {
  // The program carries no table, nor does the Win32 stand-in, although the
  // loader could reach the probe's through them.
  SetLastError(0);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(324), u"PNG"), nullptr);
  EXPECT_EQ(GetLastError(), 1812u);  // ERROR_RESOURCE_DATA_NOT_FOUND
  HMODULE win32 = GetModuleHandleW(u"libwinsim_win32.so");
  ASSERT_NE(win32, nullptr);
  EXPECT_EQ(FindResourceW(win32, MAKEINTRESOURCEW(324), u"PNG"), nullptr);
}

TEST_F(FindResources, ForeignHandlesAreRefused) {
  int notAResource = 0;
  SetLastError(0);
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&notAResource)), nullptr);
  EXPECT_EQ(LockResource(&notAResource), nullptr);
  EXPECT_EQ(SizeofResource(module_, reinterpret_cast<HRSRC>(&notAResource)), 0u);
  // The last error was 0 before the three refused calls, so the code comes from them.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(LockResource(nullptr), nullptr);
  HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(324), u"PNG");
  EXPECT_FALSE(FreeResource(LoadResource(module_, found)));  // nothing to free, as on Windows
  EXPECT_NE(LockResource(LoadResource(module_, found)), nullptr);
}

}  // namespace
