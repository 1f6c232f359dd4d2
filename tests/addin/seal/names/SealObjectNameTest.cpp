// Seal shape names: the formats, the parser's reading of documents' names,
// and the joining of a worksheet's record pieces.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <seal/names/SealObjectName.h>
#include <seal/names/SheetSealPieces.h>

namespace {

// A part of -1 means a name without a part, while 0 is a real part and gives "_000". The order is
// padded to three digits but not cut: 12 gives "012", 1234 stays "1234".
TEST(SealObjectName, Formats) {
  struct Row {
    const char* tag;
    const char* code;
    std::int32_t order;
    std::int32_t part;
    const char* name;
  };
  const Row rows[] = {
      {"WLSI", "A1", 3, -1, "WLSI&A1_003"},        {"WLSI", "A1", 3, 2, "WLSI&A1_003_002"},
      {"WLSD", "A1", 12, -1, "WLSD&A1_012"},       {"WLSD", "A1", 1234, -1, "WLSD&A1_1234"},
      {"WLSD", "A1", 100, 0, "WLSD&A1_100_000"},   {"WLSD", "A1", 1000, 0, "WLSD&A1_1000_000"},
      {"WLSD", "A1", INT_MAX, -1, "WLSD&A1_2147483647"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatSealObjectName(row.tag, row.code, row.order, row.part), row.name);
    EXPECT_EQ(FormatSealObjectNameWide(row.tag, row.code, row.order, row.part),
              std::u16string(row.name, row.name + std::strlen(row.name)));
  }
  EXPECT_EQ(FormatDataShapeName("A1", 3), "WLSD&A1_003");
}

TEST(SealObjectName, NamesOverNinetyNineCharactersAreRefused) {
  // "WLSD&_001" has 9 characters, so the code is 90 long and the name lands exactly on the limit
  // of 99. One more character must give an empty string, not a shortened name.
  const std::string fits(99 - std::string("WLSD&_001").size(), 'C');
  EXPECT_EQ(FormatSealObjectName("WLSD", fits, 1, -1).size(), 99u);
  EXPECT_EQ(FormatSealObjectName("WLSD", fits + "C", 1, -1), "");
  // Part 0 adds the four characters "_000", so this name would need 103.
  EXPECT_EQ(FormatSealObjectName("WLSI", fits, 1, 0), "") << "the part pushes it past 99";
  EXPECT_EQ(FormatDataShapeName(fits + "C", 1), "");
}

// The tag ends at the first "&" and the code at the first "_" after it; then come the order and,
// after another "_", the part. In "WLSD&A_B_003" the order is therefore read from "B_003", which
// gives 0. A missing or unreadable part gives -1, and numbers too large for 32 bits stop at
// INT_MAX or INT_MIN.
TEST(SealObjectName, Parses) {
  struct Row {
    const char16_t* name;
    const char* tag;
    const char* code;
    std::int32_t order;
    std::int32_t part;
  };
  const Row rows[] = {
      {u"WLSD&A1_003", "WLSD", "A1", 3, -1},
      {u"WLSI&A1_003_002", "WLSI", "A1", 3, 2},
      {u"WLSD&A1_100", "WLSD", "A1", 100, -1},
      {u"WLSD&A1_1000", "WLSD", "A1", 1000, -1},
      {u"WLSD&A_B_003", "WLSD", "A", 0, -1},    // a code with "_" does not survive
      {u"WLSD&A1_", "WLSD", "A1", 0, -1},       // no digits: order 0
      {u"WLSD&A1_7x", "WLSD", "A1", 7, -1},     // leading digits only
      {u"WLSD&A1_-4", "WLSD", "A1", -4, -1},
      {u"WLSD&A1_5_x", "WLSD", "A1", 5, -1},    // the part does not read
      {u"WLSD&A1_5x_6", "WLSD", "A1", 5, -1},   // "_" must follow the order
      {u"WLSD&A1_99999999999", "WLSD", "A1", INT_MAX, -1},
      {u"WLSD&A1_-99999999999_99999999999", "WLSD", "A1", INT_MIN, INT_MAX},
      {u"&A1_001", "", "A1", 1, -1},
      {u"WLSD&&_001", "WLSD", "&", 1, -1},
  };
  for (const Row& row : rows) {
    std::string tag = "unset";
    std::string code = "unset";
    // The start values differ from the expected results, so a field the parser leaves unwritten is
    // caught.
    std::int32_t order = -99;
    std::int32_t part = -99;
    ASSERT_TRUE(ParseSealObjectName(row.name, &tag, &code, &order, &part));
    EXPECT_EQ(tag, row.tag);
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(order, row.order);
    EXPECT_EQ(part, row.part);
  }
}

TEST(SealObjectName, NamesWithoutAmpersandOrUnderscoreDoNotParse) {
  // The outputs must keep their old values when parsing fails, so a caller's defaults survive a
  // foreign shape name.
  for (const char16_t* name : {u"WLSDA1_003", u"WLSD&A1", u"", u"Picture 3"}) {
    std::string code = "unset";
    std::int32_t order = -99;
    EXPECT_FALSE(ParseSealObjectName(name, nullptr, &code, &order, nullptr));
    EXPECT_EQ(code, "unset");
    EXPECT_EQ(order, -99);
  }
  // Null is accepted for outputs the caller does not need, here for all four at once.
  EXPECT_TRUE(ParseSealObjectName(u"WLSD&A1_001", nullptr, nullptr, nullptr, nullptr));
}

// The prefix must stand at the very start of the name, and a name shorter than the prefix does not
// match. The unknown kind 2 gives false.
TEST(SealObjectName, KindsByTheStartOfTheName) {
  EXPECT_TRUE(IsSealObjectName(u"WLSI&A1_003", kSealPictureName));
  EXPECT_FALSE(IsSealObjectName(u"WLSI&A1_003", kSealDataName));
  EXPECT_TRUE(IsSealObjectName(u"WLSD&A1_003_000", kSealDataName));
  EXPECT_FALSE(IsSealObjectName(u"x WLSD&A1_003", kSealDataName));
  EXPECT_FALSE(IsSealObjectName(u"WLSD&A1_003", 2));
  EXPECT_FALSE(IsSealObjectName(u"WLS", kSealDataName));
}

TEST(SealObjectName, DataIdOfAShapeDropsThePart) {
  EXPECT_EQ(DataIdOfShapeName(u"WLSD&A1_003_000"), "WLSD&A1_003");
  EXPECT_EQ(DataIdOfShapeName(u"WLSD&A1_003"), "WLSD&A1_003");
  // A name that does not parse comes back whole instead of empty.
  EXPECT_EQ(DataIdOfShapeName(u"WLSD broken"), "WLSD broken");
}

TEST(SheetSealPieces, JoinsPiecesInPartOrder) {
  CSheetSealPieces pieces;
  // The pieces of two keys go in mixed up, and A1_003 must come out ahead although B2_001 was
  // added first. The return value tells whether the shape was taken as a data piece.
  EXPECT_TRUE(pieces.AddShape(u"WLSD&B2_001_002", u"cc"));
  EXPECT_TRUE(pieces.AddShape(u"WLSD&A1_003_000", u"aa"));
  EXPECT_TRUE(pieces.AddShape(u"WLSD&A1_003_001", u"bb"));
  EXPECT_TRUE(pieces.AddShape(u"WLSD&B2_001_000", u"xx"));
  EXPECT_TRUE(pieces.AddShape(u"WLSD&A1_003_002", u"dd"));
  EXPECT_FALSE(pieces.AddShape(u"WLSI&A1_003_000", u"picture"));
  EXPECT_FALSE(pieces.AddShape(u"Text Box 1", u"user"));
  const auto joined = pieces.JoinTexts();
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].key, "A1_003");
  EXPECT_EQ(joined[0].dataShapeName, "WLSD&A1_003");
  EXPECT_EQ(joined[0].text, u"aabbdd");
  // Parts 0 and 2 only: the count is 2, so part 1 adds nothing and part 2
  // is not reached.
  EXPECT_EQ(joined[1].key, "B2_001");
  EXPECT_EQ(joined[1].text, u"xx");
}

// The length limit applies to the key, which is code plus order: 45 characters and "_003" make 49
// and fit, 46 make 50 and are refused.
TEST(SheetSealPieces, LaterShapeOfTheSamePartWinsAndLongKeysAreRefused) {
  CSheetSealPieces pieces;
  pieces.AddShape(u"WLSD&A1_003_000", u"old");
  pieces.AddShape(u"WLSD&A1_003_000", u"new");
  EXPECT_TRUE(pieces.AddShape(u"WLSD&" + std::u16string(45, u'C') + u"_003_000", u"fits")) << "49 characters";
  EXPECT_FALSE(pieces.AddShape(u"WLSD&" + std::u16string(46, u'C') + u"_003_000", u"too long"));
  const auto joined = pieces.JoinTexts();
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].text, u"new");
}

}  // namespace
