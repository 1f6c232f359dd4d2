// Putting a new picture in a Word-like seal picture's place, and the set-up
// every seal picture gets (also at its first placement).
#include <comdef.h>

#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>

namespace {

template <class T>
using Ptr = COfficeDocAdapter::Ptr<T>;

constexpr long kWhite = 0xFFFFFF;
constexpr long kWrapNone = 3;
constexpr long kRelativeToPage = 1;
constexpr long kInFrontOfText = 4;
constexpr long kBehindText = 5;
constexpr long kWithinTable = 12;

bool WithinTable(Word::Range* anchor) {
  if (anchor == nullptr) return false;
  VARIANT value = anchor->GetInformation(kWithinTable);
  const bool within = value.vt == VT_BOOL ? value.boolVal != VARIANT_FALSE : value.vt == VT_I4 && value.lVal != 0;
  VariantClear(&value);
  return within;
}

bool InFrontOfText(const SES_ESealInfo& record) {
  if (const auto* current = dynamic_cast<const SES_ESealInfo2*>(&record)) return current->InFrontOfText;
  if (const auto* legacy = dynamic_cast<const SES_ESealInfo1*>(&record)) return legacy->IsInFrontOfText != 0;
  return true;
}

VARIANT ArgOf(float value) {
  VARIANT v{};
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

}  // namespace

bool CSealOperationController::ReplaceWordPictureShape(Word::Shape* old, const SES_ESealInfo& record,
                                                       const std::u16string& pictureFile) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const float left = old->GetLeft();
  const float top = old->GetTop();
  const float width = old->GetWidth();
  const float height = old->GetHeight();
  const long horizontal = old->GetRelativeHorizontalPosition();
  const long vertical = old->GetRelativeVerticalPosition();
  const std::u16string name = old->GetName();
  const Ptr<Word::Range> anchor = old->GetAnchor();
  const bool oldInTable = WithinTable(anchor.Get());

  const auto document = adapter.GetWordApplication()->GetActiveDocument();
  // The new picture goes in before the old one goes: a failure leaves the
  // seal visible.
  VARIANT link = Word::LongArg(0);
  VARIANT save = Word::LongArg(1);
  VARIANT omitted = Word::Missing();
  VARIANT w = ArgOf(width);
  VARIANT h = ArgOf(height);
  VARIANT at{};
  at.vt = VT_DISPATCH;
  at.pdispVal = anchor.Get();
  BSTR file = SysAllocStringLen(pictureFile.data(), static_cast<UINT>(pictureFile.size()));
  Word::Shape* raw = nullptr;
  const HRESULT added = document->GetShapes()->AddPicture(file, &link, &save, &omitted, &omitted, &w, &h, &at, &raw);
  SysFreeString(file);
  Word::detail::Check(added);
  const Ptr<Word::Shape> shape = Ptr<Word::Shape>::Adopt(raw);
  try {
    SetUpWordPictureShape(shape.Get(), name, width, height);
    shape->ZOrderOf(InFrontOfText(record) ? kInFrontOfText : kBehindText);
    // A picture whose anchor moved into or out of a table is placed from
    // another corner: shift it by the page margins so it stays where it was.
    const bool newInTable = WithinTable(shape->GetAnchor().Get());
    float dx = 0.0f;
    float dy = 0.0f;
    if (oldInTable != newInTable) {
      const auto page = document->GetPageSetup();
      const float sign = oldInTable ? 1.0f : -1.0f;
      dx = sign * page->GetLeftMargin();
      dy = sign * page->GetTopMargin();
    }
    shape->PutRelativeHorizontalPosition(horizontal);
    shape->PutRelativeVerticalPosition(vertical);
    shape->PutLeft(left + dx);
    shape->PutTop(top + dy);
    old->DeleteShape();
  } catch (const _com_error&) {
    try {
      shape->DeleteShape();
    } catch (const _com_error&) {
    }
    throw;
  }
  return true;
}

void CSealOperationController::SetUpWordPictureShape(Word::Shape* shape, const std::u16string& name, float width,
                                                     float height) {
  shape->GetFill()->PutVisible(0);
  shape->PutName(name);
  shape->GetPictureFormat()->PutTransparencyColor(kWhite);
  shape->GetWrapFormat()->PutType(kWrapNone);
  shape->PutRelativeHorizontalPosition(kRelativeToPage);
  shape->PutRelativeVerticalPosition(kRelativeToPage);
  shape->PutWidth(width);
  shape->PutHeight(height);
}
