#include "office/testing/model_dump.h"

#include <json/json.h>
#include <openssl/sha.h>

#include <cmath>
#include <cstdio>

#include "package/utf.h"

namespace winsim::office::testing {

namespace {

using office::detail::Utf8;

// Points to two decimals: enough to see a move, stable across runs.
Json::Value Pt(double value) { return std::round(value * 100) / 100; }

std::string Sha256(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  char two[3];
  for (unsigned char b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

Json::Value Picture(const model::PictureData& picture, const render::PictureBytes& pictures) {
  Json::Value out;
  out["pixelWidth"] = picture.pixelWidth;
  out["pixelHeight"] = picture.pixelHeight;
  out["kind"] = picture.extension;
  if (pictures) out["sha256"] = Sha256(pictures(picture));
  return out;
}

Json::Value Color(const std::optional<std::uint32_t>& color) {
  if (!color) return Json::Value();
  char text[8];
  std::snprintf(text, sizeof text, "%06X", *color & 0xFFFFFF);
  return text;
}

std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value Value(const model::CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* text = std::get_if<std::u16string>(&value)) return Utf8(*text);
  if (const auto* error = std::get_if<model::CellError>(&value)) {
    Json::Value out;
    out["error"] = std::string(model::TextOf(*error));
    return out;
  }
  return Json::Value();
}

}  // namespace

std::string DumpDocument(const model::WordDocument& doc, const layout::DocumentLayout* layout,
                         const render::PictureBytes& pictures) {
  Json::Value out;
  out["saved"] = doc.saved;
  out["undoCount"] = doc.undoCount;
  out["protection"]["type"] = static_cast<int>(doc.protection.type);
  out["protection"]["passwordSet"] = doc.protection.password.Set();
  out["trackRevisions"] = doc.trackRevisions;
  out["text"] = Utf8(doc.Text());
  Json::Value& counts = out["counts"];
  counts["Bookmarks"] = static_cast<Json::UInt64>(doc.VisibleBookmarkCount());
  counts["Characters"] = static_cast<Json::UInt64>(doc.CharacterCount());
  counts["Comments"] = doc.counts.comments;
  counts["Endnotes"] = doc.counts.endnotes;
  counts["Fields"] = doc.counts.fields;
  counts["Footnotes"] = doc.counts.footnotes;
  counts["Hyperlinks"] = doc.counts.hyperlinks;
  counts["ListParagraphs"] = static_cast<Json::UInt64>(doc.ListParagraphCount());
  counts["Paragraphs"] = static_cast<Json::UInt64>(doc.ParagraphCount());
  counts["Sections"] = static_cast<Json::UInt64>(doc.sections.size());
  counts["Tables"] = static_cast<Json::UInt64>(doc.TableCount());
  counts["TablesOfContents"] = doc.counts.tablesOfContents;
  counts["TablesOfFigures"] = doc.counts.tablesOfFigures;
  counts["Frames"] = static_cast<Json::UInt64>(doc.FrameCount());
  counts["Variables"] = static_cast<Json::UInt64>(doc.variables.size());
  counts["Revisions"] = doc.counts.revisions;
  for (const model::PageSetup& s : doc.sections) {
    Json::Value section;
    section["width"] = Pt(s.widthPt);
    section["height"] = Pt(s.heightPt);
    section["margins"] = Json::arrayValue;
    for (double m : {s.leftPt, s.topPt, s.rightPt, s.bottomPt}) section["margins"].append(Pt(m));
    section["landscape"] = s.landscape;
    out["sections"].append(section);
  }
  for (const model::Variable& v : doc.variables) out["variables"][v.name] = Utf8(v.value);
  for (const model::Bookmark& b : doc.bookmarks) {
    Json::Value bookmark;
    bookmark["name"] = b.name;
    bookmark["start"] = static_cast<Json::UInt64>(b.start);
    bookmark["end"] = static_cast<Json::UInt64>(b.end);
    out["bookmarks"].append(bookmark);
  }
  if (layout != nullptr) out["pages"] = static_cast<Json::UInt64>(layout->PageCount());
  for (const model::FloatingShape& s : doc.shapes) {
    Json::Value shape;
    shape["name"] = s.name;
    shape["type"] = static_cast<int>(s.kind);
    shape["visible"] = s.visible;
    shape["frames"] = Json::arrayValue;
    shape["frames"].append(static_cast<int>(s.horizontalFrame));
    shape["frames"].append(static_cast<int>(s.verticalFrame));
    shape["left"] = Pt(s.leftPt);
    shape["top"] = Pt(s.topPt);
    shape["width"] = Pt(s.widthPt);
    shape["height"] = Pt(s.heightPt);
    shape["wrap"] = static_cast<int>(s.wrap);
    shape["behindText"] = s.behindText;
    shape["zOrder"] = s.zOrder;
    if (layout != nullptr) shape["anchorPage"] = static_cast<Json::UInt64>(layout->ShapeBox(s).page + 1);
    shape["alternativeText"] = s.alternativeText;
    shape["text"] = Utf8(s.text);
    shape["fill"] = s.fillVisible;
    shape["transparencyColor"] = Color(s.transparencyColor);
    if (s.kind == model::ShapeKind::Picture) shape["picture"] = Picture(s.picture, pictures);
    out["shapes"].append(shape);
  }
  for (const model::InlineShape& s : doc.inlineShapes) {
    Json::Value shape;
    shape["type"] = static_cast<int>(s.kind);
    shape["width"] = Pt(s.widthPt);
    shape["height"] = Pt(s.heightPt);
    shape["picture"] = Picture(s.picture, pictures);
    out["inlineShapes"].append(shape);
  }
  return Write(out);
}

std::string DumpWorkbook(const model::Workbook& book, const render::PictureBytes& pictures) {
  Json::Value out;
  out["saved"] = book.saved;
  out["activeSheet"] = static_cast<Json::UInt64>(book.activeSheet + 1);
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const model::Sheet& s = book.sheets[i];
    Json::Value sheet;
    sheet["name"] = s.name;
    sheet["index"] = static_cast<Json::UInt64>(i + 1);
    sheet["type"] = s.chart ? -4109 : -4167;
    sheet["protection"]["contents"] = s.protection.contents;
    sheet["protection"]["drawingObjects"] = s.protection.drawingObjects;
    sheet["protection"]["scenarios"] = s.protection.scenarios;
    sheet["protection"]["passwordSet"] = s.protection.password.Set();
    sheet["enableSelection"] = static_cast<int>(s.protection.selection);
    const model::CellArea used = s.UsedRange();
    sheet["usedRange"] = model::FormatCellRef(used.first) + ":" + model::FormatCellRef(used.last);
    sheet["values"] = Json::objectValue;
    for (const auto& [ref, value] : s.cells) sheet["values"][model::FormatCellRef(ref)] = Value(value);
    sheet["frozenAt"] = s.frozenAt ? Json::Value(model::FormatCellRef(*s.frozenAt)) : Json::Value();
    sheet["zoom"] = s.zoom;
    sheet["activeCell"] = model::FormatCellRef(s.activeCell);
    for (const model::SheetShape& sh : s.shapes) {
      Json::Value shape;
      shape["name"] = sh.name;
      shape["type"] = static_cast<int>(sh.kind);
      shape["visible"] = sh.visible;
      shape["left"] = Pt(sh.leftPt);
      shape["top"] = Pt(sh.topPt);
      shape["width"] = Pt(sh.widthPt);
      shape["height"] = Pt(sh.heightPt);
      shape["alternativeText"] = sh.alternativeText;
      shape["text"] = Utf8(sh.text);
      shape["lockAspectRatio"] = sh.lockAspectRatio;
      shape["transparencyColor"] = Color(sh.transparencyColor);
      if (sh.kind == model::SheetShapeKind::Picture) shape["picture"] = Picture(sh.picture, pictures);
      sheet["shapes"].append(shape);
    }
    out["sheets"].append(sheet);
  }
  return Write(out);
}

}  // namespace winsim::office::testing
