// The libraries as files: their exports, their builds' VID/PID, the entries
// that are not modelled, and a build that lacks an export.
#include <vector>

#include "SkfTestSupport.h"
#include "skf/SkfEntryNames.h"

namespace {

using skf::testing::Build;
using skf_test::LoadedLibrary;
using skf_test::SkfTest;

// Turns the shared entry list into strings by expanding it with a macro that stringizes each name,
// so the names tested here follow that list. The vector is built on the first call and returned by
// reference afterwards.
const std::vector<std::string>& EntryNames() {
  static const std::vector<std::string> names = {
#define SKF_NAME_TEXT(name) #name,
      SKF_ENTRY_NAMES(SKF_NAME_TEXT)
#undef SKF_NAME_TEXT
  };
  return names;
}

TEST_F(SkfTest, BothBuildsExportAll78EntriesAndOnlyThose) {
  // Pins the length of the list itself; without it, an entry dropped from the list would also drop
  // out of the lookup loop below unnoticed.
  ASSERT_EQ(78u, EntryNames().size());
  for (const Build build : {Build::MToken, Build::SkfApi}) {
    LoadedLibrary library(skf::testing::BuiltLibrary(build));
    EXPECT_EQ(skf::testing::InfoOf(build).file, skf::testing::BuiltLibrary(build).filename().string());
    for (const std::string& name : EntryNames())
      EXPECT_NE(nullptr, GetProcAddress(library.Module(), name.c_str())) << name;
    EXPECT_EQ(nullptr, GetProcAddress(library.Module(), "ThisBuild"));
  }
}

TEST_F(SkfTest, AVariantCanLackAnExport) {
  LoadedLibrary library(SKF_NO_CLOSEHANDLE_FILE);
  EXPECT_EQ(nullptr, GetProcAddress(library.Module(), "SKF_CloseHandle"));
  // An entry that is still there shows that the null above comes from the missing export and not
  // from a library that failed to load.
  EXPECT_NE(nullptr, GetProcAddress(library.Module(), "SKF_MacFinal"));
}

TEST_F(SkfTest, EntriesOutsideTheModelAnswerNotSupportedAndAreLogged) {
  LoadedLibrary library(skf::testing::BuiltLibrary(Build::MToken));
  for (const char* name : {"SKF_VerifyPIN", "SKF_CloseHandle", "SKF_ECCSignData"})
    EXPECT_EQ(SAR_NOTSUPPORTYETERR, library.Get<PFN_SKF_Any>(name)()) << name;
  // SetUp empties the call log, so the single call made in the loop above is the one record
  // expected under this name.
  const auto calls = skf::testing::CallsOf("SKF_CloseHandle");
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(SAR_NOTSUPPORTYETERR, calls[0]["result"].asUInt());
  EXPECT_EQ("mtoken_gm3000_x86.dll", calls[0]["library"].asString());
}

TEST_F(SkfTest, EachBuildListsOnlyKeysOfItsOwnVidAndPid) {
  skf::testing::KeyOptions mtoken;
  mtoken.serial = "MT1";
  skf::testing::CreateKey(mtoken);
  skf::testing::KeyOptions skfapi;
  skfapi.build = Build::SkfApi;
  skfapi.serial = "HT1";
  skfapi.name = "HT key";
  skf::testing::CreateKey(skfapi);
  const auto listed = [](Build build) {
    LoadedLibrary library(skf::testing::BuiltLibrary(build));
    char names[1024] = {};
    ULONG size = sizeof names;
    EXPECT_EQ(SAR_OK, library.Get<PFN_SKF_EnumDev>("SKF_EnumDev")(TRUE, names, &size));
    // After the call, size holds the bytes of the whole name list with its closing zeros, so the
    // string is built by length and not cut at the first zero.
    return std::string(names, size);
  };
  // The explicit lengths keep the zeros inside the literals: 10 characters plus two zeros make 12,
  // and 6 plus two make 8.
  EXPECT_EQ(std::string("USBKEY-MT1\0\0", 12), listed(Build::MToken));
  EXPECT_EQ(std::string("HT key\0\0", 8), listed(Build::SkfApi));
}

}  // namespace
