/*
 * Checks the resources built into the module and the per-thread manager that finds them. A name is
 * first mapped to a number by a table, and that number may or may not have PNG data in the module.
 * The tests compare the embedded bytes with the artwork files, look at strings, bitmaps and a
 * dialog template through the Windows resource functions, and load pictures through the manager's
 * core. Core() has to come before a lookup, as it initializes the manager of the current thread.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <atlimage/CImage.h>
#include <win32/resources.h>

#include "test_environment.h"
#include "ui/resources/ResourceManager.h"
#include "winsim/machine.h"

namespace {

// Binary mode keeps the bytes as they are on disk, so they can be compared with the resource. A
// file that can't be opened gives an empty vector, which then fails the comparison.
std::vector<unsigned char> ArtworkFile(const std::string& name) {
  std::ifstream in(std::string(ARTWORK_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// EXPECT is used because an ASSERT can't return from a function that has a result. Tests on the
// same thread share one core, so Initialize must also return true when it has run before.
CResourceManagerCorePAVO18& Core() {
  CResourceManagerCorePAVO18& core = GetThreadResourceManager().GetCore();
  EXPECT_TRUE(core.Initialize());
  return core;
}

TEST(ResourceTable, NamesMapToTheirIdsInOrder) {
  const CResourceManagerCorePAVO18& core = Core();
  struct Row {
    const char16_t* name;
    std::int32_t id;
  };
  // A name in this table need not have a picture in the module: an1_hov.png has the id 272, but
  // the PNG test below finds no data for it.
  const Row rows[] = {{u"an1_hov.png", 272},         {u"an1_hov_press.png", 274}, {u"bg_white.png", 292},
                      {u"mouse_hand_icon.png", 323}, {u"progressbar_bg.png", 324}, {u"progressbar_inner.png", 325},
                      {u"seal_invalid.png", 326},    {u"ico_sm2.png", 339},        {u"icon_police_ss.png", 340}};
  for (const Row& row : rows) EXPECT_EQ(core.FindResourceId(row.name), row.id) << winsim::Utf16ToUtf8(row.name);
  // Names compare exactly.
  for (const char16_t* name : {u"Progressbar_bg.png", u"progressbar_bg", u"", u"an1_hov.png "})
    EXPECT_FALSE(core.FindResourceId(name).has_value()) << winsim::Utf16ToUtf8(name);
}

TEST(ResourceTable, EveryThreadHasItsOwnManager) {
  CResourceManagerImpl<CResourceManagerCorePAVO18>* mine = &GetThreadResourceManager();
  EXPECT_EQ(mine, &GetThreadResourceManager());
  CResourceManagerImpl<CResourceManagerCorePAVO18>* other = nullptr;
  // Joining before the comparison makes sure that the other thread has written its pointer. Just
  // the addresses are compared, because that thread's manager may be gone by then; the one here is
  // still alive, so its address can't have been reused.
  std::thread([&] { other = &GetThreadResourceManager(); }).join();
  EXPECT_NE(mine, other);
}

TEST(PngResources, OnlyTheProgressBarPicturesAreInTheModule) {
  const CResourceManagerCorePAVO18& core = Core();
  const BYTE* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_TRUE(core.LoadPngResource(u"progressbar_bg.png", &data, &size));
  EXPECT_EQ(std::vector<unsigned char>(data, data + size), ArtworkFile("progressbar_bg.png"));
  ASSERT_TRUE(core.LoadPngResource(u"progressbar_inner.png", &data, &size));
  EXPECT_EQ(std::vector<unsigned char>(data, data + size), ArtworkFile("progressbar_inner.png"));

  // In the table without a resource, and not in the table at all: untouched.
  const BYTE* untouched = reinterpret_cast<const BYTE*>(&size);
  data = untouched;
  size = 7;
  EXPECT_FALSE(core.LoadPngResource(u"an1_hov.png", &data, &size));
  EXPECT_FALSE(core.LoadPngResource(u"no_such_picture.png", &data, &size));
  EXPECT_EQ(data, untouched);
  EXPECT_EQ(size, 7u);
}

TEST(PngResources, TheModuleCarriesTheRibbonTextsAndToolbarFaces) {
  HMODULE module = GetResourceModule();
  WCHAR buffer[5120] = {};
  // LoadStringW returns the number of characters without the terminator. The text is copied into a
  // string at once, because the buffer is used again for the second resource.
  const int wordLength = LoadStringW(module, 100, buffer, 5120);
  ASSERT_GT(wordLength, 0);
  const std::u16string word(buffer, wordLength);
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(word.rfind(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  EXPECT_NE(word.find(u"id=\"BtPagPaperSeal\" size=\"large\" image=\"PAGPAPER\""), std::u16string::npos);
  const int sheetLength = LoadStringW(module, 263, buffer, 5120);
  ASSERT_GT(sheetLength, 0);
  const std::u16string sheet(buffer, sheetLength);
  EXPECT_EQ(sheet.find(u"image=\"PAGPAPER\""), std::u16string::npos);  // no cross-page seal in spreadsheets
  EXPECT_NE(sheet.find(u"label=\"Sorvik签章\""), std::u16string::npos);
  for (WORD id = 343; id <= 349; ++id) EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP), nullptr) << id;
}

TEST(PngResources, TheProgressWindowTemplateIsAnExtendedDialog) {
  HMODULE module = GetResourceModule();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(257), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(SizeofResource(module, found), 96u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  // The template has fields of varying length and alignment, so it is read by byte offset, low
  // byte first. At offset 12, for example, the words 0x0048 and 0x8008 combine to 0x80080048.
  auto word = [bytes](std::size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
  auto dword = [&word](std::size_t at) { return word(at) | (word(at + 2) << 16); };
  // Version 1 followed by 0xFFFF is what marks a dialog template as the extended kind.
  EXPECT_EQ(word(0), 1u);
  EXPECT_EQ(word(2), 0xFFFFu);
  EXPECT_EQ(dword(12), 0x80080048u);  // WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS
  EXPECT_EQ(word(16), 1u);
  EXPECT_EQ(word(22), 293u);
  EXPECT_EQ(word(24), 125u);
  EXPECT_EQ(word(32), 8u);
  EXPECT_EQ(word(34), 400u);
  // The face name takes 12 characters and a null, 26 bytes from offset 38, and ends at 64. The
  // control's entry starts there, already on a four-byte boundary, so its style is at 72. A longer
  // or shorter name would move the offsets below.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes + 38)), u"MS Shell Dlg");
  EXPECT_EQ(dword(72), 0x50000007u);  // WS_CHILD | WS_VISIBLE | SS_BLACKFRAME
  EXPECT_EQ(word(76), 8u);
  EXPECT_EQ(word(78), 17u);
  EXPECT_EQ(word(80), 226u);
  EXPECT_EQ(word(82), 23u);
  EXPECT_EQ(dword(84), 314u);
  EXPECT_EQ(word(90), 0x0082u);  // STATIC
}

TEST(LoadImageByName, ModulePicturesNeedNoFile) {
  const CResourceManagerCorePAVO18& core = Core();
  CImage image;
  // The size shows that the data was decoded as a picture, not merely found.
  ASSERT_EQ(core.LoadImageByName(&image, u"progressbar_inner.png"), S_OK);
  EXPECT_EQ(image.GetWidth(), 292);
  EXPECT_EQ(image.GetHeight(), 33);
}

TEST(LoadImageByName, OtherNamesAreFilesBesideTheModule) {
  const CResourceManagerCorePAVO18& core = Core();
  // A picture the module does not carry, from its "Resources" folder.
  CImage image;
  EXPECT_EQ(core.LoadImageByName(&image, u"seal_invalid.png"), S_OK);
  EXPECT_EQ(image.GetWidth(), 200);
  CImage missing;
  EXPECT_TRUE(FAILED(core.LoadImageByName(&missing, u"an1_hov.png")));
  EXPECT_TRUE(missing.IsNull());
  // A path, even to a picture that exists, is refused before the disk is asked.
  const std::filesystem::path file = winsim::testing::Sandbox() / "tmp" / "seal_invalid.png";
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::copy_file(std::string(ARTWORK_DIR) + "/seal_invalid.png", file);
  CImage byPath;
  EXPECT_EQ(core.LoadImageByName(&byPath, winsim::FromHostPath(file)), E_INVALIDARG);
  EXPECT_TRUE(byPath.IsNull());
}

}  // namespace
