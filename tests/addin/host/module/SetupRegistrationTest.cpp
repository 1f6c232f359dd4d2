// The setup programs register the add-in in-process: the install engine
// unpacks a package holding the real PAVO18.ocx and its type library and
// calls the module's DllRegisterServer; COM then finds the module through
// the registry as a host does; the uninstaller's step calls
// DllUnregisterServer, which takes our keys and leaves everyone else's.
#include <gtest/gtest.h>

#include <QFile>

#include "InstallTestSupport.h"
#include "ModuleTestSupport.h"
#include "com_test_support.h"
#include "host/module/SealAddinIds.h"
#include "setup/MachinePath.h"
#include "uninstaller/SystemDir.h"
#include "winsim/machine.h"

namespace {

using moduletest::Snapshot;

Snapshot Ours(const Snapshot& lines) {
  Snapshot ours;
  for (const std::string& line : lines)
    if (moduletest::NamesOurs(line)) ours.insert(line);
  return ours;
}

class SetupRegistrationTest : public comtest::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    moduletest::SeedNeighbours();
    before_ = moduletest::TakeSnapshot();
  }
  Snapshot before_;
};

TEST_F(SetupRegistrationTest, TheInstallerRegistersTheRealModuleAndTheUninstallerRemovesIt) {
  // The shipped product with the add-in as the build made it.
  const QString product = setuptest::MakeProductFolder();
  QFile::remove(product + QStringLiteral("/PAVO18.ocx"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PAVO18_MODULE), product + QStringLiteral("/PAVO18.ocx")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PAVO18_TYPELIB), product + QStringLiteral("/PAVO18.tlb")));
  const QString package = setuptest::Scratch(QStringLiteral("VantrelInstall.pkg"));
  ASSERT_FALSE(setuptest::BuildPackage(package, {product}, setuptest::ShippedConfig()).isEmpty());

  InstallPack engine;
  ASSERT_TRUE(engine.readPackage(package));
  engine.setPauseMs(0);
  setuptest::InstallFolderHost();  // the window makes the folder before the engine runs
  ASSERT_TRUE(engine.StartInstall(setuptest::Dir())) << engine.lastFailure().toStdString();
  EXPECT_EQ(engine.failedRegistrations(), 0);

  const std::u16string modulePath = (setuptest::Dir() + QStringLiteral("PAVO18.ocx")).toStdU16String();
  const Snapshot installed = moduletest::TakeSnapshot();
  EXPECT_EQ(Ours(moduletest::Added(before_, installed)),
            moduletest::ExpectedRegistration(moduletest::Scope::Machine, modulePath));

  // A host finds the module by the class's registration and gets its factory.
  IClassFactory* factory = nullptr;
  ASSERT_HRESULT(CoGetClassObject(host::module::CLSID_SealAddin, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory)),
                 S_OK);
  EXPECT_TRUE(winsim::com::testing::IsServerLoaded(winsim::ToHostPath(modulePath)));
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(winsim::com::testing::IsServerLoaded(winsim::ToHostPath(modulePath)))
      << "an idle module goes although its factory is kept";

  SystemDir uninstaller;
  EXPECT_EQ(uninstaller.UnregisterComServer(QString::fromStdU16String(modulePath)), 0);
  const Snapshot removed = moduletest::TakeSnapshot();
  EXPECT_TRUE(Ours(removed).empty()) << *Ours(removed).begin();
  for (const std::string& line : before_) EXPECT_TRUE(removed.contains(line)) << line << " was a neighbour's";
}

}  // namespace
