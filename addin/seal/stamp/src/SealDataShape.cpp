// The record of a seal in a Word-like document: the digests and the
// signature are taken with the picture in place, then the record, enciphered,
// becomes the text of a hidden 1 x 1 pt text box named after the seal.
#include <cstdio>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/record/SealInfo.h>
#include <seal/verifyflow/SealDocumentDigest.h>

#include "seal/controller/SealOperationController.h"
#include "SealDigestCipher.h"

using winsim::com::Ptr;

namespace {

constexpr long kHorizontalText = 1;

std::u16string DataShapeName(const std::string& dataId, std::int32_t piece) {
  std::string name = dataId;
  if (piece >= 0) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%.3d", static_cast<int>(piece));
    name += suffix;
  }
  return GetStringUtility().StringToWide(name, CP_ACP);
}

}  // namespace

std::string seal_stamp::EncipherSealDigest(const std::string& digest) {
  const CAesEcbEncryptor cipher(digest, GetCipherKeySettings().GetDigestKey());
  return Base64EncodeBytes(cipher.GetData(), cipher.GetLength(), 0);
}

bool CSealOperationController::AttachSealText(Word::Shape& shape, SES_ESealInfo& record) {
  shape.GetTextFrame()->GetTextRange()->PutText(record.Save());
  return true;
}

SealShapeRef CSealOperationController::WriteSealShape(HWND hostWindow, SES_ESealInfo2& record, std::int32_t piece) {
  COfficeDocAdapter& document = GetThreadDocContext();
  try {
    record.InlineShapesInfo = document.GetInlineShapesInfo();
    record.ShapesInfo = document.GetShapesInfo();
    const SealDocumentDigests digests = ComputeSealDocumentDigests(record);
    record.DocDigest = digests.digest;
    record.DocDigestFull = digests.fullDigest;
  } catch (const _com_error& error) {
    WL_LOG(Error, "WriteSealShape: the document could not be digested (0x%08X)", static_cast<unsigned>(error.Error()));
    return {};
  }
  if (record.DocDigest.empty()) return {};
  record.EncryptedDigest = seal_stamp::EncipherSealDigest(record.DocDigest);
  if (!SignSealData(hostWindow, record)) return {};

  Ptr<Word::Shape> box;
  try {
    box = document.GetWordApplication()->GetActiveDocument()->GetShapes()->AddTextboxAt(kHorizontalText, 0.0f, 0.0f,
                                                                                         1.0f, 1.0f);
  } catch (const _com_error& error) {
    WL_LOG(Error, "WriteSealShape: no text box for the record (0x%08X)", static_cast<unsigned>(error.Error()));
    return {};
  }
  try {
    box->PutName(DataShapeName(record.DataId, piece));
    AttachSealText(*box.Get(), record);
    box->PutVisible(0);
  } catch (const _com_error& error) {
    // A text box without its record would be taken for a seal whose record
    // is damaged: it goes with the failed stamp.
    WL_LOG(Error, "WriteSealShape: the record could not be written (0x%08X)", static_cast<unsigned>(error.Error()));
    box->Delete();
    return {};
  }
  return SealShapeRef(box.Get());
}
