// Names of a seal's shapes, which tie a seal's pictures to its record:
//   WLSI&<code>_<order>         picture of a single or QR-code seal
//   WLSI&<code>_<order>_<part>  picture of one piece of a cross-page seal
//   WLSD&<code>_<order>         data shape of a Word-like document; the
//                               record's DataId
//   WLSD&<code>_<order>_<part>  piece <part> of the record text (sheets),
//                               data shape of a cross-page seal (part 0)
// The order and the part have at least three digits ("%.3d"). The code must
// hold neither "&" nor "_": the parser ends it at the first "_". Names are
// ANSI while built or parsed; the host's shape names are their UTF-16 form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kSealPictureTag[] = "WLSI";
inline constexpr char kSealDataTag[] = "WLSD";
// Kinds of IsSealObjectName.
inline constexpr std::int32_t kSealPictureName = 0;
inline constexpr std::int32_t kSealDataName = 1;
// The longest name the add-in makes: its buffer held 100 bytes with the zero.
inline constexpr std::size_t kMaxSealObjectNameLength = 99;

// "%s&%s_%.3d" of tag, code and order when part is below 0, else
// "%s&%s_%.3d_%.3d" with the part. A name longer than
// kMaxSealObjectNameLength is refused: the answer is empty.
std::string FormatSealObjectName(std::string_view tag, std::string_view code, std::int32_t order, std::int32_t part);
// The same name in UTF-16 (from the ANSI code page).
std::u16string FormatSealObjectNameWide(std::string_view tag, std::string_view code, std::int32_t order,
                                        std::int32_t part);
// The DataId of a new seal: the data-shape name without part.
std::string FormatDataShapeName(std::string_view code, std::int32_t order);

// Splits a name at its first "&" and the first "_" after it. False (nothing
// written) when either is missing. The order is the leading decimal number
// after the code (0 when there is none), or the first of "<order>_<part>";
// the part is -1 when the name has none. Numbers beyond the 32-bit range
// saturate. Each out place is written only when given.
bool ParseSealObjectName(std::u16string_view name, std::string* tag, std::string* code, std::int32_t* order,
                         std::int32_t* part);

// The name starts with WLSI (kind 0) or WLSD (kind 1); any other kind is false.
bool IsSealObjectName(std::u16string_view name, std::int32_t kind);

// The record key of a data shape: its name without the part (ANSI). A name
// that does not parse into code, order and part is its own key.
std::string DataIdOfShapeName(std::u16string_view name);
