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
// alternative text and visibility of the shapes read; charts and other
// frames stay in the part without a model.
#include <cmath>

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

bool WriteDrawing(XlsxSource& source, SheetSource& sheet, const model::Sheet& model) {
  bool changed = false;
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
  for (const model::SheetShape& shape : model.shapes) {
    auto bound = sheet.shapeNodes.find(shape.id);
    if (bound == sheet.shapeNodes.end()) {
      Log().error("shape {} on sheet {}: shapes added to a sheet are not written yet", shape.name, model.name);
      continue;
    }
    model::SheetShape& was = sheet.shapesAsRead[shape.id];
    pugi::xml_node body = Child(bound->second, ns::kXdr, shape.kind == model::SheetShapeKind::Picture ? "pic" : "sp");
    pugi::xml_node nv = CNvPr(body);
    if (shape.name != was.name) changed |= package::SetAttribute(nv, "name", shape.name);
    if (shape.alternativeText != was.alternativeText) changed |= package::SetAttribute(nv, "descr", shape.alternativeText);
    if (shape.visible != was.visible) {
      changed = true;
      if (shape.visible) nv.remove_attribute("hidden");
      else package::SetAttribute(nv, "hidden", "1");
    }
    if (shape.leftPt != was.leftPt || shape.topPt != was.topPt || shape.widthPt != was.widthPt ||
        shape.heightPt != was.heightPt)
      Log().warn("shape {} on sheet {}: moved or resized shapes keep their anchor in the file", shape.name, model.name);
    was = shape;
  }
  if (changed) package::StoreXml(source.package, sheet.drawingPart, *sheet.drawing);
  return changed;
}

}  // namespace winsim::office::xlsx::detail
