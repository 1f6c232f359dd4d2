// VML shapes, as older Word, WPS and Word's own fallbacks write them: each
// is a shape of the document with its name, alternative text, position,
// size and text, laid out and drawn as its DrawingML twin would be. A text
// box's story is read as every story is. They are kept in the file as
// read: an edit of one fails the save (shapes.cpp's writer edits DrawingML
// only).
//
//   <w:pict>
//     <v:shapetype id="_x0000_t202" …/>                       (a definition: no shape)
//     <v:shape id="Text Box 2" type="#_x0000_t202" alt="…"
//              style="position:absolute;margin-left:54pt;margin-top:12pt;width:180pt;height:40pt;z-index:2;
//                     mso-position-horizontal-relative:page;visibility:hidden">
//       <v:textbox><w:txbxContent><w:p>…</w:p></w:txbxContent></v:textbox>
//     </v:shape>
//     <v:group …><v:rect …/><v:oval …><v:textbox>…</v:textbox></v:oval></v:group>
//     <v:shape …><v:textpath string="WordArt text"/></v:shape>   (a text effect, type 15)
//   </w:pict>
//   <w:object><v:shape …><v:imagedata r:id="rId7"/></v:shape><o:OLEObject …/></w:object>
//
// A shape without position:absolute stands in line: an inline shape, one
// character of the text.
#include <array>
#include <cstdlib>

#include "docx_parts.h"
#include "office/model/text.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

constexpr std::string_view kVml = "urn:schemas-microsoft-com:vml";

constexpr std::array<std::string_view, 9> kShapes = {"shape", "rect",    "roundrect", "oval", "line",
                                                     "polyline", "arc", "curve",     "image"};

bool IsShape(pugi::xml_node node) {
  const std::string_view local = package::LocalName(node.name());
  for (std::string_view s : kShapes)
    if (local == s) return package::Is(node, kVml, local);
  return false;
}

// A CSS property of the style attribute; empty when absent.
std::string_view StyleValue(std::string_view style, std::string_view property) {
  std::size_t at = 0;
  while (at < style.size()) {
    const std::size_t end = std::min(style.find(';', at), style.size());
    const std::string_view declaration = style.substr(at, end - at);
    const std::size_t colon = declaration.find(':');
    if (colon != std::string_view::npos) {
      std::string_view name = declaration.substr(0, colon);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (name == property) {
        std::string_view value = declaration.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return value;
      }
    }
    at = end + 1;
  }
  return {};
}

// A CSS length in points (pt, in, cm, mm, pc, px; no unit: pixels at 96 dpi).
double Points(std::string_view value) {
  const std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  const std::string_view unit(end);
  if (unit.starts_with("pt")) return number;
  if (unit.starts_with("in")) return number * 72;
  if (unit.starts_with("cm")) return number * 72 / 2.54;
  if (unit.starts_with("mm")) return number * 72 / 25.4;
  if (unit.starts_with("pc")) return number * 12;
  return number * 0.75;
}

model::Frame FrameOfVml(std::string_view relative) {
  if (relative == "page") return model::Frame::Page;
  if (relative == "margin") return model::Frame::Margin;
  if (relative.empty() || relative == "text" || relative == "line" || relative == "char")
    return model::Frame::ColumnOrParagraph;
  return model::Frame::Other;
}

// The shape's own properties and text; its members when it is a group.
void ReadVmlShape(ReadContext& ctx, pugi::xml_node node, model::FloatingShape& shape) {
  const std::string_view style = node.attribute("style").value();
  shape.name = node.attribute("id").value();
  shape.alternativeText = node.attribute("alt").value();
  shape.visible = StyleValue(style, "visibility") != "hidden";
  shape.leftPt = Points(StyleValue(style, "margin-left"));
  shape.topPt = Points(StyleValue(style, "margin-top"));
  shape.widthPt = Points(StyleValue(style, "width"));
  shape.heightPt = Points(StyleValue(style, "height"));
  shape.zOrder = static_cast<std::uint32_t>(std::max(0L, std::strtol(std::string(StyleValue(style, "z-index")).c_str(), nullptr, 10)));
  shape.behindText = StyleValue(style, "z-index").starts_with("-");
  shape.horizontalFrame = FrameOfVml(StyleValue(style, "mso-position-horizontal-relative"));
  shape.verticalFrame = FrameOfVml(StyleValue(style, "mso-position-vertical-relative"));
  shape.fillVisible = std::string_view(node.attribute("filled").value()) != "f";
  if (package::LocalName(node.name()) == "group") {
    shape.kind = model::ShapeKind::Group;
    for (pugi::xml_node child : node.children()) {
      if (!IsShape(child) && !package::Is(child, kVml, "group")) {
        RefuseUnreadText(child);
        continue;
      }
      model::FloatingShape member;
      member.id = ctx.doc.NewId();
      ReadVmlShape(ctx, child, member);
      shape.groupItems.push_back(std::move(member));
    }
    return;
  }
  shape.kind = model::ShapeKind::AutoShape;
  for (pugi::xml_node child : node.children()) {
    if (package::Is(child, kVml, "textbox")) {
      shape.kind = model::ShapeKind::TextBox;
      for (pugi::xml_node content : child.children()) {
        if (package::Is(content, ns::kW, "txbxContent")) {
          shape.text = TextBoxStoryText(ctx, content);
        } else {
          RefuseUnreadText(content);  // HTML text in a text box: not modelled
        }
      }
    } else if (package::Is(child, kVml, "textpath")) {
      // WordArt: its text is an attribute, not a story.
      shape.kind = model::ShapeKind::TextEffect;
      shape.text = Utf16(child.attribute("string").value());
    } else if (package::Is(child, kVml, "imagedata")) {
      if (shape.kind != model::ShapeKind::TextBox) shape.kind = model::ShapeKind::Picture;
    } else {
      RefuseUnreadText(child);
    }
  }
}

}  // namespace

void ReadVml(ReadContext& ctx, pugi::xml_node pict, model::Run& run, const model::Paragraph& paragraph) {
  for (pugi::xml_node child : pict.children()) {
    if (!IsShape(child) && !package::Is(child, kVml, "group")) {
      RefuseUnreadText(child);  // definitions, OLE objects, controls: no text of the story
      continue;
    }
    model::FloatingShape shape;
    shape.id = ctx.doc.NewId();
    ReadVmlShape(ctx, child, shape);
    if (StyleValue(child.attribute("style").value(), "position") != "absolute") {
      // In line: a character of the text, as a DrawingML inline shape.
      model::InlineShape in;
      in.id = shape.id;
      in.widthPt = shape.widthPt;
      in.heightPt = shape.heightPt;
      in.name = shape.name;
      in.alternativeText = shape.alternativeText;
      in.text = shape.text;
      if (ctx.bound) ctx.source.nodes[in.id] = child;
      run.text.push_back(model::chars::kInlinePicture);
      run.inlineShapes.push_back(in.id);
      ctx.doc.inlineShapes.push_back(std::move(in));
      continue;
    }
    shape.anchorParagraph = paragraph.id;
    shape.anchorOffset = paragraph.TextLength() + (run.revision == model::Revision::Deleted ? 0 : run.text.size());
    AnchorMembers(shape);
    if (ctx.bound) {
      ctx.source.nodes[shape.id] = child;
      ctx.source.shapesAsRead[shape.id] = shape;
    }
    ctx.doc.shapes.push_back(std::move(shape));
  }
}

bool IsVmlShape(pugi::xml_node node) { return package::NamespaceOf(node) == kVml; }

}  // namespace winsim::office::docx::detail
