// Where the module looks for its type library.
#include <gtest/gtest.h>

#include "host/module/ModuleImage.h"

namespace {

// Only a dot after the last separator starts an extension: "C:\Vantrel 1.2\PAVO18" gains ".tlb"
// instead of being cut at "1", and a forward slash ends a folder as well.
TEST(ModuleImage, TheTypeLibrarySitsBesideTheModuleUnderItsName) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Program Files\\Vantrel\\PAVO18.ocx", u"C:\\Program Files\\Vantrel\\PAVO18.tlb"},
      {u"C:\\Vantrel 1.2\\PAVO18", u"C:\\Vantrel 1.2\\PAVO18.tlb"},
      {u"/opt/vantrel.d/PAVO18.ocx", u"/opt/vantrel.d/PAVO18.tlb"},
      {u"PAVO18.ocx", u"PAVO18.tlb"},
  };
  for (const auto& [module, typeLib] : cases) EXPECT_EQ(host::module::TypeLibPathBeside(module), typeLib);
}

}  // namespace
