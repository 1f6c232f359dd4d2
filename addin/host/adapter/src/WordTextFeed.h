// What digest parts 1 and 5 share between their text-returning and their
// fed forms: the fingerprint's 15 counts, read in their fixed order, and the
// story's text.
#pragma once

#include <cstddef>
#include <string>

#include "host/adapter/DigestPartText.h"
#include "office/word/word.h"

namespace host_adapter::detail {

FingerprintCounts ReadFingerprintCounts(Word::_Document& document);

// A range's text in one string made at its full length plus `room` units
// more, filled from the host's views of its storage where it hands them
// (Range.Text and a copy of it are two more buffers the size of the story,
// each paid for in fresh pages); from Range.Text otherwise.
std::u16string ReadRangeText(Word::Range& range, std::size_t room);

}  // namespace host_adapter::detail
