// What digest parts 1 and 5 share between their text-returning and their
// fed forms: the fingerprint's 15 counts, read in their fixed order.
#pragma once

#include "host/adapter/DigestPartText.h"
#include "office/word/word.h"

namespace host_adapter::detail {

FingerprintCounts ReadFingerprintCounts(Word::_Document& document);

}  // namespace host_adapter::detail
