// The document digests a seal's record is compared with, computed through
// the thread's document adapter over the active document or workbook.
// Stamping stores the current form's digest; verification computes it again.
#pragma once

#include <string>

class SES_ESealInfo1;
class SES_ESealInfo2;

// MD5 (32 lower-case hex digits) of the eight Word-like parts or the five
// sheet parts of the record's sheet, fed in order with nothing between
// them; empty in a host of neither family. Host errors reach the caller.
std::string ComputeSealDocumentDigest(const SES_ESealInfo2& record);

// The chained digest a legacy record stores in SealValue: the parts hashed
// in two rounds, then with the record's own seal fields; empty in a host of
// neither family. Host errors reach the caller.
std::string ComputeLegacySealDigest(const SES_ESealInfo1& record);
