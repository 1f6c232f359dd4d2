// The identity texts, host versions and shape records of a new seal record.
#include <foundation/text/StringUtility.h>
#include <seal/names/SealObjectName.h>

#include "AdapterHelpers.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/adapter/SealFieldHash.h"
#include "Version12Unlock.h"

using winsim::com::Ptr;
using host_adapter::detail::Ansi;
using host_adapter::detail::IsSealObject;
using host_adapter::detail::Index;


std::string COfficeDocAdapter::GetHostDisplayName() { return host_adapter::HostDisplayName(hostKind_); }

std::string COfficeDocAdapter::NewGuidText() { return host_adapter::NewGuidText(); }

std::string COfficeDocAdapter::GetComputerIpText() { return host_adapter::ReadComputerIpText(); }

std::string COfficeDocAdapter::GetMacAddress() { return host_adapter::ReadMacAddressText(); }

std::string COfficeDocAdapter::GetDocumentName() {
  if (IsWordLike()) {
    const auto document = ActiveWordDocument();
    return document ? Ansi(document->GetName()) : std::string();
  }
  const auto book = ActiveWorkbook();
  const auto sheet = GetActiveWorksheet();
  if (!book || !sheet) return {};
  return Ansi(book->GetName() + u" " + sheet->GetName());
}

std::string COfficeDocAdapter::GetApplicationVersion() {
  if (IsWordLike() && wordApplication_) return Ansi(wordApplication_->GetVersion());
  if (IsSpreadsheetHost() && excelApplication_) return Ansi(excelApplication_->GetVersion());
  return {};
}

bool COfficeDocAdapter::IsVersion12() { return (IsWord() || IsExcel()) && GetApplicationVersion() == "12.0"; }
bool COfficeDocAdapter::IsVersion15() { return (IsWord() || IsExcel()) && GetApplicationVersion() == "15.0"; }
bool COfficeDocAdapter::IsVersion16() { return (IsWord() || IsExcel()) && GetApplicationVersion() == "16.0"; }

std::string COfficeDocAdapter::GetHostVersionText() {
  if (!hostVersionText_.empty()) return hostVersionText_;
  std::u16string version;
  if (IsWordLike() && wordApplication_) version = wordApplication_->GetVersion();
  if (IsSpreadsheetHost() && excelApplication_) version = excelApplication_->GetVersion();
  hostVersionText_ = host_adapter::FormatHostVersionText(version, host_adapter::ReadExecutableFileInfo());
  return hostVersionText_;
}

std::string COfficeDocAdapter::GetInlineShapesInfo() {
  if (!IsWordLike()) return {};
  const auto document = wordApplication_->GetActiveDocument();
  Version12Unlock unlock(*this);
  std::u16string text;
  const auto shapes = document->GetInlineShapes();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    const auto shape = shapes->GetItem(i);
    host_adapter::AppendInlineShapeRecord(text, shape->GetType(), shape->GetWidth(), shape->GetHeight());
  }
  return Ansi(text);
}

std::string COfficeDocAdapter::GetShapesInfo() {
  std::u16string text;
  if (IsWordLike()) {
    const auto document = wordApplication_->GetActiveDocument();
    Version12Unlock unlock(*this);
    const auto shapes = document->GetShapes();
    const long count = shapes->GetCount();
    for (long i = 1; i <= count; ++i) {
      const auto shape = shapes->GetItem(i);
      std::u16string name = shape->GetName();
      if (name.empty()) name = host_adapter::kUnnamedShape;
      if (IsSealObject(name)) continue;
      host_adapter::AppendShapeRecord(text, name, shape->GetType(), shape->GetLeft(), shape->GetTop(),
                                      shape->GetWidth(), shape->GetHeight(), shape->GetAlternativeText());
    }
    return Ansi(text);
  }
  if (!IsSpreadsheetHost()) return {};
  // Worksheets only: a chart sheet has no shapes of the worksheet kind.
  host_adapter::detail::ForEachWorksheet(*excelApplication_->GetActiveWorkbook().Get(), [&](const Ptr<Excel::_Worksheet>& sheet) {
    const auto shapes = sheet->GetShapes();
    const long count = shapes->GetCount();
    for (long i = 1; i <= count; ++i) {
      const auto shape = shapes->GetItem(Index(i));
      std::u16string name = shape->GetName();
      const std::u16string alternativeText = shape->GetAlternativeText();
      if (name.empty()) name = host_adapter::kUnnamedShape;
      if (IsSealObject(name)) continue;
      host_adapter::AppendShapeRecord(text, name, shape->GetType(), shape->GetLeft(), shape->GetTop(),
                                      shape->GetWidth(), shape->GetHeight(), alternativeText);
    }
    return false;
  });
  host_adapter::DropTrailingComma(text);
  return Ansi(text);
}

void COfficeDocAdapter::ParseShapesInfo(const std::string& text, std::vector<ShapeInfoEntry>& entries) {
  host_adapter::ParseShapesInfoText(text, entries);
}

void COfficeDocAdapter::ParseInlineShapesInfo(const std::string& text, std::vector<InlineShapeInfoEntry>& entries) {
  host_adapter::ParseInlineShapesInfoText(text, entries);
}

std::u16string COfficeDocAdapter::HashText(const std::u16string& text) { return host_adapter::HashText(text); }

std::u16string COfficeDocAdapter::HashSealRecordFields(const SES_ESealInfo1& record) {
  return host_adapter::HashSealRecordFields(record);
}
