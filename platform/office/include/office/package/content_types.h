// [Content_Types].xml: the media type of every part, by extension
// (<Default Extension="png" ContentType="image/png"/>) or by name
// (<Override PartName="/word/document.xml" ContentType="…"/>).
#pragma once

#include <string>
#include <string_view>

namespace winsim::office::package {

class Package;

// The media type of an entry; empty when none is declared.
std::string ContentTypeOf(const Package& package, std::string_view part);

// Declares a default for an extension unless one is there already.
void EnsureDefaultContentType(Package& package, std::string_view extension, std::string_view type);
// Declares an override for a part unless one is there already.
void EnsureOverrideContentType(Package& package, std::string_view part, std::string_view type);

}  // namespace winsim::office::package
