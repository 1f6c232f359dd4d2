// The legacy digest's hashes and the feeding of digest parts into MD5.
#include <gtest/gtest.h>

#include <string>

#include "foundation/crypto/MD5Checksum.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/DigestPartFeed.h"
#include "host/adapter/FullDigest.h"
#include "host/adapter/SealFieldHash.h"
#include "seal/record/SealInfo.h"

namespace {

using namespace host_adapter;

std::u16string Md5Of(const std::string& bytes) { return Md5HexOfBuffer(bytes.data(), bytes.size()); }

std::u16string Wide(const std::string& hex) { return std::u16string(hex.begin(), hex.end()); }

// Chinese text of at least `units` units with a surrogate pair (one "?" in
// GBK) across every 1024-unit edge.
std::u16string LongPart(std::size_t units) {
  std::u16string part;
  while (part.size() < units) part += u"签章 seal 文档 ";
  for (std::size_t at = 1023; at + 1 < part.size(); at += 1024) {
    part[at] = 0xD83D;
    part[at + 1] = 0xDE00;
  }
  return part;
}

TEST(SealFieldHash, HashTextIsTheMd5OfTheAnsiBytes) {
  EXPECT_EQ(u"d41d8cd98f00b204e9800998ecf8427e", HashText(u""));
  EXPECT_EQ(u"900150983cd24fb0d6963f7d28e17f72", HashText(u"abc"));
  // "中文" is four bytes in GBK, all of them hashed.
  EXPECT_EQ(Md5Of("\xD6\xD0\xCE\xC4"), HashText(u"中文"));
}

TEST(SealFieldHash, RecordFieldsAreJoinedInTheirFixedOrder) {
  SES_ESealInfo1 record;
  std::string* members[] = {&record.UnitName,        &record.UnitType,          &record.QyCode,
                            &record.KeySerialNumber, &record.LegalPerson,       &record.LegalCert,
                            &record.SealName,        &record.SealCode,          &record.SealType,
                            &record.SealShape,       &record.SealExt,           &record.SealAuditUnitCode,
                            &record.SealAuditDate,   &record.SealMakeUnitCode,  &record.SealMakeDate,
                            &record.SealApplyPerson, &record.SealApplyPersonCert};
  std::string joined;
  for (std::size_t i = 0; i < std::size(members); ++i) {
    *members[i] = std::string(1, static_cast<char>('a' + i));
    joined += *members[i];
  }
  // Members outside the seventeen take no part.
  record.UniteName = "x";
  record.SealMakeUnit = "y";
  EXPECT_EQ("abcdefghijklmnopq", joined);
  EXPECT_EQ(Md5Of(joined), HashSealRecordFields(record));
}

TEST(SealFieldHash, APartFeedsAsManyAnsiBytesAsItHasUtf16Units) {
  // "中文ab" is 6 bytes in GBK but 4 UTF-16 units: only "\xD6\xD0\xCE\xC4" enters.
  EXPECT_EQ(Md5Of("\xD6\xD0\xCE\xC4"), DigestOfParts({u"中文ab"}));
  EXPECT_EQ(Md5Of("ab" "\xD6\xD0"), DigestOfParts({u"ab", u"中文"}));
  EXPECT_EQ(Md5Of("plain"), DigestOfParts({u"pl", u"", u"ain"}));
}

// A document-sized part goes in slice by slice; the bytes must be those of
// the part converted whole: surrogate pairs (one "?" in GBK) at every place a
// slice could end, an unpaired half, Chinese text all along.
TEST(SealFieldHash, ALongPartFeedsTheBytesOfItsWholeConversion) {
  std::u16string part = LongPart(300000);
  part[777] = 0xDC00;
  const std::string whole = GetStringUtility().WideToMultiByte(CP_ACP, part);
  ASSERT_GT(whole.size(), part.size()) << "Chinese text has more bytes than units";
  EXPECT_EQ(Md5Of(whole.substr(0, part.size())), DigestOfParts({part}));
  const std::u16string half = part.substr(0, part.size() / 2);
  EXPECT_EQ(Md5Of(whole.substr(0, part.size()) + GetStringUtility().WideToMultiByte(CP_ACP, half).substr(0, half.size())),
            DigestOfParts({part, half}));
}

// A part read chunk by chunk, as a document's runs come, feeds the bytes of
// the part converted whole, wherever the chunks end: inside a pair, next to
// the feed's own slice edge, one unit at a time.
TEST(SealFieldHash, APartFedInChunksFeedsTheBytesOfItsWholeConversion) {
  std::u16string part = LongPart(70000);
  part[16383] = 0xD83D;  // the last unit of the feed's first slice, paired
  part[16384] = 0xDE00;
  part.back() = 0xD800;  // unpaired at the very end
  const std::string whole = GetStringUtility().WideToMultiByte(CP_ACP, part);
  const std::u16string expected = Md5Of(whole.substr(0, part.size()));
  for (const std::size_t chunkSize : {1u, 7u, 1024u, 16383u, 16385u, 70000u}) {
    CMD5Checksum md5;
    DigestPartFeed feed(md5, part.size());
    for (std::size_t at = 0; at < part.size(); at += chunkSize) feed.Append(std::u16string_view(part).substr(at, chunkSize));
    feed.Finish();
    EXPECT_EQ(expected, md5.Final()) << "chunks of " << chunkSize;
  }
}

// The three digests a record carries, of fixed parts: the answers stored
// documents hold, so they must never change. Worked out apart from this
// code (GBK, UTF-8 and MD5 of the bytes each form takes).
TEST(SealFieldHash, FedPartsGiveTheKnownDigestsOfEveryForm) {
  CMD5Checksum md5;
  FullDigest full;
  for (const std::u16string part : {u"签章 seal", u"", u"文档ab", u"印章\U0001F600x", u"plain"}) {
    FeedDigestPart(md5, part, &full);
  }
  EXPECT_EQ(u"1e940a9f178d0e00ecbc36c425471777", md5.Final());
  EXPECT_EQ("dc9ccde7150132694723f1ccd8d2daf7", full.EarlierForm());
  EXPECT_EQ("8994d84dea530a8f3b317db6c1d80ca4", full.CurrentForm());
}

// Document-sized parts, fed in chunks of any size, give each form the bytes
// of the parts converted whole: the truncated ANSI bytes, every ANSI byte,
// and the UTF-8 with the end of each part.
TEST(SealFieldHash, LongPartsFeedEveryFormTheBytesOfTheirWholeConversion) {
  std::u16string first = LongPart(70000);
  first[16383] = 0xD83D;  // a pair across the feed's first slice edge
  first[16384] = 0xDE00;
  const std::u16string second = u"ascii only " + std::u16string(50000, u'a');
  const std::u16string third = LongPart(33000);
  const std::u16string* const parts[] = {&first, &second, &third};
  std::string truncated;
  std::string ansi;
  std::string utf8;
  for (const std::u16string* part : parts) {
    const std::string whole = GetStringUtility().WideToMultiByte(CP_ACP, *part);
    truncated += whole.substr(0, part->size());
    ansi += whole;
    utf8 += GetStringUtility().WideToMultiByte(CP_UTF8, *part) + kPartEnd;
  }
  for (const std::size_t chunkSize : {1u, 1000u, 16385u, 70000u}) {
    CMD5Checksum md5;
    FullDigest full;
    for (const std::u16string* part : parts) {
      DigestPartFeed feed(md5, part->size(), &full);
      for (std::size_t at = 0; at < part->size(); at += chunkSize) {
        feed.Append(std::u16string_view(*part).substr(at, chunkSize));
      }
      feed.Finish();
    }
    EXPECT_EQ(Md5Of(truncated), md5.Final()) << "chunks of " << chunkSize;
    EXPECT_EQ(Md5Of(ansi), Wide(full.EarlierForm())) << "chunks of " << chunkSize;
    EXPECT_EQ(Md5Of(utf8), Wide(full.CurrentForm())) << "chunks of " << chunkSize;
  }
}

}  // namespace
