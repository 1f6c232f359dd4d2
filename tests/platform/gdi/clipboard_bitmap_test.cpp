// CF_BITMAP on the clipboard: the bitmap belongs to the clipboard once set
// and is deleted as a GDI object (never as a global block) when replaced or
// emptied; a bitmap the caller deleted behind the clipboard's back is not
// freed a second time.
#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "windows.h"
#include "winsim/clipboard_testing.h"
#include "winsim/gdi_testing.h"

namespace {

using winsim::testing::ClipboardContents;
using winsim::gdi::LiveGdiObjectCount;

HBITMAP SmallBitmap() { return CreateBitmap(4, 4, 1, 32, nullptr); }

class ClipboardBitmap : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenClipboard(nullptr)); }
  void TearDown() override {
    EmptyClipboard();
    CloseClipboard();
  }
};

TEST_F(ClipboardBitmap, TheClipboardOwnsAndDeletesTheBitmap) {
  const std::size_t before = LiveGdiObjectCount();
  HBITMAP first = SmallBitmap();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, first), first);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), first);

  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  auto contents = ClipboardContents();
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].format, CF_BITMAP);
  EXPECT_EQ(contents[0].handle, first);
  EXPECT_TRUE(contents[0].live);
  EXPECT_EQ(contents[1].format, CF_UNICODETEXT);
  EXPECT_TRUE(contents[1].live);

  // Replacing deletes the old bitmap as a GDI object.
  HBITMAP second = SmallBitmap();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, second), second);
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before + 1);
  // Setting the same bitmap again keeps it.
  ASSERT_EQ(SetClipboardData(CF_BITMAP, second), second);
  EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));

  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_EQ(GlobalSize(text), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before);
  EXPECT_TRUE(ClipboardContents().empty());
}

TEST_F(ClipboardBitmap, ABitmapDeletedBehindTheClipboardIsNotFreedTwice) {
  const std::size_t before = LiveGdiObjectCount();
  HBITMAP bitmap = SmallBitmap();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  ASSERT_TRUE(DeleteObject(bitmap));  // the caller's mistake
  const auto contents = ClipboardContents();
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_FALSE(contents[0].live);
  // The clipboard's own delete fails and is logged; the GDI object made
  // meanwhile stays untouched.
  HBITMAP bystander = SmallBitmap();
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetObjectType(bystander), static_cast<DWORD>(OBJ_BITMAP));
  DeleteObject(bystander);
  EXPECT_EQ(LiveGdiObjectCount(), before);
}

TEST_F(ClipboardBitmap, OnlyBitmapsAreTakenAsCfBitmap) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  SetLastError(0);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, block), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_NE(GlobalSize(block), 0u) << "a refused block stays the caller's";
  GlobalFree(block);

  HBITMAP bitmap = SmallBitmap();
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, bitmap), nullptr) << "a bitmap is no global block";
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  DeleteObject(bitmap);
  EXPECT_TRUE(ClipboardContents().empty());
}

}  // namespace
