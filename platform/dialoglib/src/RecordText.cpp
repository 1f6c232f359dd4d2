/*
 * Moves records to and from JSON by way of tables that pair a JSON name with a pointer to a
 * member. Filling goes from a public function through FillRecord, which works on a copy, to
 * FillField, which finds the name, checks the value's type and turns UTF-8 text into GBK.
 * Describing walks the seal and option tables the other way, back to UTF-8, while device entries
 * are put together by hand. Both directions share those tables, so a new row there changes what
 * can be filled and what is described.
 */
#include "RecordText.h"

#include <openssl/evp.h>
#include <winsim/machine.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>

#include "AnsiText.h"

namespace dialoglib {

namespace {

// The member pointer is not an address but a place within a Record; record.*(field.member) joins
// it to the record at hand. The name must match the answer's key exactly, case included.
template <typename Record>
struct TextField {
  const char* name;
  std::string Record::*member;
};
template <typename Record>
struct IntField {
  const char* name;
  std::int32_t Record::*member;
};
template <typename Record>
struct DoubleField {
  const char* name;
  double Record::*member;
};

// Views of the constant arrays, not copies, so the arrays must outlive the table. A record without
// members of some kind passes {} for it, and a lookup in that empty span finds nothing.
template <typename Record>
struct FieldTable {
  std::span<const TextField<Record>> texts;
  std::span<const IntField<Record>> ints;
  std::span<const DoubleField<Record>> doubles;
};

// Key and member come from one token, so they cannot drift apart: TEXT(SealDialogInfo, DocId)
// gives {"DocId", &SealDialogInfo::DocId}. The macros are undefined after the last table, so that
// such short names rewrite no later code.
#define TEXT(record, name) \
  TextField<record> { #name, &record::name }
#define INT(record, name) \
  IntField<record> { #name, &record::name }
#define DOUBLE(record, name) \
  DoubleField<record> { #name, &record::name }

// Used for filling only: no function here describes a login record, so userPassword is not copied
// into a description.
constexpr TextField<_System_Login_Info> kLoginTexts[] = {
    TEXT(_System_Login_Info, userAccount),  TEXT(_System_Login_Info, userPassword),
    TEXT(_System_Login_Info, clientType),   TEXT(_System_Login_Info, token),
    TEXT(_System_Login_Info, id),           TEXT(_System_Login_Info, creditCode),
    TEXT(_System_Login_Info, authenName),   TEXT(_System_Login_Info, authenCardId),
    TEXT(_System_Login_Info, authenEmail),  TEXT(_System_Login_Info, authenPhone),
    TEXT(_System_Login_Info, registerDate), TEXT(_System_Login_Info, authenDate),
    TEXT(_System_Login_Info, userName),     TEXT(_System_Login_Info, msg),
};
constexpr IntField<_System_Login_Info> kLoginInts[] = {
    INT(_System_Login_Info, userType),
    INT(_System_Login_Info, authenStatus),
};

// The members of the seal record that the add-in reads or writes; the others
// belong to the library and stay untouched.
constexpr TextField<SealDialogInfo> kSealTexts[] = {
    TEXT(SealDialogInfo, AppName),
    TEXT(SealDialogInfo, DocId),
    TEXT(SealDialogInfo, DocName),
    TEXT(SealDialogInfo, DocType),
    TEXT(SealDialogInfo, VersionText),
    TEXT(SealDialogInfo, UserCompanyNameChs),
    TEXT(SealDialogInfo, UserCompanyNameEng),
    TEXT(SealDialogInfo, CompanyType),
    TEXT(SealDialogInfo, SocialCredit),
    TEXT(SealDialogInfo, LegalPerson),
    TEXT(SealDialogInfo, LegalPersonId),
    TEXT(SealDialogInfo, KeySerialNumber),
    TEXT(SealDialogInfo, CertSerialNumber),
    TEXT(SealDialogInfo, SealTime),
    TEXT(SealDialogInfo, ComputerIP),
    TEXT(SealDialogInfo, ComputerMACAddr),
    TEXT(SealDialogInfo, DocDigest),
    TEXT(SealDialogInfo, SealName),
    TEXT(SealDialogInfo, SealCode),
    TEXT(SealDialogInfo, SealPicFormat),
    TEXT(SealDialogInfo, Cert),
    TEXT(SealDialogInfo, SealImageBase64),
    TEXT(SealDialogInfo, SealType),
    TEXT(SealDialogInfo, ApprovalCompany),
    TEXT(SealDialogInfo, ProductDate),
    TEXT(SealDialogInfo, ProduceCompanyName),
    TEXT(SealDialogInfo, ProduceCompanyCode),
    TEXT(SealDialogInfo, ProductDateCopy),
    TEXT(SealDialogInfo, SealApplyPerson),
    TEXT(SealDialogInfo, SealApplyPersonId),
    TEXT(SealDialogInfo, Timestamp),
};
constexpr IntField<SealDialogInfo> kSealInts[] = {
    INT(SealDialogInfo, VerifyResult),
    INT(SealDialogInfo, SealOrder),
    INT(SealDialogInfo, OnlineMode),
};
constexpr DoubleField<SealDialogInfo> kSealDoubles[] = {
    DOUBLE(SealDialogInfo, SealPicWidthMM),
    DOUBLE(SealDialogInfo, SealPicHeightMM),
};

constexpr IntField<DialogOptionValues> kOptionInts[] = {
    INT(DialogOptionValues, AtomizePower),      INT(DialogOptionValues, InFrontOfText),
    INT(DialogOptionValues, IsAcceptRevisions), INT(DialogOptionValues, IsSplitHalf),
    INT(DialogOptionValues, PagingConfirm),     INT(DialogOptionValues, IsOnePageChildFirst),
    INT(DialogOptionValues, IsSingleSide),
};
constexpr DoubleField<DialogOptionValues> kOptionDoubles[] = {
    DOUBLE(DialogOptionValues, FirstValue),
};

#undef TEXT
#undef INT
#undef DOUBLE

// Gives the end iterator when no row matches, so the caller must compare with end() of the same
// span before using the result.
template <typename Fields>
auto FindField(const Fields& fields, const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return name == field.name; });
}

// Sets one member of the record from the answer's member of that name;
// false (with a message) for a name the table lacks or a value of the wrong
// type.
template <typename Record>
bool FillField(const FieldTable<Record>& table, const std::string& name, const Json::Value& value, Record& record,
               std::string& error) {
  if (auto text = FindField(table.texts, name); text != table.texts.end()) {
    if (!value.isString()) {
      error = name + " must be a text";
      return false;
    }
    // The conversion writes straight into the member, so the record passed in must be one that can
    // be dropped on failure, as FillRecord's copy is.
    if (!Utf8ToAnsi(value.asString(), record.*(text->member))) {
      error = name + " has no GBK form";
      return false;
    }
    return true;
  }
  if (auto integer = FindField(table.ints, name); integer != table.ints.end()) {
    // The test goes by value, not by spelling: 3.0 passes and is stored as 3, while 3.5 and
    // 2147483648 are refused.
    if (!value.isInt()) {
      error = name + " must be a 32-bit integer";
      return false;
    }
    record.*(integer->member) = value.asInt();
    return true;
  }
  if (auto number = FindField(table.doubles, name); number != table.doubles.end()) {
    // Integers count as numeric too, so 40 is stored as 40.0, but the text "40" is refused.
    if (!value.isNumeric()) {
      error = name + " must be a number";
      return false;
    }
    record.*(number->member) = value.asDouble();
    return true;
  }
  error = "unknown member " + name;
  return false;
}

// The special handler sees each member before the table does and returns true for a name it has
// dealt with. error must be empty on entry, because a text left in it would pass for a failure of
// the first member.
template <typename Record, typename Special>
bool FillRecord(const FieldTable<Record>& table, const Json::Value& answer, Record& record, std::string& error,
                Special&& special) {
  if (!answer.isObject()) {
    error = "the answer must be an object";
    return false;
  }
  // Members the answer leaves out keep the caller's values through this copy, and an error at the
  // third member discards the first two with it.
  Record filled = record;
  for (const std::string& name : answer.getMemberNames()) {
    const bool handled = special(name, answer[name], filled, error);
    // Tested before handled, since a special handler reports failure through error and may still
    // return true.
    if (!error.empty()) return false;
    if (!handled && !FillField(table, name, answer[name], filled, error)) return false;
  }
  record = std::move(filled);
  return true;
}

// Claims no name, so each member goes to the table; auto& lets the one lambda serve different
// record types.
constexpr auto kNoSpecialMembers = [](const std::string&, const Json::Value&, auto&, std::string&) { return false; };

bool EncodeFileBase64(const Json::Value& pathValue, std::string& base64, std::string& error) {
  if (!pathValue.isString()) {
    error = "SealImageFile must be a text";
    return false;
  }
  // The view points into a temporary UTF-16 string that lives until this statement ends, so the
  // conversion and the call must stay in one expression.
  const std::filesystem::path path = winsim::ToHostPath(std::u16string_view(winsim::Utf8ToUtf16(pathValue.asString())));
  // Binary mode keeps newline translation from altering the picture's bytes.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the seal picture " + path.string();
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
  // writes: 5 bytes need 4 * (7 / 3) + 1 = 9.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length excludes the NUL, so those 9 shrink to 8; an empty file ends as an empty
  // text.
  encoded.resize(static_cast<std::size_t>(length));
  base64 = std::move(encoded);
  return true;
}

// The search stops at capacity, so a text that fills its array without a terminator is still read
// within bounds.
std::string FixedAnsiText(const char* text, std::size_t capacity) {
  return AnsiToUtf8(std::string_view(text, std::find(text, text + capacity, '\0') - text));
}

// N is deduced from the array and counts char16_t units, not bytes, which sizeof would give.
template <std::size_t N>
std::string FixedWideText(const char16_t (&text)[N]) {
  return winsim::Utf16ToUtf8(std::u16string_view(text, std::find(text, text + N, u'\0') - text));
}

}  // namespace

bool FillLoginInfo(const Json::Value& answer, _System_Login_Info& account, std::string& error) {
  const FieldTable<_System_Login_Info> table{kLoginTexts, kLoginInts, {}};
  return FillRecord(table, answer, account, error, kNoSpecialMembers);
}

bool FillSealChoice(const Json::Value& answer, SealDialogInfo& seal, std::string& error) {
  const FieldTable<SealDialogInfo> table{kSealTexts, kSealInts, kSealDoubles};
  // "SealImageFile": a picture file that the library turns into the Base64
  // picture, as the real library does with the picture it downloads.
  auto pictureFile = [](const std::string& name, const Json::Value& value, SealDialogInfo& filled,
                        std::string& message) {
    if (name != "SealImageFile") return false;
    // The result can be dropped because a failure travels in message, which FillRecord checks.
    // Returning true keeps the table, which has no SealImageFile row, from rejecting the name as
    // unknown.
    EncodeFileBase64(value, filled.SealImageBase64, message);
    return true;
  };
  return FillRecord(table, answer, seal, error, pictureFile);
}

bool FillOptions(const Json::Value& answer, DialogOptionValues& options, std::string& error) {
  const FieldTable<DialogOptionValues> table{{}, kOptionInts, kOptionDoubles};
  return FillRecord(table, answer, options, error, kNoSpecialMembers);
}

Json::Value DescribeSeal(const SealDialogInfo& seal) {
  Json::Value description(Json::objectValue);
  for (const auto& field : kSealTexts) {
    const std::string& text = seal.*(field.member);
    // Pictures and certificates are bytes, and large: their length tells enough.
    if (field.member == &SealDialogInfo::SealImageBase64 || field.member == &SealDialogInfo::Cert) {
      // For the picture this counts Base64 characters, not file bytes: a 5-byte file shows as
      // SealImageBase64Length 8.
      description[std::string(field.name) + "Length"] = static_cast<Json::UInt64>(text.size());
    } else {
      description[field.name] = AnsiToUtf8(text);
    }
  }
  for (const auto& field : kSealInts) description[field.name] = seal.*(field.member);
  for (const auto& field : kSealDoubles) description[field.name] = seal.*(field.member);
  return description;
}

Json::Value DescribeOptions(const DialogOptionValues& options) {
  Json::Value description(Json::objectValue);
  for (const auto& field : kOptionInts) description[field.name] = options.*(field.member);
  for (const auto& field : kOptionDoubles) description[field.name] = options.*(field.member);
  return description;
}

Json::Value DescribeDevices(const std::vector<DeviceChangeRecord>& devices) {
  // Created as an array so that an empty device list is described as [] and not as null.
  Json::Value list(Json::arrayValue);
  for (const DeviceChangeRecord& record : devices) {
    const PeripheralDeviceRecord& device = record.device;
    Json::Value entry(Json::objectValue);
    entry["action"] = record.action;
    entry["present"] = device.present;
    entry["kind"] = device.kind;
    entry["state"] = device.state;
    entry["name"] = FixedAnsiText(device.name, sizeof device.name);
    entry["pid"] = FixedWideText(device.pid);
    entry["vid"] = FixedWideText(device.vid);
    entry["library"] = FixedWideText(device.library);
    entry["serial"] = FixedWideText(device.serial);
    list.append(std::move(entry));
  }
  return list;
}

// JSON has no pointer type, so the handle is written as an unsigned number; a null window gives 0.
Json::Value DescribeWindow(HWND window) { return static_cast<Json::UInt64>(reinterpret_cast<std::uintptr_t>(window)); }

}  // namespace dialoglib
