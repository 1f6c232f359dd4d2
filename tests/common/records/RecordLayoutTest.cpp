// The records are shared with the dialog library and Tellwire, which write
// into them by position: member order, types and the device record's bytes
// are what both sides rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "common/records/Records.h"

namespace {

// Byte offset of a member inside an object, for records that are not
// standard-layout (they hold string objects).
template <typename Record, typename Member>
std::ptrdiff_t OffsetIn(const Record& record, const Member& member) {
  // Subtracts two addresses within one object, so the second argument must be a member of that
  // very record, passed by reference. A copy or a member of another object would give a
  // meaningless distance. offsetof is not guaranteed to work for types that are not
  // standard-layout.
  return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record);
}

// Checks order only, not exact distances, because the size of a string object depends on the
// library and build. A member left out of the list is not checked at all.
template <typename Record>
void ExpectIncreasing(const Record& record, const std::vector<std::ptrdiff_t>& offsets) {
  // Each offset is compared with the one before it, so the loop starts at 1. The index in the
  // message counts from zero and names the later of the pair: if the first two were swapped, it
  // reports member 1.
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    EXPECT_LT(offsets[i - 1], offsets[i]) << "member " << i << " is out of order";
  }
  // The offsets are expected to rise, so bounding the last one bounds them all. The list must not
  // be empty, since back() on an empty vector is undefined.
  EXPECT_LT(offsets.back(), static_cast<std::ptrdiff_t>(sizeof(Record)));
}

// Demands the identical type, not just the same size: a 32-bit long in place of a 32-bit int
// counts as different.
template <typename T, typename U>
constexpr bool kSame = std::is_same_v<T, U>;

}  // namespace

TEST(DeviceChangeRecordTest, FieldsLandAtTheirLittleEndianOffsets) {
  // Declared without braces, so the zeros expected in the untouched fields have to come from the
  // type's own initial values.
  DeviceChangeRecord record;
  record.action = 1;
  record.device.present = 1;
  record.device.kind = 2;
  record.device.state = -1;
  std::strcpy(record.device.name, "HT_Key");
  // Ten bytes are four UTF-16 units plus the terminating zero unit, 5 * 2. They fill the space
  // from 156 up to vid at 166, and vid's ten reach up to library at 176.
  std::memcpy(record.device.pid, u"0004", 10);
  std::memcpy(record.device.vid, u"5448", 10);
  record.device.library[0] = u'S';
  record.device.serial[0] = u'7';

  // The size is written out so that the assertion below stops the build when the record grows or
  // shrinks. Copying the record out as raw bytes shows its real layout, and is only defined while
  // it stays trivially copyable.
  unsigned char bytes[1712];
  static_assert(sizeof bytes == sizeof record);
  std::memcpy(bytes, &record, sizeof bytes);

  struct Expected {
    std::size_t offset;
    std::vector<unsigned char> bytes;
  };
  // Each row gives a start offset and the leading bytes there, not the whole field. Numbers have
  // their lowest byte first, so action 1 reads 1, 0, 0, 0, and state -1 is four 0xff bytes. Text
  // units take two bytes each, so '0' is followed by a zero.
  const Expected expected[] = {
      {0, {1, 0, 0, 0}},                        // action
      {4, {1, 0, 0, 0, 0, 0, 0, 0}},            // present, three zero bytes, reserved
      {12, {2, 0, 0, 0}},                       // kind
      {16, {0, 0, 0, 0}},                       // reserved
      {20, {0xff, 0xff, 0xff, 0xff}},           // state -1
      {24, {0, 0, 0, 0}},                       // device handle
      {28, {'H', 'T', '_', 'K', 'e', 'y', 0}},  // name
      {156, {'0', 0, '0', 0, '0', 0, '4', 0, 0, 0}},
      {166, {'5', 0, '4', 0, '4', 0, '8', 0, 0, 0}},
      {176, {'S', 0, 0, 0}},  // library
      {432, {'7', 0, 0, 0}},  // serial
  };
  for (const Expected& field : expected) {
    // EXPECT lets the loop go on, so one run shows every field that moved, which helps when one
    // change shifts all that follow.
    EXPECT_EQ(0, std::memcmp(bytes + field.offset, field.bytes.data(), field.bytes.size()))
        << "at offset " << field.offset;
  }
  // The serial text starts at 432 and has 256 bytes, so the reserved part begins at 688 and runs
  // for 1024 bytes to the end. ASSERT stops at the first wrong byte instead of reporting up to
  // 1024 of them.
  for (std::size_t offset = 688; offset < sizeof bytes; ++offset) {
    ASSERT_EQ(0, bytes[offset]) << "reserved texts must stay zero, offset " << offset;
  }
}

TEST(DeviceChangeRecordTest, ANewRecordIsAllZero) {
  // Looks at the whole record, including the stretches between fields that the offset table above
  // does not reach.
  const DeviceChangeRecord record{};
  unsigned char bytes[sizeof record];
  std::memcpy(bytes, &record, sizeof bytes);
  for (unsigned char byte : bytes) ASSERT_EQ(0, byte);
}

TEST(SealDialogInfoTest, NamedMembersKeepTheirTypesAndOrder) {
  using R = SealDialogInfo;
  // These checks run at compile time, so a changed type stops the build before any test runs. They
  // matter beside the order check because a member can keep its place while its type, and so the
  // meaning of its bytes, changes.
  static_assert(kSame<decltype(R::VerifyResult), std::int32_t>);
  static_assert(kSame<decltype(R::SealPicWidthMM), double>);
  static_assert(kSame<decltype(R::SealPicHeightMM), double>);
  static_assert(kSame<decltype(R::SealOrder), std::int32_t>);
  static_assert(kSame<decltype(R::OnlineMode), std::int32_t>);
  static_assert(kSame<decltype(R::Cert), std::string>);
  static_assert(kSame<decltype(R::SealImageBase64), std::string>);
  static_assert(kSame<decltype(R::Reserved78), std::vector<std::string>>);
  static_assert(kSame<decltype(R::Timestamp), std::string>);

  // A const object without an initializer compiles only if the type has its own constructor or
  // gives its plain members starting values. The other records below depend on the same rule.
  const R r;
  // The list follows declaration order, and moving a member means the code on the other side
  // writes into the wrong one. The numbers in the reserved names have gaps, and Reserved73, used
  // in the next test, is not listed, so its place is not checked here.
  ExpectIncreasing(r, {
                          OffsetIn(r, r.VerifyResult),
                          OffsetIn(r, r.Reserved2),
                          OffsetIn(r, r.Reserved3),
                          OffsetIn(r, r.AppName),
                          OffsetIn(r, r.DocId),
                          OffsetIn(r, r.DocName),
                          OffsetIn(r, r.DocType),
                          OffsetIn(r, r.VersionText),
                          OffsetIn(r, r.Reserved9),
                          OffsetIn(r, r.UserCompanyNameChs),
                          OffsetIn(r, r.UserCompanyNameEng),
                          OffsetIn(r, r.CompanyType),
                          OffsetIn(r, r.SocialCredit),
                          OffsetIn(r, r.LegalPerson),
                          OffsetIn(r, r.LegalPersonId),
                          OffsetIn(r, r.Reserved16),
                          OffsetIn(r, r.KeySerialNumber),
                          OffsetIn(r, r.Reserved18),
                          OffsetIn(r, r.CertSerialNumber),
                          OffsetIn(r, r.SealTime),
                          OffsetIn(r, r.ComputerIP),
                          OffsetIn(r, r.ComputerMACAddr),
                          OffsetIn(r, r.DocDigest),
                          OffsetIn(r, r.SealName),
                          OffsetIn(r, r.SealCode),
                          OffsetIn(r, r.SealPicFormat),
                          OffsetIn(r, r.SealPicWidthMM),
                          OffsetIn(r, r.SealPicHeightMM),
                          OffsetIn(r, r.Cert),
                          OffsetIn(r, r.Reserved30),
                          OffsetIn(r, r.Reserved31),
                          OffsetIn(r, r.SealOrder),
                          OffsetIn(r, r.Reserved33),
                          OffsetIn(r, r.Reserved34),
                          OffsetIn(r, r.SealImageBase64),
                          OffsetIn(r, r.Reserved36),
                          OffsetIn(r, r.Reserved37),
                          OffsetIn(r, r.Reserved38),
                          OffsetIn(r, r.OnlineMode),
                          OffsetIn(r, r.Reserved40),
                          OffsetIn(r, r.Reserved41),
                          OffsetIn(r, r.SealType),
                          OffsetIn(r, r.Reserved43),
                          OffsetIn(r, r.Reserved44),
                          OffsetIn(r, r.Reserved45),
                          OffsetIn(r, r.Reserved46),
                          OffsetIn(r, r.Reserved47),
                          OffsetIn(r, r.Reserved48),
                          OffsetIn(r, r.ApprovalCompany),
                          OffsetIn(r, r.Reserved50),
                          OffsetIn(r, r.ProductDate),
                          OffsetIn(r, r.ProduceCompanyName),
                          OffsetIn(r, r.ProduceCompanyCode),
                          OffsetIn(r, r.ProductDateCopy),
                          OffsetIn(r, r.SealApplyPerson),
                          OffsetIn(r, r.SealApplyPersonId),
                          OffsetIn(r, r.Reserved57),
                          OffsetIn(r, r.Reserved58),
                          OffsetIn(r, r.Reserved59),
                          OffsetIn(r, r.Reserved60),
                          OffsetIn(r, r.Reserved70),
                          OffsetIn(r, r.Reserved71),
                          OffsetIn(r, r.Reserved74),
                          OffsetIn(r, r.Reserved75),
                          OffsetIn(r, r.Reserved76),
                          OffsetIn(r, r.Reserved77),
                          OffsetIn(r, r.Reserved78),
                          OffsetIn(r, r.Reserved79),
                          OffsetIn(r, r.Reserved82),
                          OffsetIn(r, r.Reserved83),
                          OffsetIn(r, r.Timestamp),
                      });
}

TEST(SealDialogInfoTest, StartsEmptyAndCopiesEveryMember) {
  SealDialogInfo seal;
  EXPECT_TRUE(seal.SealName.empty());
  EXPECT_TRUE(seal.SealImageBase64.empty());
  EXPECT_EQ(0, seal.VerifyResult);
  EXPECT_EQ(0.0, seal.SealPicWidthMM);
  EXPECT_TRUE(seal.Reserved78.empty());

  seal.Reserved78 = {"library", "data"};
  seal.Reserved73 = 2.5;
  seal.Reserved83 = "kept";
  // The copy is taken before the original's list is cleared. Finding both entries in it afterwards
  // proves that it owns its list and shares nothing with the original.
  const SealDialogInfo copy = seal;
  seal.Reserved78.clear();
  EXPECT_EQ((std::vector<std::string>{"library", "data"}), copy.Reserved78);
  EXPECT_EQ(2.5, copy.Reserved73);
  EXPECT_EQ("kept", copy.Reserved83);
}

TEST(DialogOptionValuesTest, IntegersStartAtNotGivenInOrder) {
  const DialogOptionValues o;
  // The braces need one common type, so the double FirstValue cannot join them and is checked
  // separately. It starts at 0.0, not at the -10 that the seven integers use.
  for (std::int32_t value : {o.AtomizePower, o.InFrontOfText, o.IsAcceptRevisions, o.IsSplitHalf, o.PagingConfirm,
                             o.IsOnePageChildFirst, o.IsSingleSide}) {
    EXPECT_EQ(-10, value);
  }
  EXPECT_EQ(0.0, o.FirstValue);
  static_assert(kSame<decltype(DialogOptionValues::FirstValue), double>);
  // IsSingleSide comes after the double, although it is checked with the other integers above.
  // Grouping the integers together would change the layout.
  ExpectIncreasing(o, {OffsetIn(o, o.AtomizePower), OffsetIn(o, o.InFrontOfText), OffsetIn(o, o.IsAcceptRevisions),
                       OffsetIn(o, o.IsSplitHalf), OffsetIn(o, o.PagingConfirm), OffsetIn(o, o.IsOnePageChildFirst),
                       OffsetIn(o, o.FirstValue), OffsetIn(o, o.IsSingleSide)});
}

TEST(SystemLoginInfoTest, FieldsInOrderWithTwoIntegers) {
  const _System_Login_Info a;
  static_assert(kSame<decltype(_System_Login_Info::userType), std::int32_t>);
  static_assert(kSame<decltype(_System_Login_Info::authenStatus), std::int32_t>);
  EXPECT_TRUE(a.authenName.empty());
  // The two integers sit among texts, userType fourth and authenStatus twelfth, so a swap with a
  // neighbour would shift the members in between as well as change their types.
  ExpectIncreasing(a, {OffsetIn(a, a.userAccount), OffsetIn(a, a.userPassword), OffsetIn(a, a.clientType),
                       OffsetIn(a, a.userType), OffsetIn(a, a.token), OffsetIn(a, a.id), OffsetIn(a, a.creditCode),
                       OffsetIn(a, a.authenName), OffsetIn(a, a.authenCardId), OffsetIn(a, a.authenEmail),
                       OffsetIn(a, a.authenPhone), OffsetIn(a, a.authenStatus), OffsetIn(a, a.registerDate),
                       OffsetIn(a, a.authenDate), OffsetIn(a, a.userName), OffsetIn(a, a.msg)});
}

TEST(SignMessageInfoTest, TellwireFieldsFirstThenTheAddinsTwoTexts) {
  const _Sign_Message_Info m;
  static_assert(kSame<decltype(_Sign_Message_Info::algo_type), std::int32_t>);
  static_assert(kSame<decltype(_Sign_Message_Info::ou_ext), std::int32_t>);
  // The reserved pair has to stay at the end: placed any earlier, it would shift the fields behind
  // it for code that writes by position. At the end it leaves the offsets of the first ten as they
  // are.
  ExpectIncreasing(
      m, {OffsetIn(m, m.algo_type), OffsetIn(m, m.hash), OffsetIn(m, m.sn), OffsetIn(m, m.ou_ext),
          OffsetIn(m, m.timestamp), OffsetIn(m, m.cert), OffsetIn(m, m.r), OffsetIn(m, m.s), OffsetIn(m, m.md5),
          OffsetIn(m, m.timestampverify), OffsetIn(m, m.reserved11), OffsetIn(m, m.reserved12)});
}
