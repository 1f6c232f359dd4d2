#include "office/docx/docx_file.h"

#include <memory>

#include "docx_parts.h"
#include "office/package/file_error.h"
#include "office/package/main_part.h"
#include "office/package/work_meter.h"
#include "package/office_log.h"
#include "testing/saved_package_watch.h"

namespace winsim::office::docx {

namespace {

using detail::DocxSource;

constexpr const char* kNewContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";
constexpr const char* kNewPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
// Word's blank document: one empty paragraph, A4, margins 72/90/72/90 pt.
constexpr const char* kNewDocument =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)"
    R"(<w:body><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)"
    R"(</w:sectPr></w:body></w:document>)";

model::WordDocument Load(package::Package package, const std::string& where) {
  package::WorkMeter meter("opening " + where, package.Budget().WorkScale());
  auto source = std::make_shared<DocxSource>();
  source->package = std::move(package);
  source->documentPart = package::MainPart(source->package, where, "main document");
  package::LoadXml(source->package, source->documentPart, source->document);
  pugi::xml_node root = source->document.document_element();
  source->q = package::QNames(root);
  if (package::IsStrictForm(package::NamespaceOf(root)))
    throw FileError(where + ": " + source->documentPart + " is " + std::string(package::kStrictFormRefusal));
  if (root.name() != source->q(ns::kW, "document")) {
    Log().error("{}: {} is not a WordprocessingML document", where, source->documentPart);
    throw FileError(where + ": " + source->documentPart + " is not a Word document");
  }
  pugi::xml_node body = root.child(source->q(ns::kW, "body").c_str());
  if (!body) throw FileError(where + ": " + source->documentPart + " has no w:body");

  model::WordDocument doc;
  detail::ReadContext ctx{*source, doc};
  ctx.rels = package::ReadRelationships(source->package, source->documentPart);
  if (const auto* settings = package::FindByType(ctx.rels, package::rel_types::kSettings);
      settings != nullptr && !settings->external && source->package.Has(settings->part)) {
    source->settingsPart = settings->part;
    package::LoadXml(source->package, source->settingsPart, source->settings);
    source->sq = package::QNames(source->settings.document_element());
  }
  ctx.styles = std::make_shared<const detail::StyleSheet>(detail::StyleSheet::Read(source->package, ctx.rels));
  detail::ReadBody(ctx, body);
  detail::ReadSettings(*source, doc);
  detail::ReadCompatibility(*source, doc);
  detail::ReadNotes(ctx);
  source->package.FinishReading();
  doc.source = std::move(source);
  return doc;
}

DocxSource& SourceOf(model::WordDocument& document) {
  auto* source = dynamic_cast<DocxSource*>(document.source.get());
  if (source == nullptr) throw FileError("the document has no .docx package behind it");
  return *source;
}

template <typename F>
void ForEachParagraph(std::vector<model::Block>& body, F&& f) {
  for (model::Block& block : body) {
    if (auto* p = std::get_if<model::Paragraph>(&block)) {
      f(*p);
      continue;
    }
    for (model::TableRow& row : std::get<model::Table>(block).rows)
      for (model::TableCell& cell : row.cells) ForEachParagraph(cell.blocks, f);
  }
}

}  // namespace

model::WordDocument Open(const std::filesystem::path& path, package::ReadBudget budget) {
  return Load(package::Package::Open(path, budget), path.string());
}

model::WordDocument Open(package::Package package, const std::string& name) { return Load(std::move(package), name); }

model::WordDocument New() {
  package::Package package;
  package.Write("[Content_Types].xml", kNewContentTypes);
  package.Write("_rels/.rels", kNewPackageRels);
  package.Write("word/document.xml", kNewDocument);
  return Load(std::move(package), "new document");
}

void Save(model::WordDocument& document, const std::filesystem::path& path) {
  package::WorkMeter meter("saving " + path.string());
  DocxSource& source = SourceOf(document);
  bool changed = false;
  ForEachParagraph(document.body, [&](model::Paragraph& p) { changed = detail::WriteParagraph(source, p) || changed; });
  changed = detail::WriteShapes(source, document) || changed;
  changed = detail::WriteAcceptedFormatting(source, document) || changed;
  if (changed) package::StoreXml(source.package, source.documentPart, source.document);
  detail::WriteSettings(source, document);
  source.package.Save(path);
  document.saved = true;
  office::testing::detail::NoteSavedPackage(path);
}

std::string PictureBytes(const model::WordDocument& document, const model::PictureData& picture) {
  if (!picture.bytes.empty()) return picture.bytes;
  const auto* source = dynamic_cast<const DocxSource*>(document.source.get());
  if (source == nullptr || picture.part.empty() || !source->package.Has(picture.part)) return {};
  return source->package.Read(picture.part);
}

}  // namespace winsim::office::docx
