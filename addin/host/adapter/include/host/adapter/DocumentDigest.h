// The digest of a whole Word-like document for a current record, read and
// hashed in one pass: the eight digest parts in their order, each fed as
// DigestOfParts feeds it, the two that hold the document's text (the
// fingerprint and the main text) streamed from the host instead of read
// into texts first. The same bytes as DigestOfParts of the eight parts.
#pragma once

#include <string>

class COfficeDocAdapter;

namespace host_adapter {

std::u16string WordDocumentDigest(COfficeDocAdapter& adapter, const std::string& shapesInfo,
                                  const std::string& inlineShapesInfo, const std::string& dataId);

}  // namespace host_adapter
