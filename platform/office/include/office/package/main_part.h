// The part a package's officeDocument relationship names, after the checks
// Word and Excel make before reading it: the package declares its content
// types, and they give the main part one (by its name or its extension). A
// package without them is no Office document, and a host reading it anyway
// would vouch for a file Office refuses.
#pragma once

#include <string>
#include <string_view>

namespace winsim::office::package {

class Package;

// Throws FileError naming what is missing; `where` begins the message,
// `what` names the main part for it ("main document", "workbook"). A
// package in the Strict form is refused as such (StrictFormRefusal).
std::string MainPart(const Package& package, const std::string& where, std::string_view what);

// The Strict form of the format (ISO/IEC 29500 Strict) names its parts'
// relationships and its markup under "http://purl.oclc.org/ooxml/": Word
// and Excel read it, the hosts do not (every namespace and relationship
// type would need its Strict twin). Whether a namespace or relationship
// type is one of the Strict form's, and the refusal's words.
bool IsStrictForm(std::string_view uri);
inline constexpr std::string_view kStrictFormRefusal =
    "in the Strict form of Office Open XML (ISO/IEC 29500 Strict), which the host does not read";

}  // namespace winsim::office::package
