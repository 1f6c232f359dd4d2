// Pictures and text boxes on a sheet.
//
//   <xdr:wsDr>
//     <xdr:twoCellAnchor editAs="oneCell">
//       <xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>
//       <xdr:to>…</xdr:to>                                  (oneCellAnchor: from + <xdr:ext cx cy/>;
//                                                          absoluteAnchor: <xdr:pos x y/> + ext; EMU)
//       <xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Picture 1" descr="…" hidden="1"/>
//           <xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>
//         <xdr:blipFill><a:blip r:embed="rId1"><a:clrChange>…</a:clrChange></a:blip></xdr:blipFill>…</xdr:pic>
//       <xdr:sp><xdr:nvSpPr><xdr:cNvPr …/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr>…
//         <xdr:txBody><a:p><a:r><a:t>text</a:t></a:r></a:p></xdr:txBody></xdr:sp>
//       <xdr:clientData/>
//     </xdr:twoCellAnchor>
//   </xdr:wsDr>
//
// Anchors become points from A1 on reading. The writer edits the names,
// alternative text, visibility, place, transparency colour, aspect lock and
// order of the shapes read, and writes new shapes as twoCellAnchor (a sheet
// without a drawing gets a part of its own); charts and other frames stay
// in the part without a model.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "office/package/content_types.h"

#include "formats/picture_part.h"
#include "package/office_log.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

using package::Child;
using package::Descendant;

double Emu(pugi::xml_node node) { return std::strtod(node.text().get(), nullptr) / kEmuPerPoint; }

// A from/to marker as points from A1.
std::pair<double, double> Marker(const model::Sheet& sheet, pugi::xml_node marker) {
  const int col = std::atoi(Child(marker, ns::kXdr, "col").text().get()) + 1;
  const int row = std::atoi(Child(marker, ns::kXdr, "row").text().get()) + 1;
  return {sheet.ColumnLeftPt(col) + Emu(Child(marker, ns::kXdr, "colOff")),
          sheet.RowTopPt(row) + Emu(Child(marker, ns::kXdr, "rowOff"))};
}

std::u16string TextOf(pugi::xml_node txBody) {
  std::u16string text;
  for (pugi::xml_node p : txBody.children()) {
    if (package::LocalName(p.name()) != "p") continue;
    if (!text.empty()) text.push_back(u'\r');
    for (pugi::xml_node r : p.children())
      if (package::LocalName(r.name()) == "r") text += Utf16(Child(r, ns::kA, "t").text().get());
  }
  return text;
}

pugi::xml_node CNvPr(pugi::xml_node shape) {
  for (pugi::xml_node nv : shape.children())
    if (package::LocalName(nv.name()).starts_with("nv")) return Child(nv, ns::kXdr, "cNvPr");
  return {};
}

}  // namespace

void ReadDrawing(XlsxSource& source, SheetSource& sheet, model::Workbook& book, model::Sheet& model) {
  pugi::xml_node element = sheet.xml->document_element().child(sheet.q(ns::kS, "drawing").c_str());
  if (!element) return;
  const auto rels = package::ReadRelationships(source.package, sheet.part);
  const package::Relationship* rel = package::FindById(rels, package::Attribute(element, ns::kR, "id").value());
  if (rel == nullptr || rel->external) return;
  sheet.drawingPart = rel->part;
  sheet.drawing = std::make_unique<pugi::xml_document>();
  package::LoadXml(source.package, sheet.drawingPart, *sheet.drawing);
  const auto drawingRels = package::ReadRelationships(source.package, sheet.drawingPart);
  for (pugi::xml_node anchor : sheet.drawing->document_element().children()) {
    const std::string_view kind = package::LocalName(anchor.name());
    if (kind != "twoCellAnchor" && kind != "oneCellAnchor" && kind != "absoluteAnchor") continue;
    model::SheetShape shape;
    pugi::xml_node body;
    if ((body = Child(anchor, ns::kXdr, "pic"))) {
      shape.kind = model::SheetShapeKind::Picture;
      pugi::xml_node blip = Descendant(body, ns::kA, "blip");
      for (pugi::xml_attribute a : blip.attributes()) {
        if (package::LocalName(a.name()) != "embed") continue;
        if (const auto* image = package::FindById(drawingRels, a.value()); image != nullptr && !image->external)
          shape.picture = office::detail::ReadPicturePart(source.package, image->part);
      }
      if (pugi::xml_node from = Descendant(Descendant(blip, ns::kA, "clrChange"), ns::kA, "clrFrom"))
        shape.transparencyColor = std::strtoul(Child(from, ns::kA, "srgbClr").attribute("val").value(), nullptr, 16);
      shape.lockAspectRatio = Descendant(body, ns::kA, "picLocks").attribute("noChangeAspect").as_bool();
    } else if ((body = Child(anchor, ns::kXdr, "sp"))) {
      const bool textBox = Descendant(body, ns::kXdr, "cNvSpPr").attribute("txBox").as_bool();
      shape.kind = textBox ? model::SheetShapeKind::TextBox : model::SheetShapeKind::AutoShape;
      shape.text = TextOf(Child(body, ns::kXdr, "txBody"));
    } else {
      Log().info("a drawing frame ({}) on sheet {} is kept but not modelled", kind, model.name);
      continue;
    }
    pugi::xml_node nv = CNvPr(body);
    shape.id = book.NewId();
    shape.name = nv.attribute("name").value();
    shape.alternativeText = nv.attribute("descr").value();
    shape.visible = !nv.attribute("hidden").as_bool();
    if (kind == "absoluteAnchor") {
      pugi::xml_node pos = Child(anchor, ns::kXdr, "pos");
      shape.leftPt = pos.attribute("x").as_double() / kEmuPerPoint;
      shape.topPt = pos.attribute("y").as_double() / kEmuPerPoint;
    } else {
      std::tie(shape.leftPt, shape.topPt) = Marker(model, Child(anchor, ns::kXdr, "from"));
    }
    if (kind == "twoCellAnchor") {
      const auto [right, bottom] = Marker(model, Child(anchor, ns::kXdr, "to"));
      shape.widthPt = right - shape.leftPt;
      shape.heightPt = bottom - shape.topPt;
    } else {
      pugi::xml_node ext = Child(anchor, ns::kXdr, "ext");
      shape.widthPt = ext.attribute("cx").as_double() / kEmuPerPoint;
      shape.heightPt = ext.attribute("cy").as_double() / kEmuPerPoint;
    }
    sheet.shapeNodes[shape.id] = anchor;
    sheet.shapesAsRead[shape.id] = shape;
    model.shapes.push_back(std::move(shape));
  }
}

namespace {

constexpr std::string_view kDrawingContentType = "application/vnd.openxmlformats-officedocument.drawing+xml";
constexpr const char* kNewDrawing =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"/>)";

// The worksheet children that come after <drawing>.
constexpr std::array<std::string_view, 9> kAfterDrawing{"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture",
                                                       "oleObjects", "controls", "webPublishItems", "tableParts",
                                                       "extLst"};

std::string Emu(double pt) { return std::to_string(std::llround(pt * kEmuPerPoint)); }

// The names a writer gives new elements in one drawing: its own prefixes.
struct DrawingNames {
  std::string xdr, a, r;
  std::string X(std::string_view local) const { return xdr.empty() ? std::string(local) : xdr + ":" + std::string(local); }
  std::string A(std::string_view local) const { return a.empty() ? std::string(local) : a + ":" + std::string(local); }
};

DrawingNames NamesOf(pugi::xml_document& drawing) {
  pugi::xml_node root = drawing.document_element();
  package::QNames q(root);
  return {q.PrefixFor(root, ns::kXdr, "xdr"), q.PrefixFor(root, ns::kA, "a"), q.PrefixFor(root, ns::kR, "r")};
}

// Gives the sheet a drawing part of its own: the part, its relationship
// from the sheet, its content type and the sheet's <drawing r:id> element.
void CreateDrawing(XlsxSource& source, SheetSource& sheet) {
  sheet.drawingPart = source.package.UniqueName("xl/drawings/drawing", ".xml");
  source.package.Write(sheet.drawingPart, kNewDrawing);
  package::EnsureOverrideContentType(source.package, sheet.drawingPart, kDrawingContentType);
  sheet.drawing = std::make_unique<pugi::xml_document>();
  package::LoadXml(source.package, sheet.drawingPart, *sheet.drawing);
  const std::string id = package::AddRelationship(source.package, sheet.part, package::rel_types::kDrawing,
                                                  sheet.drawingPart);
  pugi::xml_node root = sheet.xml->document_element();
  const std::string r = sheet.q.PrefixFor(root, ns::kR, "r");
  pugi::xml_node before;
  for (std::string_view name : kAfterDrawing)
    if ((before = root.child(sheet.q(ns::kS, name).c_str()))) break;
  const std::string& name = sheet.q(ns::kS, "drawing");
  pugi::xml_node element = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
  element.append_attribute((r + ":id").c_str()) = id.c_str();
}

// A from/to marker: the cell holding the point and the offset into it.
void SetMarker(const model::Sheet& model, pugi::xml_node marker, const DrawingNames& n, double xPt, double yPt) {
  while (marker.first_child()) marker.remove_child(marker.first_child());
  const model::CellRef cell = model.CellAt(std::max(0.0, xPt), std::max(0.0, yPt));
  marker.append_child(n.X("col").c_str()).text().set(cell.column - 1);
  marker.append_child(n.X("colOff").c_str()).text().set(Emu(std::max(0.0, xPt) - model.ColumnLeftPt(cell.column)).c_str());
  marker.append_child(n.X("row").c_str()).text().set(cell.row - 1);
  marker.append_child(n.X("rowOff").c_str()).text().set(Emu(std::max(0.0, yPt) - model.RowTopPt(cell.row)).c_str());
}

void SetExtent(pugi::xml_node ext, double widthPt, double heightPt) {
  package::SetAttribute(ext, "cx", Emu(widthPt));
  package::SetAttribute(ext, "cy", Emu(heightPt));
}

// Writes a shape's place into its anchor in the anchor's own form.
void SetPlace(const model::Sheet& model, pugi::xml_node anchor, const DrawingNames& n, const model::SheetShape& s) {
  const std::string_view kind = package::LocalName(anchor.name());
  if (kind == "absoluteAnchor") {
    pugi::xml_node pos = Child(anchor, ns::kXdr, "pos");
    package::SetAttribute(pos, "x", Emu(s.leftPt));
    package::SetAttribute(pos, "y", Emu(s.topPt));
  } else {
    SetMarker(model, Child(anchor, ns::kXdr, "from"), n, s.leftPt, s.topPt);
  }
  if (kind == "twoCellAnchor") SetMarker(model, Child(anchor, ns::kXdr, "to"), n, s.leftPt + s.widthPt, s.topPt + s.heightPt);
  else SetExtent(Child(anchor, ns::kXdr, "ext"), s.widthPt, s.heightPt);
  // The shape's own transform says the same in EMU from the sheet's corner.
  if (pugi::xml_node xfrm = Descendant(anchor, ns::kA, "xfrm")) {
    if (pugi::xml_node off = Child(xfrm, ns::kA, "off")) {
      package::SetAttribute(off, "x", Emu(s.leftPt));
      package::SetAttribute(off, "y", Emu(s.topPt));
    }
    if (pugi::xml_node ext = Child(xfrm, ns::kA, "ext")) SetExtent(ext, s.widthPt, s.heightPt);
  }
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
  return text;
}

// <a:clrChange> in the blip: the colour drawn see-through.
void SetTransparency(pugi::xml_node anchor, std::optional<std::uint32_t> color) {
  pugi::xml_node blip = Descendant(anchor, ns::kA, "blip");
  if (!blip) return;
  if (pugi::xml_node old = Child(blip, ns::kA, "clrChange")) blip.remove_child(old);
  if (!color) return;
  const std::string a = package::PrefixOf(blip);
  const std::string p = a.empty() ? "" : a + ":";
  pugi::xml_node change = blip.prepend_child((p + "clrChange").c_str());
  change.append_child((p + "clrFrom").c_str()).append_child((p + "srgbClr").c_str()).append_attribute("val") =
      Hex(*color).c_str();
  pugi::xml_node to = change.append_child((p + "clrTo").c_str()).append_child((p + "srgbClr").c_str());
  to.append_attribute("val") = Hex(*color).c_str();
  to.append_child((p + "alpha").c_str()).append_attribute("val") = "0";
}

void SetAspectLock(pugi::xml_node anchor, const DrawingNames& n, bool locked) {
  pugi::xml_node locks = Descendant(anchor, ns::kA, "picLocks");
  if (!locks) {
    pugi::xml_node props = Descendant(anchor, ns::kXdr, "cNvPicPr");
    if (!props) return;
    locks = props.prepend_child(n.A("picLocks").c_str());
  }
  package::SetAttribute(locks, "noChangeAspect", locked ? "1" : "0");
}

unsigned NextDrawingId(pugi::xml_node root) {
  unsigned highest = 1;
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    if (package::LocalName(node.name()) == "cNvPr") highest = std::max(highest, node.attribute("id").as_uint());
    for (pugi::xml_node c : node.children()) stack.push_back(c);
  }
  return highest + 1;
}

void AppendShapeProperties(pugi::xml_node body, const DrawingNames& n) {
  pugi::xml_node spPr = body.append_child(n.X("spPr").c_str());
  pugi::xml_node xfrm = spPr.append_child(n.A("xfrm").c_str());
  pugi::xml_node off = xfrm.append_child(n.A("off").c_str());
  off.append_attribute("x") = "0";
  off.append_attribute("y") = "0";
  pugi::xml_node ext = xfrm.append_child(n.A("ext").c_str());
  ext.append_attribute("cx") = "0";
  ext.append_attribute("cy") = "0";
  pugi::xml_node geometry = spPr.append_child(n.A("prstGeom").c_str());
  geometry.append_attribute("prst") = "rect";
  geometry.append_child(n.A("avLst").c_str());
}

// A new shape as a twoCellAnchor, its picture stored as a media part of its own.
pugi::xml_node AppendAnchor(XlsxSource& source, SheetSource& sheet, const model::Sheet& model,
                            model::SheetShape shape, const DrawingNames& n) {
  pugi::xml_node root = sheet.drawing->document_element();
  pugi::xml_node anchor = root.append_child(n.X("twoCellAnchor").c_str());
  const bool picture = shape.kind == model::SheetShapeKind::Picture;
  if (picture) anchor.append_attribute("editAs") = "oneCell";
  anchor.append_child(n.X("from").c_str());
  anchor.append_child(n.X("to").c_str());
  pugi::xml_node body = anchor.append_child(n.X(picture ? "pic" : "sp").c_str());
  if (!picture) {
    body.append_attribute("macro") = "";
    body.append_attribute("textlink") = "";
  }
  pugi::xml_node nv = body.append_child(n.X(picture ? "nvPicPr" : "nvSpPr").c_str());
  pugi::xml_node cNvPr = nv.append_child(n.X("cNvPr").c_str());
  cNvPr.append_attribute("id") = NextDrawingId(root);
  cNvPr.append_attribute("name") = shape.name.c_str();
  if (picture) {
    nv.append_child(n.X("cNvPicPr").c_str()).append_child(n.A("picLocks").c_str()).append_attribute("noChangeAspect") =
        shape.lockAspectRatio ? "1" : "0";
    model::PictureData stored = shape.picture;
    stored.part = source.package.UniqueName("xl/media/image", "." + stored.extension);
    source.package.Write(stored.part, stored.bytes);
    package::EnsureDefaultContentType(source.package, stored.extension, "image/" + stored.extension);
    const std::string id = package::AddRelationship(source.package, sheet.drawingPart, package::rel_types::kImage,
                                                    stored.part);
    pugi::xml_node fill = body.append_child(n.X("blipFill").c_str());
    fill.append_child(n.A("blip").c_str()).append_attribute((n.r + ":embed").c_str()) = id.c_str();
    fill.append_child(n.A("stretch").c_str()).append_child(n.A("fillRect").c_str());
    AppendShapeProperties(body, n);
    SetTransparency(anchor, shape.transparencyColor);
  } else {
    nv.append_child(n.X("cNvSpPr").c_str()).append_attribute("txBox") = "1";
    AppendShapeProperties(body, n);
    pugi::xml_node text = body.append_child(n.X("txBody").c_str());
    pugi::xml_node bodyPr = text.append_child(n.A("bodyPr").c_str());
    bodyPr.append_attribute("wrap") = "square";
    bodyPr.append_attribute("anchor") = "t";
    text.append_child(n.A("lstStyle").c_str());
    std::u16string rest = shape.text;
    do {
      const std::size_t end = std::min(rest.find(u'\r'), rest.size());
      pugi::xml_node p = text.append_child(n.A("p").c_str());
      if (end > 0) p.append_child(n.A("r").c_str()).append_child(n.A("t").c_str()).text().set(Utf8(rest.substr(0, end)).c_str());
      rest = end < rest.size() ? rest.substr(end + 1) : std::u16string();
    } while (!rest.empty());
  }
  anchor.append_child(n.X("clientData").c_str());
  SetPlace(model, anchor, n, shape);
  return anchor;
}

// Puts the modelled anchors in the model's order (back to front), in the
// places modelled anchors held, so frames without a model keep theirs.
bool Reorder(SheetSource& sheet, const model::Sheet& model) {
  pugi::xml_node root = sheet.drawing->document_element();
  std::vector<pugi::xml_node> slots;
  for (pugi::xml_node anchor : root.children())
    for (const auto& [id, node] : sheet.shapeNodes)
      if (node == anchor) slots.push_back(anchor);
  std::vector<pugi::xml_node> wanted;
  for (const model::SheetShape& s : model.shapes)
    if (auto bound = sheet.shapeNodes.find(s.id); bound != sheet.shapeNodes.end()) wanted.push_back(bound->second);
  if (slots == wanted || slots.size() != wanted.size()) return false;
  std::vector<pugi::xml_node> marks;
  for (pugi::xml_node slot : slots) marks.push_back(root.insert_child_before(pugi::node_comment, slot));
  for (std::size_t i = 0; i < wanted.size(); ++i) root.insert_move_before(wanted[i], marks[i]);
  for (pugi::xml_node mark : marks) root.remove_child(mark);
  return true;
}

}  // namespace

bool WriteDrawing(XlsxSource& source, SheetSource& sheet, const model::Sheet& model) {
  bool changed = false;
  bool sheetChanged = false;
  for (auto it = sheet.shapesAsRead.begin(); it != sheet.shapesAsRead.end();) {
    const bool kept = std::any_of(model.shapes.begin(), model.shapes.end(),
                                  [&](const model::SheetShape& s) { return s.id == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    pugi::xml_node anchor = sheet.shapeNodes[it->first];
    anchor.parent().remove_child(anchor);
    sheet.shapeNodes.erase(it->first);
    it = sheet.shapesAsRead.erase(it);
    changed = true;
  }
  const bool anyNew = std::any_of(model.shapes.begin(), model.shapes.end(),
                                  [&](const model::SheetShape& s) { return !sheet.shapeNodes.contains(s.id); });
  if (anyNew && !sheet.drawing) {
    CreateDrawing(source, sheet);
    sheetChanged = true;
  }
  if (!sheet.drawing) return false;
  const DrawingNames n = NamesOf(*sheet.drawing);
  for (const model::SheetShape& shape : model.shapes) {
    auto bound = sheet.shapeNodes.find(shape.id);
    if (bound == sheet.shapeNodes.end()) {
      sheet.shapeNodes[shape.id] = AppendAnchor(source, sheet, model, shape, n);
      sheet.shapesAsRead[shape.id] = shape;
      changed = true;
      continue;
    }
    model::SheetShape& was = sheet.shapesAsRead[shape.id];
    pugi::xml_node anchor = bound->second;
    pugi::xml_node body = Child(anchor, ns::kXdr, shape.kind == model::SheetShapeKind::Picture ? "pic" : "sp");
    pugi::xml_node nv = CNvPr(body);
    if (shape.name != was.name) changed |= package::SetAttribute(nv, "name", shape.name);
    if (shape.alternativeText != was.alternativeText) changed |= package::SetAttribute(nv, "descr", shape.alternativeText);
    if (shape.visible != was.visible) {
      changed = true;
      if (shape.visible) nv.remove_attribute("hidden");
      else package::SetAttribute(nv, "hidden", "1");
    }
    if (shape.leftPt != was.leftPt || shape.topPt != was.topPt || shape.widthPt != was.widthPt ||
        shape.heightPt != was.heightPt) {
      SetPlace(model, anchor, n, shape);
      changed = true;
    }
    if (shape.transparencyColor != was.transparencyColor) {
      SetTransparency(anchor, shape.transparencyColor);
      changed = true;
    }
    if (shape.lockAspectRatio != was.lockAspectRatio && shape.kind == model::SheetShapeKind::Picture) {
      SetAspectLock(anchor, n, shape.lockAspectRatio);
      changed = true;
    }
    was = shape;
  }
  changed = Reorder(sheet, model) || changed;
  if (changed) package::StoreXml(source.package, sheet.drawingPart, *sheet.drawing);
  return sheetChanged;
}

}  // namespace winsim::office::xlsx::detail
