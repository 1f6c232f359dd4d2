#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>
#include <winsim/machine.h>
#include <winsim/testing.h>

#include "foundation/environment/AppEnvironment.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kClassKey[] =
    u"Software\\Classes\\CLSID\\{D5209365-55AA-4A67-AE44-C9B55560B348}\\InprocServer32";

void RegisterModule(const std::u16string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kClassKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(EnvironmentFolders, ModuleFolderFromTheRegisteredPath) {
  struct Case {
    std::u16string registered;
    std::u16string folder;
  };
  const Case cases[] = {
      {u"C:\\Program Files (x86)\\Vantrel\\PAVO18.ocx", u"C:\\Program Files (x86)\\Vantrel\\"},
      {u"/opt/vantrel/build/bin/PAVO18.ocx", u"/opt/vantrel/build/bin\\"},
      {u"PAVO18.ocx", u"\\"},
  };
  CAppEnvironment environment;
  for (const Case& c : cases) {
    RegisterModule(c.registered);
    EXPECT_EQ(environment.GetModulePathFromClsid(), c.folder) << winsim::Utf16ToUtf8(c.registered);
    EXPECT_EQ(environment.GetModuleFolder(), c.folder);
  }
}

TEST(EnvironmentFolders, UnregisteredClassGivesALoneBackslash) {
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\{D5209365-55AA-4A67-AE44-C9B55560B348}");
  EXPECT_EQ(CAppEnvironment().GetModulePathFromClsid(), u"\\");
}

fs::path CacheFolderOnDisk() { return winsim::testing::Sandbox() / "tmp" / "WL_ESeal" / "Caches"; }

TEST(EnvironmentFolders, CacheFolderIsMadeAndClearedWhenEmpty) {
  fs::remove_all(CacheFolderOnDisk());
  winsim::testing::ClearMessageBoxCalls();
  CAppEnvironment environment;
  const std::u16string folder = environment.GetCacheFolder();
  EXPECT_TRUE(folder.ends_with(u"WL_ESeal\\Caches\\"));
  EXPECT_TRUE(fs::is_directory(CacheFolderOnDisk()));
  EXPECT_TRUE(winsim::testing::MessageBoxCalls().empty());

  // A cache file still there keeps the folder.
  std::ofstream(CacheFolderOnDisk() / "seal.png") << "x";
  environment.ClearCacheFolder();
  EXPECT_TRUE(fs::exists(CacheFolderOnDisk()));
  fs::remove(CacheFolderOnDisk() / "seal.png");
  environment.ClearCacheFolder();
  EXPECT_FALSE(fs::exists(CacheFolderOnDisk()));
  EXPECT_TRUE(fs::exists(CacheFolderOnDisk().parent_path()));
}

TEST(EnvironmentFolders, AFileInTheWayOfTheCacheFolder) {
  fs::remove_all(CacheFolderOnDisk());
  fs::create_directories(CacheFolderOnDisk().parent_path());
  std::ofstream(CacheFolderOnDisk()) << "in the way";
  winsim::testing::ClearMessageBoxCalls();

  const std::u16string folder = CAppEnvironment().GetCacheFolder();
  EXPECT_TRUE(folder.ends_with(u"WL_ESeal\\Caches\\")) << "the path is answered anyway";
  const auto calls = winsim::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_EQ(calls[0].text, u"无法创建缓存目录");
  EXPECT_EQ(calls[0].caption, u"电子签章");
  EXPECT_EQ(calls[0].type, MB_OK);
  EXPECT_TRUE(fs::is_regular_file(CacheFolderOnDisk()));
}

}  // namespace
