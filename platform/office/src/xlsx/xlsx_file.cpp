#include "office/xlsx/xlsx_file.h"

#include "office/package/file_error.h"
#include "office/package/main_part.h"
#include "office/package/work_meter.h"
#include "package/office_log.h"
#include "testing/saved_package_watch.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx {

namespace {

using detail::XlsxSource;

constexpr const char* kNewContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(</Types>)";
constexpr const char* kNewPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
constexpr const char* kNewWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
constexpr const char* kNewWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(</Relationships>)";
constexpr const char* kNewSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetData/></worksheet>)";

model::Workbook Load(package::Package package, const std::string& where) {
  package::WorkMeter meter("opening " + where, package.Budget().WorkScale());
  auto source = std::make_shared<XlsxSource>();
  source->package = std::move(package);
  source->workbookPart = package::MainPart(source->package, where, "workbook");
  model::Workbook book;
  detail::ReadWorkbookPart(*source, book);
  source->package.FinishReading();
  book.source = std::move(source);
  return book;
}

}  // namespace

model::Workbook Open(const std::filesystem::path& path, package::ReadBudget budget) {
  return Load(package::Package::Open(path, budget), path.string());
}

model::Workbook Open(package::Package package, const std::string& name) { return Load(std::move(package), name); }

model::Workbook New() {
  package::Package package;
  package.Write("[Content_Types].xml", kNewContentTypes);
  package.Write("_rels/.rels", kNewPackageRels);
  package.Write("xl/workbook.xml", kNewWorkbook);
  package.Write("xl/_rels/workbook.xml.rels", kNewWorkbookRels);
  package.Write("xl/worksheets/sheet1.xml", kNewSheet);
  return Load(std::move(package), "new workbook");
}

void Save(model::Workbook& book, const std::filesystem::path& path) {
  auto* source = dynamic_cast<XlsxSource*>(book.source.get());
  if (source == nullptr) throw FileError("the workbook has no .xlsx package behind it");
  if (book.sheets.size() != source->sheets.size())
    Log().error("sheets were added or removed since opening: only the sheets read are written");
  detail::WriteWorkbookPart(*source, book);
  for (std::size_t i = 0; i < std::min(book.sheets.size(), source->sheets.size()); ++i) {
    detail::SheetSource& sheet = source->sheets[i];
    const model::Sheet& model = book.sheets[i];
    if (!sheet.xml) continue;  // chart sheets
    bool changed = detail::WriteCells(sheet, model);
    changed = detail::WriteSheetView(sheet, model) || changed;
    changed = detail::WriteSheetProtection(sheet, model) || changed;
    changed = detail::WriteDrawing(*source, sheet, model) || changed;
    if (changed) package::StoreXml(source->package, sheet.part, *sheet.xml);
  }
  source->package.Save(path);
  book.saved = true;
  office::testing::detail::NoteSavedPackage(path);
}

std::string PictureBytes(const model::Workbook& book, const model::PictureData& picture) {
  if (!picture.bytes.empty()) return picture.bytes;
  const auto* source = dynamic_cast<const XlsxSource*>(book.source.get());
  if (source == nullptr || picture.part.empty() || !source->package.Has(picture.part)) return {};
  return source->package.Read(picture.part);
}

}  // namespace winsim::office::xlsx
