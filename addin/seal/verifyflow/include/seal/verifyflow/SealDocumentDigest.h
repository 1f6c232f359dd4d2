// The document digests a seal's record is compared with, computed through
// the thread's document adapter over the active document or workbook.
// Stamping stores the current form's digest; verification computes it again.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <foundation/crypto/MD5Checksum.h>
#include <host/adapter/FullDigest.h>
#include <host/adapter/ShapeInfo.h>
#include <seal/record/DocumentDigests.h>

class COfficeDocAdapter;
class SES_ESealInfo1;
class SES_ESealInfo2;

// MD5 (32 lower-case hex digits) of the eight Word-like parts or the five
// sheet parts of the record's sheet, fed in order with nothing between
// them; empty in a host of neither family. Host errors reach the caller.
std::string ComputeSealDocumentDigest(const SES_ESealInfo2& record);
// That digest and the full digest of the same parts in both its forms, read
// once.
SealDocumentDigests ComputeSealDocumentDigests(const SES_ESealInfo2& record);

// The same digests for many records of one document, as a batch
// verification takes them: what does not depend on the record is read from
// the host once (the Word-like fingerprint, frame, variable and shape texts,
// and the document's shape names and records; a sheet's properties, cells
// and shape texts). The Word-like main text is streamed again for each
// record instead of held. Between two records only seal pictures may change
// (a redraw), which the texts do not read; ForgetShapes drops the shape list
// after one.
class CDocumentDigestSession {
 public:
  // Over the thread's document adapter, or the one given.
  CDocumentDigestSession();
  explicit CDocumentDigestSession(COfficeDocAdapter& adapter) : adapter_(adapter) {}

  SealDocumentDigests Digest(const SES_ESealInfo2& record);
  void ForgetShapes() { wordShapes_.reset(); }

 private:
  struct WordShapes {
    std::vector<ShapeInfoEntry> userShapes;  // the non-seal shapes, as part 2 compares them
    std::vector<std::u16string> names;       // every shape's name, as part 4 walks them
  };
  const WordShapes& ReadWordShapes();

  struct SheetParts {
    std::u16string properties;
    std::u16string cells;
    host_adapter::FullCellTexts fullCells;  // the cells as the full digest takes them
    std::u16string shapeTexts;
  };
  COfficeDocAdapter& adapter_;
  // The Word-like digests' states after part 1, and parts 6, 7 and 8.
  std::optional<CMD5Checksum> fingerprint_;
  std::optional<host_adapter::FullDigest> fullFingerprint_;
  std::vector<std::u16string> wordTexts_;
  std::optional<WordShapes> wordShapes_;
  std::map<std::string, SheetParts> sheetParts_;
};

// The chained digest a legacy record stores in SealValue: the parts hashed
// in two rounds, then with the record's own seal fields; empty in a host of
// neither family. Host errors reach the caller.
std::string ComputeLegacySealDigest(const SES_ESealInfo1& record);
