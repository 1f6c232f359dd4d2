// Menus from MENU resources: the text source compiled by the resource
// compiler to the standard template, loaded back with LoadMenuW.
#include "ProbeModule.h"

namespace {

using LoadMenu = ProbeModule;

std::u16string ItemText(HMENU menu, UINT position) {
  WCHAR text[64] = {};
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

TEST_F(LoadMenu, TheSealMenuHasItsTextsAndIds) {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(203));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(ItemText(menu, 0), u"印章");
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(GetMenuItemCount(popup), 4);
  EXPECT_EQ(GetMenuItemID(popup, 0), 32796u);
  EXPECT_EQ(ItemText(popup, 0), u"盖章 (&S)");
  EXPECT_NE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  HMENU more = GetSubMenu(popup, 2);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(ItemText(popup, 2), u"More");
  EXPECT_EQ(GetMenuItemID(more, 0), 7u);
  EXPECT_EQ(ItemText(more, 0), u"Say \"hi\"");
  EXPECT_EQ(GetMenuItemID(popup, 3), 32776u);
  EXPECT_EQ(ItemText(popup, 3), u"取消");
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(LoadMenu, TheTemplateIsTheStandardLayout) {
  const std::vector<unsigned char> bytes = Bytes(MAKEINTRESOURCEW(203), RT_MENU);
  ASSERT_GE(bytes.size(), 12u);
  // Header (version 0, offset 0); the only top-level item is a popup that
  // also ends its level: MF_POPUP | MF_END, then its text "印章".
  const std::vector<unsigned char> start{0, 0, 0, 0, 0x90, 0, 0x70, 0x53, 0xE0, 0x7A, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12), start);
  // The first command item: flags 0, id 32796 (0x801C).
  const std::vector<unsigned char> item{0, 0, 0x1C, 0x80};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 12, bytes.begin() + 16), item);
}

TEST_F(LoadMenu, MissingAndDamagedMenusAreRefused) {
  SetLastError(0);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  SetLastError(0);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(204)), nullptr) << "no MF_END before the resource ends";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace
