// The version stand-in's test controls: the call log and the n-th call
// failing with a planned last error, over a resource placed beside a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "win32/kernel.h"
#include "winsim/machine.h"
#include "winsim/version_testing.h"
#include "winver.h"

namespace {

namespace testing = winsim::version::testing;

TEST(VersionControls, TheNthCallFailsWithThePlannedLastErrorAndTheLogShowsEachCall) {
  // The same file under two names: the host path is used to write it, and the Windows path below,
  // with drive_c as C:, is what the version calls receive.
  const std::filesystem::path host = winsim::MachineRoot() / "drive_c/App/app.exe";
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << "program";
  testing::VersionResource resource;
  // The major number sits in the high word and the minor in the low one, so version 2.1 is
  // 0x00020001.
  resource.fileVersionMS = (2u << 16) | 1;
  testing::WriteVersionResource(host, testing::BuildVersionResource(resource));
  const std::u16string file = u"C:\\App\\app.exe";

  // The count starts at 1: the first size call still succeeds and the second one fails.
  testing::FailCall("GetFileVersionInfoSizeW", 2, ERROR_ACCESS_DENIED);
  // Starts nonzero so that the later check for 0 shows that a call wrote to it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(GetFileVersionInfoSizeW(file.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(GetFileVersionInfoSizeW(file.c_str(), &handle), size);  // a one-time fault is used up

  std::vector<unsigned char> block(size);
  // The last argument makes the fault permanent: both queries below fail, and the third works
  // because ClearFaults comes before it.
  testing::FailCall("VerQueryValueW", 1, ERROR_RESOURCE_TYPE_NOT_FOUND, true);
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &value, &length));
  testing::ClearFaults();
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, resource.fileVersionMS);

  const auto calls = testing::Calls();
  // Three size calls (0 to 2), one GetFileVersionInfoW (3) and three queries (4 to 6). Failed
  // calls are logged too, and ClearFaults leaves the log alone.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].function, "GetFileVersionInfoSizeW");
  EXPECT_EQ(calls[0].argument, file);
  EXPECT_TRUE(calls[0].succeeded);
  EXPECT_FALSE(calls[1].succeeded);
  EXPECT_EQ(calls[3].function, "GetFileVersionInfoW");
  EXPECT_EQ(testing::CallsOf("VerQueryValueW").size(), 3u);
  EXPECT_EQ(calls[6].argument, u"\\");
  EXPECT_TRUE(calls[6].succeeded);
}

}  // namespace
