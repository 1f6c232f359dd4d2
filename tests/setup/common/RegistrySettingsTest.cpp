/*
 * Writes, overwrites, reads and removes values under one registry key, then checks that removing
 * the key takes its subkeys along and spares its parent.
 */
#include <gtest/gtest.h>

#include "setup/RegistrySettings.h"

namespace {

TEST(RegistrySettings, WritesReadsAndRemovesAKeyTree) {
  setup::RegistrySettings key(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test\\Uninstall\\Vantrel"));
  // Naming a key must not create it, and reading from an absent key gives an empty string.
  EXPECT_FALSE(key.exists());
  EXPECT_TRUE(key.stringValue(QStringLiteral("DisplayName")).isEmpty());
  ASSERT_TRUE(key.setString(QStringLiteral("DisplayName"), QStringLiteral("签章")));
  ASSERT_TRUE(key.setDword(QStringLiteral("EstimatedSize"), 4096));
  ASSERT_TRUE(key.setString(QStringLiteral("DisplayName"), QStringLiteral("签章插件")));
  EXPECT_EQ(key.stringValue(QStringLiteral("DisplayName")), QStringLiteral("签章插件"));
  EXPECT_EQ(key.dwordValue(QStringLiteral("EstimatedSize")), 4096u);
  // The subkey matters because the plain Win32 delete refuses a key that still has subkeys.
  setup::RegistrySettings(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test\\Uninstall\\Vantrel\\Sub"))
      .setString(QStringLiteral("x"), QStringLiteral("y"));

  setup::RegistrySettings parent(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Test\\Uninstall"));
  EXPECT_TRUE(parent.removeSubKey(QStringLiteral("Vantrel")));
  EXPECT_FALSE(key.exists());
  // Only the named subkey goes; the key it was removed from stays.
  EXPECT_TRUE(parent.exists());
}

}  // namespace
