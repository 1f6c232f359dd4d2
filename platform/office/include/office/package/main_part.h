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
// `what` names the main part for it ("main document", "workbook").
std::string MainPart(const Package& package, const std::string& where, std::string_view what);

}  // namespace winsim::office::package
