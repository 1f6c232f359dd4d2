// Seal shapes by name, the shape added last and the selected picture.
#include <seal/record/SealInfo.h>

#include "host/adapter/OfficeDocAdapter.h"
#include "AdapterHelpers.h"
#include "host/adapter/SealShapeMatch.h"

using winsim::com::Ptr;

using host_adapter::detail::ForEachWorksheet;
using host_adapter::detail::Index;
using host_adapter::detail::Wide;

// Finds shapes and worksheets in the active document or workbook by walking the host's
// collections, which count from 1. The Collect methods gather every shape that matches a seal key,
// while the Find methods look for one exact name, built from a record's DataId for seal pictures.
// The shape searches answer host errors with what they have or an empty pointer; the worksheet
// lookups let errors through.
void COfficeDocAdapter::CollectShapesByName(const std::string& namePart, std::vector<Ptr<Word::Shape>>& shapes,
                                            bool clear) {
  if (clear) shapes.clear();
  try {
    const auto document = ActiveWordDocument();
    if (!document) return;
    const std::u16string key = Wide(namePart);
    const auto all = document->GetShapes();
    const long count = all->GetCount();
    for (long i = 1; i <= count; ++i) {
      auto shape = all->GetItem(i);
      if (host_adapter::ShapeNameMatchesSealKey(shape->GetName(), key)) shapes.push_back(std::move(shape));
    }
  } catch (const _com_error&) {
  }
}

void COfficeDocAdapter::CollectSheetShapesByName(const std::string& namePart, std::vector<Ptr<Excel::Shape>>& shapes,
                                                 std::vector<Ptr<Excel::_Worksheet>>& worksheets, bool clear) {
  // Without clear, matches are added behind those of earlier calls, so the two lists must already
  // be equally long when they come in.
  if (clear) {
    shapes.clear();
    worksheets.clear();
  }
  try {
    const auto book = ActiveWorkbook();
    if (!book) return;
    const std::u16string key = Wide(namePart);
    ForEachWorksheet(*book.Get(), [&](const Ptr<Excel::_Worksheet>& sheet) {
      const auto all = sheet->GetShapes();
      const long count = all->GetCount();
      for (long i = 1; i <= count; ++i) {
        auto shape = all->GetItem(Index(i));
        if (!host_adapter::ShapeNameMatchesSealKey(shape->GetName(), key)) continue;
        shapes.push_back(std::move(shape));
        // The lists run in parallel: worksheets[n] is the sheet that holds shapes[n]. A sheet with
        // two matching shapes therefore appears twice.
        worksheets.push_back(sheet);
      }
      // The answer is false even after a match, because the shapes of the remaining sheets are
      // wanted too.
      return false;
    });
  } catch (const _com_error&) {
  }
}

Ptr<Word::Shape> COfficeDocAdapter::FindSealPictureShape(const SES_ESealInfo& record) {
  try {
    const auto document = ActiveWordDocument();
    if (!document) return {};
    const std::u16string name = host_adapter::SealPictureNameOfDataId(Wide(record.DataId));
    const auto all = document->GetShapes();
    const long count = all->GetCount();
    for (long i = 1; i <= count; ++i) {
      auto shape = all->GetItem(i);
      // The whole name must be equal, unlike in CollectShapesByName, and the first shape in the
      // collection's order wins.
      if (shape->GetName() == name) return shape;
    }
  } catch (const _com_error&) {
  }
  return {};
}

Ptr<Excel::Shape> COfficeDocAdapter::FindSealPictureShapeInSheets(const SES_ESealInfo& record,
                                                                  Ptr<Excel::_Worksheet>* worksheet) {
  try {
    const auto book = ActiveWorkbook();
    if (!book) return {};
    const std::u16string name = host_adapter::SealPictureNameOfDataId(Wide(record.DataId));
    Ptr<Excel::Shape> found;
    ForEachWorksheet(*book.Get(), [&](const Ptr<Excel::_Worksheet>& sheet) {
      const auto all = sheet->GetShapes();
      const long count = all->GetCount();
      // The test of found ends the loop at the first match, so a later shape of the same name
      // cannot replace it.
      for (long i = 1; i <= count && !found; ++i) {
        auto shape = all->GetItem(Index(i));
        if (shape->GetName() != name) continue;
        // Written only on a match: if nothing is found, the caller's pointer keeps what it held.
        if (worksheet != nullptr) *worksheet = sheet;
        found = std::move(shape);
      }
      return static_cast<bool>(found);
    });
    return found;
  } catch (const _com_error&) {
  }
  return {};
}

Ptr<Word::Shape> COfficeDocAdapter::GetLastShape() {
  try {
    const auto document = ActiveWordDocument();
    if (!document) return {};
    const auto all = document->GetShapes();
    const long count = all->GetCount();
    // The count is also the index of the last item. An empty collection has no item 0, so it is
    // answered with an empty pointer.
    return count > 0 ? all->GetItem(count) : Ptr<Word::Shape>{};
  } catch (const _com_error&) {
    return {};
  }
}

bool COfficeDocAdapter::IsPictureSelected() {
  try {
    if (!IsWordLike() || GetOpenDocumentCount() < 1) return false;
    const long type = wordApplication_->GetSelection()->GetType();
    // Word's selection types 7 and 8 are an inline shape and a floating shape.
    return type == 7 || type == 8;
  } catch (const _com_error&) {
    return false;
  }
}

Ptr<Excel::_Worksheet> COfficeDocAdapter::FindWorksheetByName(const std::u16string& name) {
  const auto book = ActiveWorkbook();
  if (!book) return {};
  Ptr<Excel::_Worksheet> found;
  ForEachWorksheet(*book.Get(), [&](const Ptr<Excel::_Worksheet>& sheet) {
    if (sheet->GetName() == name) found = sheet;
    return static_cast<bool>(found);
  });
  return found;
}

Ptr<Excel::_Worksheet> COfficeDocAdapter::FindWorksheetByName(const std::string& ansiName) {
  return FindWorksheetByName(Wide(ansiName));
}

std::int32_t COfficeDocAdapter::GetWorksheetIndex(const std::u16string& name) {
  const auto sheet = FindWorksheetByName(name);
  // Sheet indexes start at 1, which leaves 0 free to mean that no worksheet has this name.
  return sheet ? sheet->GetIndex() : 0;
}

Ptr<Excel::_Worksheet> COfficeDocAdapter::GetActiveWorksheet() {
  const auto book = ActiveWorkbook();
  if (!book) return {};
  Ptr<Excel::_Worksheet> sheet;
  const auto active = book->GetActiveSheet();
  // A chart sheet can be the active sheet but lacks the worksheet interface, so it gives an empty
  // pointer, as does a workbook without an active sheet.
  if (!active || active->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()) < 0) return {};
  return sheet;
}
