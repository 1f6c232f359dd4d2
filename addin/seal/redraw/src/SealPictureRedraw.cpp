// Drawing a verified seal's pictures again, so that they show whether the
// seal is valid: the record's own picture rendered anew, in place of each
// picture shape of the seal.
#include <comdef.h>

#include <memory>
#include <vector>

#include <atlimage/CImage.h>
#include <foundation/codec/Units.h>
#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <ui/image/WLImageUtility.h>

#include <seal/image/TemporaryPicture.h>

WL_LOG_SOURCE("CSealOperationController")

namespace {

template <class T>
using Ptr = COfficeDocAdapter::Ptr<T>;

// Unlocks every target and switches screen updating off for the redraw, and
// puts both back on every path, a host error included.
class RedrawScope {
 public:
  explicit RedrawScope(COfficeDocAdapter& adapter) : adapter_(adapter) {
    unlocked_ = adapter_.UnprotectDocument(-1, state_, true);
    if (!unlocked_) return;
    savedUpdating_ = adapter_.GetScreenUpdating();
    adapter_.SetScreenUpdating(false);
    quiet_ = true;
  }
  ~RedrawScope() {
    try {
      adapter_.ReprotectDocument(-1, state_);
    } catch (const _com_error& error) {
      WL_LOG(Error, "RedrawSealPicture - the document could not be locked again: 0x%08X",
             static_cast<unsigned>(error.Error()));
    }
    if (quiet_) adapter_.SetScreenUpdating(savedUpdating_);
  }
  RedrawScope(const RedrawScope&) = delete;
  RedrawScope& operator=(const RedrawScope&) = delete;

  bool Unlocked() const { return unlocked_; }

 private:
  COfficeDocAdapter& adapter_;
  ProtectionState state_;
  bool unlocked_ = false;
  bool savedUpdating_ = true;
  bool quiet_ = false;
};

std::string PictureNameOf(const std::string& dataId) {
  std::string name = dataId;
  GetStringUtility().ReplaceAll(name, kSealDataTag, kSealPictureTag);
  return name;
}

// The record's picture rendered anew and saved for the host to insert; the
// rendering is freed before the host gets the file.
bool SaveRenderedPicture(CSealOperationController& controller, const SES_ESealInfo& record, TemporaryPicture& file) {
  std::unique_ptr<CImage> rendered;
  if (!controller.RenderRecordPicture(record, rendered)) return false;
  return file.Save(rendered.get());
}

}  // namespace

bool CSealOperationController::RedrawSealPicture(const SES_ESealInfo& record) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  RedrawScope scope(adapter);
  if (!scope.Unlocked()) {
    // Pictures cannot be replaced in a locked document; the verdict stands.
    WL_LOG(Error, "RedrawSealPicture - %s: the document could not be unlocked", record.DataId.c_str());
    return false;
  }
  if (adapter.IsWordLike()) return RedrawWordSealPicture(record);
  if (adapter.IsSpreadsheetHost()) return RedrawSheetSealPicture(record);
  return false;
}

bool CSealOperationController::RedrawWordSealPicture(const SES_ESealInfo& record) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (record.PagingSealPartRatio.empty()) {
    const Ptr<Word::Shape> shape = adapter.FindSealPictureShape(record);
    if (!shape) return false;
    TemporaryPicture file;
    if (!SaveRenderedPicture(*this, record, file)) return false;
    return ReplaceWordPictureShape(shape.Get(), record, file.Path());
  }

  // A cross-page seal: one piece per ratio, cut from the rendered picture.
  std::unique_ptr<CImage> rendered;
  if (!RenderRecordPicture(record, rendered)) return false;
  std::vector<ImagePiece> pieces;
  float left = 0.0f;
  for (const float ratio : record.PagingSealPartRatio) {
    pieces.push_back(ImagePiece{left, 0.0f, ratio, 0.0f});
    left += ratio;
  }
  std::vector<std::unique_ptr<CImage>> images;
  if (!GetImageUtility().CutImageByRatios(*rendered, pieces, images)) return false;
  rendered.reset();
  const auto partCount = static_cast<std::uint32_t>(images.size());
  if (partCount == 0) return true;  // no piece replaces no shape
  std::vector<Ptr<Word::Shape>> shapes;
  adapter.CollectShapesByName(PictureNameOf(record.DataId), shapes, true);
  for (const Ptr<Word::Shape>& shape : shapes) {
    std::int32_t part = -1;
    if (!ParseSealObjectName(shape->GetName(), nullptr, nullptr, nullptr, &part) || part < 0) continue;
    const CImage* piece = images[static_cast<std::uint32_t>(part) % partCount].get();
    if (piece == nullptr) continue;
    TemporaryPicture file;
    if (!file.Save(piece)) continue;
    ReplaceWordPictureShape(shape.Get(), record, file.Path());
  }
  return true;
}

bool CSealOperationController::RedrawSheetSealPicture(const SES_ESealInfo& record) {
  const auto* current = dynamic_cast<const SES_ESealInfo2*>(&record);
  if (current == nullptr) return false;  // legacy records are never redrawn
  COfficeDocAdapter& adapter = GetThreadDocContext();
  Ptr<Excel::_Worksheet> sheet;
  const Ptr<Excel::Shape> old = adapter.FindSealPictureShapeInSheets(record, &sheet);
  if (!old || !sheet) return false;
  const auto application = adapter.GetExcelApplication();
  if (!application || application->GetWorkbooks()->GetCount() <= 0) return false;
  const auto shapes = sheet->GetShapes();
  const float left = old->GetLeft();
  const float top = old->GetTop();
  // The record's millimetres as points on the screen.
  const auto width = static_cast<float>(PixelsToPointsX(CmToPixelsX(current->SealPicWidthMM) / 10.0));
  const auto height = static_cast<float>(PixelsToPointsY(CmToPixelsY(current->SealPicHeightMM) / 10.0));

  TemporaryPicture file;
  if (!SaveRenderedPicture(*this, record, file)) return false;
  // The new picture goes in before the old one goes: a failure leaves the
  // seal visible.
  const Ptr<Excel::Shape> added = shapes->DoAddPicture(file.Path(), 0, -1, left, top, width, height);
  try {
    SetUpSheetPictureShape(added.Get(), GetStringUtility().StringToWide(PictureNameOf(record.DataId), CP_ACP), width,
                           height);
    old->DoDelete();
  } catch (const _com_error&) {
    try {
      added->DoDelete();
    } catch (const _com_error&) {
    }
    throw;
  }
  return true;
}
