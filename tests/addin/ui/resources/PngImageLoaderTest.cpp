/*
 * Checks where a picture comes from when it is loaded by name. The two progress bar pictures come
 * out of the module, and other names are looked up as files in the "Resources" folder beside it.
 * The tests use the real module folder and picture files, and compare the resolved path with the
 * result of the load. A name has to be a bare file name, otherwise both path resolution and
 * loading turn it down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <atlimage/CImage.h>

#include "test_environment.h"
#include "ui/resources/PngImageLoader.h"
#include "ui/resources/ResourceManager.h"
#include "winsim/machine.h"

namespace {

class PngImageLoader : public ::testing::Test {
 protected:
  // The resource manager belongs to the calling thread, so it is initialized on the thread that
  // runs the test, before a picture is asked for.
  void SetUp() override { ASSERT_TRUE(GetThreadResourceManager().GetCore().Initialize()); }
};

// Keeps the trailing separator so that callers can append "Resources\\" directly. Without a
// separator in the path, npos + 1 wraps to 0 and the result is empty.
std::u16string ModuleFolder() {
  WCHAR buffer[1024] = {};
  const DWORD length = GetModuleFileNameW(GetResourceModule(), buffer, 1024);
  std::u16string path(buffer, length);
  return path.substr(0, path.find_last_of(u"\\/") + 1);
}

TEST_F(PngImageLoader, ProgressBarPicturesComeFromTheModule) {
  struct Row {
    const char16_t* name;
    int width;
    int height;
  };
  // Neither exists as a file in the "Resources" folder.
  for (const Row& row : {Row{u"progressbar_bg.png", 263, 33}, Row{u"progressbar_inner.png", 292, 33}}) {
    SCOPED_TRACE(winsim::Utf16ToUtf8(row.name));
    // With no such file on disk, a successful load below can have come from nowhere but the
    // module.
    EXPECT_EQ(GetFileAttributesW(ui::ResolveImageFilePath(row.name).c_str()), INVALID_FILE_ATTRIBUTES);
    CImage image;
    ASSERT_EQ(ui::LoadImageByName(&image, row.name), S_OK);
    EXPECT_FALSE(image.IsNull());
    if (row.width != 0) {
      EXPECT_EQ(image.GetWidth(), row.width);
      EXPECT_EQ(image.GetHeight(), row.height);
    }
  }
}

TEST_F(PngImageLoader, OtherNamesAreFilesInTheModulesResourcesFolder) {
  EXPECT_EQ(ui::ResolveImageFilePath(u"seal_invalid.png"), ModuleFolder() + u"Resources\\seal_invalid.png");
  // In the table without a resource, and not in the table at all.
  for (const char16_t* name : {u"seal_invalid.png", u"SEAL.png"}) {
    CImage image;
    EXPECT_EQ(ui::LoadImageByName(&image, name), S_OK) << winsim::Utf16ToUtf8(name);
    EXPECT_FALSE(image.IsNull());
  }
  // A plain name that is found nowhere gives a failure code and leaves the image null.
  CImage missing;
  EXPECT_TRUE(FAILED(ui::LoadImageByName(&missing, u"an1_hov.png")));
  EXPECT_TRUE(missing.IsNull());
}

TEST_F(PngImageLoader, TheCurrentFolderIsNotSearched) {
  const std::filesystem::path folder = winsim::testing::Sandbox() / "cwd";
  std::filesystem::create_directories(folder);
  // The copy is a picture known to load, so the failure below is due to its place and not its
  // content. copy_file throws if the target exists, so the folder must not already hold
  // only_here.png.
  std::filesystem::copy_file(winsim::ToHostPath(ModuleFolder() + u"Resources\\seal_invalid.png"),
                             folder / "only_here.png");
  ASSERT_TRUE(SetCurrentDirectoryW(winsim::FromHostPath(folder).c_str()));
  CImage image;
  EXPECT_TRUE(FAILED(ui::LoadImageByName(&image, u"only_here.png")));
  EXPECT_TRUE(image.IsNull());
}

// Names that would reach outside the pictures' folder are refused before
// the disk is asked, even when the file they name exists.
TEST_F(PngImageLoader, NamesWithPathsAreRefused) {
  const std::u16string existing = ModuleFolder() + u"Resources\\seal_invalid.png";
  // The name with the embedded null needs its explicit length of 21: 16 characters, the null and 4
  // more. Built from the literal alone, the string would end at the null and be the acceptable
  // "seal_invalid.png". "C:seal_invalid.png" has no slash, yet names a place on a drive.
  const std::u16string refused[] = {u"",
                                    u".",
                                    u"..",
                                    u"..\\Resources\\seal_invalid.png",
                                    u"../Resources/seal_invalid.png",
                                    u"sub\\seal_invalid.png",
                                    u"sub/seal_invalid.png",
                                    u"C:seal_invalid.png",
                                    existing,
                                    std::u16string(u"seal_invalid.png\0.txt", 21),
                                    u"seal\tinvalid.png"};
  for (const std::u16string& name : refused) {
    SCOPED_TRACE(winsim::Utf16ToUtf8(name));
    EXPECT_FALSE(ui::IsPlainImageFileName(name));
    EXPECT_TRUE(ui::ResolveImageFilePath(name).empty());
    CImage image;
    // E_INVALIDARG sets a refused name apart from an accepted one whose file is missing, where the
    // other tests ask just for some failure code.
    EXPECT_EQ(ui::LoadImageByName(&image, name), E_INVALIDARG);
    EXPECT_TRUE(image.IsNull());
  }
  // Dots are refused when they make up the whole name "." or ".."; inside a longer name, even at
  // its start, they are ordinary characters.
  for (const char16_t* name : {u"seal_invalid.png", u"..png", u"a..b.png", u"签章.png"})
    EXPECT_TRUE(ui::IsPlainImageFileName(name)) << winsim::Utf16ToUtf8(name);
}

}  // namespace
