// The setup configuration: the XML carried in the package, and
// "SetupCfg.xml", its Base64 form that the uninstaller reads back.
#include <QByteArray>
#include <QString>

#include "FuzzSupport.h"
#include "SetupTestSupport.h"
#include "setup/SetupConfig.h"

WINSIM_FUZZ_SEEDS(seeds) {
  const QByteArray shipped = setuptest::ShippedConfig();
  const QByteArray full = setuptest::ConfigWith(
      QStringLiteral("签章"),
      QStringLiteral("<ShowExe><Item Name=\"a\">a.exe</Item></ShowExe><RunServer><Item>s.exe</Item></RunServer>"
                     "<KillBeforeInstall><Item>WINWORD.EXE</Item></KillBeforeInstall>"));
  seeds.Add("shipped.xml", shipped.toStdString());
  seeds.Add("full.xml", full.toStdString());
  seeds.Add("SetupCfg.xml", setup::encodeSetupCfg(full).toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  setup::SetupConfig config;
  setup::parseSetupConfig(bytes, config);
  // The uninstaller's way: the file's Base64 back to the XML, then parsed.
  const QByteArray decoded = setup::decodeSetupCfg(bytes);
  setup::parseSetupConfig(decoded, config);
  // Whatever the file held, encoding what it decodes to gives it back.
  if (setup::decodeSetupCfg(setup::encodeSetupCfg(decoded)) != decoded) __builtin_trap();
  return 0;
}
