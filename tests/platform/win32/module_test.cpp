/*
 * Loads a small probe library to check how modules are found, named, queried and released, and how
 * the test support logs calls and makes them fail. A test gets a module from LoadLibrary, looks up
 * an entry with GetProcAddress, and ends with FreeLibrary to balance its load. The DLL directory,
 * the planned faults and the call log are shared by the process, so each has to be cleared around
 * the tests that use it.
 */
#include <gtest/gtest.h>

#include <string>

#include "windows.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace {

using ProbeAnswer = int (*)();

// Besides naming the folder, this object serves in the last test as an address that lies inside
// the program itself.
const std::u16string kProbeFolder = winsim::Utf8ToUtf16(WINSIM_PROBE_FOLDER);

class Modules : public ::testing::Test {
 protected:
  // Null removes the added directory, also after a failed ASSERT. Left in place, it would let bare
  // names be found in the tests that follow.
  void TearDown() override { SetDllDirectoryW(nullptr); }
};

TEST_F(Modules, BareNamesAreFoundThroughTheDllDirectory) {
  SetLastError(0);
  // Has to run before the directory is set: this failure proves that the later loads succeed
  // because of SetDllDirectoryW.
  EXPECT_EQ(LoadLibraryW(u"WinsimProbe.dll"), nullptr);  // not beside the program, not on the loader's path
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  ASSERT_TRUE(SetDllDirectoryW(kProbeFolder.c_str()));
  // Without an extension ".dll" is added; the name matches without regard to case.
  for (const char16_t* name : {u"WinsimProbe.dll", u"winsimprobe.DLL", u"WinsimProbe"}) {
    const HMODULE module = LoadLibraryExW(name, nullptr, 0);
    ASSERT_NE(module, nullptr) << winsim::Utf16ToUtf8(name);
    const auto answer = reinterpret_cast<ProbeAnswer>(GetProcAddress(module, "WinsimProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST_F(Modules, TheCallLogShowsEachLoadAndTheNthCallFailsWithThePlannedCode) {
  const std::u16string path = kProbeFolder + u"/WinsimProbe.dll";
  winsim::testing::ClearCalls();
  // Plans the failure of the next LoadLibraryW with this code. Without the fourth argument, which
  // is given as true further down, the fault strikes once.
  winsim::testing::FailCall("LoadLibraryW", 1, ERROR_ACCESS_DENIED);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const HMODULE module = LoadLibraryW(path.c_str());  // a one-time fault is used up
  ASSERT_NE(module, nullptr);
  // Counted from here, the first lookup works and the second fails. Being lasting, the fault also
  // hits the third, until ClearFaults lifts it.
  winsim::testing::FailCall("GetProcAddress", 2, ERROR_PROC_NOT_FOUND, true);
  EXPECT_NE(GetProcAddress(module, "WinsimProbeAnswer"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "WinsimProbeAnswer"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "WinsimProbeAnswer"), nullptr);
  winsim::testing::ClearFaults();
  EXPECT_NE(GetProcAddress(module, "WinsimProbeAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  const auto calls = winsim::testing::Calls();
  // Two loads and four lookups, in the order made; failed calls are logged as well, and
  // FreeLibrary is not. Index 0 is the refused load, 1 the good one, and 2 to 5 are the lookups,
  // with the planned failures at 3 and 4.
  ASSERT_EQ(calls.size(), 6u);  // LoadLibraryW does not show a LoadLibraryExW of its own
  EXPECT_EQ(calls[0].function, "LoadLibraryW");
  EXPECT_EQ(calls[0].argument, path);
  EXPECT_EQ(calls[0].error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(calls[1].error, 0u);
  EXPECT_EQ(calls[2].argument, u"WinsimProbeAnswer");
  EXPECT_EQ(calls[3].error, static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(winsim::testing::CallsOf("GetProcAddress").size(), 4u);
}

TEST_F(Modules, PathsLoadAsTheyStandAndReportTheirFileName) {
  const std::u16string path = kProbeFolder + u"/WinsimProbe.dll";
  const HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  char16_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  EXPECT_EQ(std::u16string(buffer, length), path);

  // Cut short: bufferChars - 1 characters, a terminator, the answer bufferChars.
  char16_t small[8];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameW(module, small, 8), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), path.substr(0, 7));

  // Finds the loaded module by its bare name in any case. Neither this nor the lookup by address
  // adds a reference, so the single FreeLibrary below is enough.
  EXPECT_EQ(GetModuleHandleW(u"winsimprobe.dll"), module);
  HMODULE byAddress = nullptr;
  const FARPROC entry = GetProcAddress(module, "WinsimProbeAnswer");
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(entry), &byAddress));
  EXPECT_EQ(byAddress, module);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Only the module's own exports: not what its dependencies define.
  EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(Modules, MissingFilesFailWithModNotFound) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"C:\\Program Files\\Nothing\\None.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Modules, TheNullModuleIsTheProgram) {
  char16_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::string path = winsim::Utf16ToUtf8(std::u16string(buffer, length));
  EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform_win32");
  HMODULE program = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&kProbeFolder), &program));
  EXPECT_EQ(program, GetModuleHandleW(nullptr));
  char narrow[MAX_PATH];
  // The narrow length equals the wide one as long as the program's path is ASCII, where each
  // character takes one byte.
  EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, MAX_PATH), length);
}

}  // namespace
