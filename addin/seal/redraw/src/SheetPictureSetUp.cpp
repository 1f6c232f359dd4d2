// The set-up every spreadsheet seal picture gets (also at its first
// placement).
#include <comdef.h>

#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>

namespace {

constexpr LONG kWhite = 0xFFFFFF;

std::u16string PictureTagged(std::u16string name) {
  static constexpr std::u16string_view kData = u"WLSD";
  static constexpr std::u16string_view kPicture = u"WLSI";
  for (std::size_t at = name.find(kData); at != std::u16string::npos; at = name.find(kData, at + kPicture.size()))
    name.replace(at, kData.size(), kPicture);
  return name;
}

}  // namespace

void CSealOperationController::SetUpSheetPictureShape(Excel::Shape* shape, const std::u16string& name, float width,
                                                      float height) {
  shape->PutName(PictureTagged(name));
  shape->GetPictureFormat()->PutTransparencyColor(kWhite);
  shape->PutLockAspectRatio(Excel::msoFalse);
  shape->PutWidth(width);
  shape->PutHeight(height);
  // Select the active cell again, so that the new picture does not stay
  // selected.
  const auto application = GetThreadDocContext().GetExcelApplication();
  if (!application) return;
  if (const auto cell = application->GetActiveCell()) cell->DoSelect();
}
