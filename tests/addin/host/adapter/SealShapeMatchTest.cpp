// Seal shapes found by their parsed names, never by a text search.
#include <gtest/gtest.h>

#include "host/adapter/SealShapeMatch.h"

namespace {

using namespace host_adapter;

TEST(SealShapeMatch, PictureNameReplacesOnlyTheLeadingTag) {
  EXPECT_EQ(u"WLSI&C1_100", SealPictureNameOfDataId(u"WLSD&C1_100"));
  EXPECT_EQ(u"WLSI&WLSD_100", SealPictureNameOfDataId(u"WLSD&WLSD_100"));
  EXPECT_EQ(u"X&C1_100", SealPictureNameOfDataId(u"X&C1_100"));
}

TEST(SealShapeMatch, KeysOfOrder100DoNotTakeOrder1000) {
  struct Case {
    const char16_t* shape;
    const char16_t* key;
    bool matches;
  };
  const Case cases[] = {
      {u"WLSI&C1_100", u"&C1_100", true},
      {u"WLSD&C1_100", u"&C1_100", true},
      {u"WLSI&C1_100_002", u"&C1_100", true},
      {u"WLSD&C1_100_000", u"&C1_100", true},
      {u"WLSI&C1_1000", u"&C1_100", false},
      {u"WLSD&C1_1005_000", u"&C1_100", false},
      {u"WLSI&C1_100", u"WLSI&C1_100", true},
      {u"WLSD&C1_100", u"WLSI&C1_100", false},
      {u"WLSI&C1_100_001", u"WLSI&C1_100_001", true},
      {u"WLSI&C1_100_002", u"WLSI&C1_100_001", false},
      {u"WLSI&C12_100", u"&C1_100", false},
      {u"Picture 1", u"&C1_100", false},
      {u"anything", u"anything", true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].matches, ShapeNameMatchesSealKey(cases[i].shape, cases[i].key)) << "case " << i;
  }
}

}  // namespace
