/*
 * Gives a simulated program file various version resources and reads them through CGetFileVersion
 * and the Win32 version calls. The fixture creates the file under its host path, host_, while the
 * code under test opens it by its Windows path, path_, so the two must keep naming the same file.
 * A test first writes a good or damaged resource, or none, and then opens the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/codec/FileVersion.h"
#include "test_environment.h"
#include "win32/kernel.h"
#include "winsim/machine.h"
#include "winsim/version_testing.h"

namespace fs = std::filesystem;
using winsim::version::testing::BuildVersionResource;
using winsim::version::testing::VersionResource;
using winsim::version::testing::WriteVersionResource;

namespace {

// WINWORD.EXE of Office 16.0.4266.1001.
VersionResource WordVersion() {
  VersionResource resource;
  // Each DWORD packs two 16-bit parts, 16 and 0 here, 4266 and 1001 below; the tests take them
  // apart again with shifts and masks.
  resource.fileVersionMS = (16u << 16) | 0;
  resource.fileVersionLS = (4266u << 16) | 1001;
  // Order matters: GetLanguage and GetCodePage are expected to report the first pair.
  resource.translations = {{0x0804, 1200}, {0x0409, 1252}};
  resource.strings = {{u"FileVersion", u"16.0.4266.1001"}, {u"ProductName", u"Microsoft Office"}};
  return resource;
}

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = winsim::MachineRoot() / "drive_c/Program Files/Microsoft Office/Office16/WINWORD.EXE";
    fs::create_directories(host_.parent_path());
    // The file starts as plain text without version data, which lets the test for a missing
    // resource use it as it stands.
    std::ofstream(host_) << "program";
  }
  const std::u16string path_ = u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE";
  fs::path host_;
};

TEST_F(FileVersionTest, ReadsTheFixedInformationAndTranslations) {
  WriteVersionResource(host_, BuildVersionResource(WordVersion()));
  CGetFileVersion version;
  ASSERT_TRUE(version.Open(path_.c_str()));
  EXPECT_TRUE(version.IsValid());
  EXPECT_EQ(version.GetFixedFileInfo().dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(version.GetFixedFileInfo().dwFileVersionMS >> 16, 16u);
  EXPECT_EQ(version.GetFixedFileInfo().dwFileVersionLS >> 16, 4266u);
  EXPECT_EQ(version.GetFixedFileInfo().dwFileVersionLS & 0xFFFF, 1001u);
  EXPECT_EQ(version.GetTranslationCount(), 2u);
  EXPECT_EQ(version.GetLanguage(), 0x0804);
  EXPECT_EQ(version.GetCodePage(), 1200);
}

// Each block spoils one thing: no translations, a wrong signature, no fixed information, or half
// the bytes cut off. Open must not leave a half-read state behind, so the signature reads 0 even
// where the fixed information itself was good, as in the block without translations.
TEST_F(FileVersionTest, AnswersFalseAndStaysClearedWithoutUsableInformation) {
  VersionResource noTranslations = WordVersion();
  noTranslations.translations.clear();
  VersionResource badSignature = WordVersion();
  badSignature.signature = 0x12345678;
  VersionResource noFixedInfo = WordVersion();
  noFixedInfo.withFixedInfo = false;
  const std::vector<unsigned char> truncated = [] {
    auto block = BuildVersionResource(WordVersion());
    block.resize(block.size() / 2);
    return block;
  }();
  for (const auto& block : {BuildVersionResource(noTranslations), BuildVersionResource(badSignature),
                            BuildVersionResource(noFixedInfo), truncated}) {
    WriteVersionResource(host_, block);
    CGetFileVersion version;
    EXPECT_FALSE(version.Open(path_.c_str()));
    EXPECT_FALSE(version.IsValid());
    EXPECT_EQ(version.GetFixedFileInfo().dwSignature, 0u);
    EXPECT_EQ(version.GetTranslationCount(), 0u);
  }
}

TEST_F(FileVersionTest, AFileWithoutResourceOrAMissingFileAnswersFalse) {
  CGetFileVersion version;
  EXPECT_FALSE(version.Open(path_.c_str()));
  // The last error tells the two failures apart: the file exists but has no resource, or the file
  // is not there.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_FALSE(version.Open(u"C:\\missing.exe"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(version.Open(nullptr));
}

// One object is used twice, so the version numbers of the first file must not survive the failed
// second Open.
TEST_F(FileVersionTest, OpeningAgainClearsThePreviousFile) {
  WriteVersionResource(host_, BuildVersionResource(WordVersion()));
  CGetFileVersion version;
  ASSERT_TRUE(version.Open(path_.c_str()));
  EXPECT_FALSE(version.Open(u"C:\\missing.exe"));
  EXPECT_FALSE(version.IsValid());
  EXPECT_EQ(version.GetFixedFileInfo().dwFileVersionMS, 0u);
}

TEST_F(FileVersionTest, VersionQueriesWalkTheBlock) {
  WriteVersionResource(host_, BuildVersionResource(WordVersion()));
  // Starts at a nonzero value to show that the size query clears it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  // A size one byte short has to be refused.
  EXPECT_FALSE(GetFileVersionInfoW(path_.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  // The table name joins the language and code page in hexadecimal: 0804, then 1200 as 04b0.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\080404b0\\FileVersion", &value, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"16.0.4266.1001");
  EXPECT_EQ(length, 15u);  // characters with the terminating zero
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\080404b0\\Missing", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Nothing", &value, &length));
}

}  // namespace
