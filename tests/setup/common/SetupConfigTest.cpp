/*
 * Checks how the setup configuration is read from XML and how it is packed into its base64 file
 * form. parseSetupConfig fills one SetupConfig with trimmed texts, lists and maps, and returns
 * false for input that is not well-formed. encodeSetupCfg and decodeSetupCfg work on the raw
 * bytes, so the configuration comes back unchanged, byte order mark included.
 */
#include <gtest/gtest.h>

#include "SetupTestSupport.h"
#include "setup/SetupConfig.h"

namespace {

using setup::SetupConfig;

TEST(SetupConfig, ShippedConfigurationIsRead) {
  SetupConfig config;
  ASSERT_TRUE(setup::parseSetupConfig(setuptest::ShippedConfig(), config));
  EXPECT_EQ(config.ProductName, QStringLiteral("Sorvik签章Office插件"));
  EXPECT_EQ(config.Version, QStringLiteral("1.0.0.2"));
  EXPECT_EQ(config.CompanyUrl, QStringLiteral("https://www.vantrel.example/"));
  EXPECT_EQ(config.RegisterDLL, QStringList{QStringLiteral("PAVO18.ocx")});
  EXPECT_TRUE(config.ShowExe.isEmpty());
  EXPECT_TRUE(config.RunServer.isEmpty());
}

TEST(SetupConfig, WithoutByteOrderMarkAndAnyRootName) {
  SetupConfig config;
  // Neither the root's name nor the tag of a list item matters, and the spaces around P are
  // trimmed.
  ASSERT_TRUE(setup::parseSetupConfig(
      "<Other><ProductName>  P  </ProductName><KillBeforeInstall><x>a.exe</x></KillBeforeInstall></Other>", config));
  EXPECT_EQ(config.ProductName, QStringLiteral("P"));
  EXPECT_EQ(config.KillBeforeInstall, QStringList{QStringLiteral("a.exe")});
}

TEST(SetupConfig, MapsTakeTheLaterNameAndWalkInNameOrder) {
  SetupConfig config;
  // The name b occurs twice, so three.exe replaces one.exe and two entries remain. The names are
  // trimmed too, and a comes first although it stands second in the document.
  ASSERT_TRUE(setup::parseSetupConfig(
      "<Param><ShowExe><Item name=\"b\">one.exe</Item><Item name=\" a \">\n  two.exe\n</Item>"
      "<Item name=\"b\">three.exe</Item></ShowExe></Param>",
      config));
  ASSERT_EQ(config.ShowExe.size(), 2);
  EXPECT_EQ(config.ShowExe.firstKey(), QStringLiteral("a"));
  EXPECT_EQ(config.ShowExe.value(QStringLiteral("a")), QStringLiteral("two.exe"));
  EXPECT_EQ(config.ShowExe.value(QStringLiteral("b")), QStringLiteral("three.exe"));
}

TEST(SetupConfig, CommentsAreItemsWithEmptyText) {
  SetupConfig config;
  ASSERT_TRUE(setup::parseSetupConfig(
      "<Param><RegisterDLL><!-- note --><Item>x.ocx</Item></RegisterDLL>"
      "<ShowMenu><!-- c --></ShowMenu></Param>",
      config));
  // The comment takes a place of its own in the list, so code that walks these lists must expect
  // empty entries. In a map it becomes an entry with an empty name.
  EXPECT_EQ(config.RegisterDLL, (QStringList{QString(), QStringLiteral("x.ocx")}));
  ASSERT_EQ(config.ShowMenu.size(), 1);
  EXPECT_EQ(config.ShowMenu.firstKey(), QString());
}

TEST(SetupConfig, MalformedOrEmptyLeavesEverythingEmpty) {
  // The second input is readable up to its wrong closing tag, yet not even the product name may be
  // kept.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("<Param><ProductName>x</Param>"), QByteArray("not xml")}) {
    SetupConfig config;
    EXPECT_FALSE(setup::parseSetupConfig(bytes, config));
    EXPECT_TRUE(config.ProductName.isEmpty());
    EXPECT_TRUE(config.RegisterDLL.isEmpty());
  }
}

TEST(SetupConfig, ParsingAgainEmptiesListsFirst) {
  SetupConfig config;
  ASSERT_TRUE(setup::parseSetupConfig("<P><RunServer><i>a</i></RunServer></P>", config));
  // The same object is filled again; without emptying, the list would hold a and b.
  ASSERT_TRUE(setup::parseSetupConfig("<P><RunServer><i>b</i></RunServer></P>", config));
  EXPECT_EQ(config.RunServer, QStringList{QStringLiteral("b")});
}

TEST(SetupCfgFile, IsOneLineOfBase64OfTheExactBytes) {
  const QByteArray config = setuptest::ShippedConfig();
  const QByteArray file = setup::encodeSetupCfg(config);
  EXPECT_FALSE(file.contains('\n'));
  EXPECT_FALSE(file.contains('\r'));
  // The mark's three bytes EF BB BF make exactly four base64 characters, so this start does not
  // depend on what follows.
  EXPECT_TRUE(file.startsWith("77u/"));  // the byte order mark travels along
  EXPECT_EQ(setup::decodeSetupCfg(file), config);
  EXPECT_TRUE(setup::encodeSetupCfg(QByteArray()).isEmpty());
}

TEST(SetupCfgFile, DecodingSkipsCharactersOutsideTheAlphabet) {
  // Without the line breaks and the space, PFA+ is <P>, PC9Q is </P and Pg== is the last >.
  EXPECT_EQ(setup::decodeSetupCfg("PFA+\r\n PC9QPg==\n"), QByteArray("<P></P>"));
}

}  // namespace
