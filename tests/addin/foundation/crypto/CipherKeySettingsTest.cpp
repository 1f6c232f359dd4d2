/*
 * Checks the default cipher keys, which new keys are accepted, and the return to the defaults.
 * GetCipherKeySettings gives access to shared state, so the fixture restores the defaults after
 * each test to keep a changed key from reaching the next.
 */
#include <gtest/gtest.h>

#include "foundation/crypto/CipherKeySettings.h"

namespace {

class CipherKeySettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { GetCipherKeySettings().RestoreDefaults(); }
};

TEST_F(CipherKeySettingsTest, ShipsTheKeysExistingDocumentsWereWrittenWith) {
  // Documents written earlier depend on these values, so a changed default must fail here.
  EXPECT_EQ(GetCipherKeySettings().GetStoredTextKey(), "KPLM3957_RvNuck4281");
  EXPECT_EQ(GetCipherKeySettings().GetDigestKey(), "9071348526197034");
}

TEST_F(CipherKeySettingsTest, AcceptsOnlyUsableKeys) {
  CCipherKeySettings& settings = GetCipherKeySettings();
  EXPECT_FALSE(settings.SetStoredTextKey(""));
  EXPECT_FALSE(settings.SetDigestKey("short"));
  // Digest keys of 5 and 17 characters are refused, one of 16 is accepted. A refusal keeps the
  // previous key.
  EXPECT_FALSE(settings.SetDigestKey("seventeen bytes!!"));
  EXPECT_EQ(settings.GetStoredTextKey(), "KPLM3957_RvNuck4281");
  EXPECT_EQ(settings.GetDigestKey(), "9071348526197034");

  EXPECT_TRUE(settings.SetStoredTextKey("a different key"));
  EXPECT_TRUE(settings.SetDigestKey("0123456789abcdef"));
  EXPECT_EQ(settings.GetStoredTextKey(), "a different key");
  EXPECT_EQ(settings.GetDigestKey(), "0123456789abcdef");

  settings.RestoreDefaults();
  EXPECT_EQ(settings.GetStoredTextKey(), "KPLM3957_RvNuck4281");
  EXPECT_EQ(settings.GetDigestKey(), "9071348526197034");
}

}  // namespace
