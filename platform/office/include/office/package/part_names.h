// Part names as Open Packaging Conventions compare them: ASCII letters
// without regard to case, and a percent-encoded octet ("%41") as the octet
// itself ("A"), so "word/document.xml", "Word/Document.XML" and
// "word/%64ocument.xml" are one part. A zip holding two entries that are one
// part means two things at once (one reader takes the first, another the
// second), so such a package is refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace winsim::office::package {

bool SamePartName(std::string_view a, std::string_view b);

// Throws FileError naming two entries of the package that are one part.
void RequireDistinctPartNames(const std::vector<std::string>& names, const std::filesystem::path& path);

}  // namespace winsim::office::package
