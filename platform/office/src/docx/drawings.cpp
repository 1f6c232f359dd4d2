// Floating and inline shapes.
//
//   <w:drawing>
//     <wp:anchor simplePos="0" relativeHeight="251659264" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
//       <wp:simplePos x="0" y="0"/>
//       <wp:positionH relativeFrom="column"><wp:posOffset>914400</wp:posOffset></wp:positionH>     (EMU)
//       <wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>
//       <wp:extent cx="1828800" cy="914400"/>
//       <wp:wrapNone/>                                 (or wrapSquare, wrapTight, wrapThrough, wrapTopAndBottom)
//       <wp:docPr id="1" name="Picture 1" descr="alternative text" hidden="1"/>
//       <a:graphic><a:graphicData uri="…/picture">
//         <pic:pic>… <pic:blipFill><a:blip r:embed="rId5">
//             <a:clrChange><a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom>
//                          <a:clrTo><a:srgbClr val="FFFFFF"><a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>
//           </a:blip></pic:blipFill>
//           <pic:spPr><a:xfrm>…<a:ext cx="…" cy="…"/></a:xfrm><a:prstGeom prst="rect"/><a:noFill/></pic:spPr></pic:pic>
//       </a:graphicData></a:graphic>                   (or wps:wsp with wps:txbx/w:txbxContent: a text box)
//     </wp:anchor>
//     <wp:inline><wp:extent …/><wp:docPr …/><a:graphic>…</a:graphic></wp:inline>
//   </w:drawing>
#include <cmath>

#include "docx_parts.h"
#include "formats/blip_transparency.h"
#include "office/model/text.h"
#include "office/package/content_types.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

using package::Child;
using package::Descendant;
using package::Is;

constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view kShapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

double Emu(const char* text) { return std::strtod(text, nullptr) / kEmuPerPoint; }
std::string ToEmu(double pt) { return std::to_string(static_cast<long long>(std::llround(pt * kEmuPerPoint))); }

model::Frame FrameOf(std::string_view relativeFrom) {
  if (relativeFrom == "margin") return model::Frame::Margin;
  if (relativeFrom == "page") return model::Frame::Page;
  if (relativeFrom == "column" || relativeFrom == "paragraph") return model::Frame::ColumnOrParagraph;
  return model::Frame::Other;
}

const char* RelativeFrom(model::Frame frame, bool horizontal) {
  switch (frame) {
    case model::Frame::Margin: return "margin";
    case model::Frame::Page: return "page";
    default: return horizontal ? "column" : "paragraph";
  }
}

std::string RelIdOf(pugi::xml_node blip, const char* which) {
  for (pugi::xml_attribute a : blip.attributes())
    if (package::LocalName(a.name()) == which && std::string_view(a.name()).find(':') != std::string_view::npos)
      return a.value();
  return {};
}

model::PictureData PictureOf(ReadContext& ctx, pugi::xml_node graphic) {
  pugi::xml_node blip = Descendant(graphic, ns::kA, "blip");
  if (!blip) return {};
  const package::Relationship* rel = package::FindById(ctx.rels, RelIdOf(blip, "embed"));
  if (rel == nullptr || rel->external) return {};
  return ReadPicturePart(ctx.source.package, rel->part);
}

constexpr std::string_view kGroupUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";

// A wps:wsp's kind and text: a text box when it has one, its story read as
// every story is; else an auto shape.
void ReadWordShape(ReadContext& ctx, pugi::xml_node wsp, model::FloatingShape& shape) {
  pugi::xml_node txbx = Child(wsp, ns::kWps, "txbx");
  shape.kind = txbx ? model::ShapeKind::TextBox : model::ShapeKind::AutoShape;
  if (txbx) shape.text = TextBoxStoryText(ctx, Child(txbx, ns::kW, "txbxContent"));
  shape.fillVisible = !Child(Child(wsp, ns::kWps, "spPr"), ns::kA, "noFill");
  // Text a shape holds any other way is text no reader reached.
  for (pugi::xml_node child : wsp.children())
    if (child != txbx) RefuseUnreadText(child);
}

// A group's members as GroupItems gives them, groups in groups among them.
void ReadGroup(ReadContext& ctx, pugi::xml_node group, model::FloatingShape& shape) {
  shape.kind = model::ShapeKind::Group;
  for (pugi::xml_node child : group.children()) {
    const std::string_view local = package::LocalName(child.name());
    model::FloatingShape member;
    if (Is(child, ns::kWps, "wsp")) {
      member.name = Child(child, ns::kWps, "cNvPr").attribute("name").value();
      member.alternativeText = Child(child, ns::kWps, "cNvPr").attribute("descr").value();
      ReadWordShape(ctx, child, member);
    } else if (local == "grpSp" && Is(child, kGroupUri, local)) {
      member.name = Child(child, kGroupUri, "cNvPr").attribute("name").value();
      ReadGroup(ctx, child, member);
    } else if (Is(child, ns::kPic, "pic")) {
      member.kind = model::ShapeKind::Picture;
      member.name = Descendant(child, ns::kPic, "cNvPr").attribute("name").value();
    } else {
      RefuseUnreadText(child);
      continue;
    }
    member.id = ctx.doc.NewId();
    shape.groupItems.push_back(std::move(member));
  }
}

void ReadAnchor(ReadContext& ctx, pugi::xml_node anchor, model::ElementId paragraph, std::size_t offset) {
  model::FloatingShape shape;
  shape.id = ctx.doc.NewId();
  shape.anchorParagraph = paragraph;
  shape.anchorOffset = offset;
  shape.behindText = anchor.attribute("behindDoc").as_bool();
  shape.zOrder = anchor.attribute("relativeHeight").as_uint();
  if (pugi::xml_node h = Child(anchor, ns::kWp, "positionH")) {
    shape.horizontalFrame = FrameOf(h.attribute("relativeFrom").value());
    if (pugi::xml_node offset = Child(h, ns::kWp, "posOffset")) shape.leftPt = Emu(offset.text().get());
    else shape.horizontalFrame = model::Frame::Other;  // aligned, not offset
  }
  if (pugi::xml_node v = Child(anchor, ns::kWp, "positionV")) {
    shape.verticalFrame = FrameOf(v.attribute("relativeFrom").value());
    if (pugi::xml_node offset = Child(v, ns::kWp, "posOffset")) shape.topPt = Emu(offset.text().get());
    else shape.verticalFrame = model::Frame::Other;
  }
  if (pugi::xml_node extent = Child(anchor, ns::kWp, "extent")) {
    shape.widthPt = Emu(extent.attribute("cx").value());
    shape.heightPt = Emu(extent.attribute("cy").value());
  }
  shape.wrap = Child(anchor, ns::kWp, "wrapNone")           ? model::Wrap::None
               : Child(anchor, ns::kWp, "wrapSquare")       ? model::Wrap::Square
               : Child(anchor, ns::kWp, "wrapTight")        ? model::Wrap::Tight
               : Child(anchor, ns::kWp, "wrapThrough")      ? model::Wrap::Through
               : Child(anchor, ns::kWp, "wrapTopAndBottom") ? model::Wrap::TopAndBottom
                                                            : model::Wrap::None;
  if (pugi::xml_node docPr = Child(anchor, ns::kWp, "docPr")) {
    shape.name = docPr.attribute("name").value();
    shape.alternativeText = docPr.attribute("descr").value();
    shape.visible = !docPr.attribute("hidden").as_bool();
  }
  pugi::xml_node graphic = Child(anchor, ns::kA, "graphic");
  pugi::xml_node data = Child(graphic, ns::kA, "graphicData");
  const std::string_view uri = data.attribute("uri").value();
  if (uri == kPictureUri) {
    shape.kind = model::ShapeKind::Picture;
    shape.picture = PictureOf(ctx, graphic);
    if (pugi::xml_node from = Descendant(Descendant(graphic, ns::kA, "clrChange"), ns::kA, "clrFrom"))
      shape.transparencyColor = std::strtoul(Child(from, ns::kA, "srgbClr").attribute("val").value(), nullptr, 16);
    shape.fillVisible = !Descendant(graphic, ns::kA, "noFill");
  } else if (uri == kShapeUri) {
    ReadWordShape(ctx, Child(data, ns::kWps, "wsp"), shape);
  } else if (uri == kGroupUri) {
    ReadGroup(ctx, Child(data, kGroupUri, "wgp"), shape);
  } else {
    Log().info("a drawing of kind {} is kept as an auto shape", uri);
    RefuseUnreadText(data);
    shape.kind = model::ShapeKind::AutoShape;
  }
  AnchorMembers(shape);
  if (ctx.bound) {
    ctx.source.nodes[shape.id] = anchor;
    ctx.source.shapesAsRead[shape.id] = shape;
  }
  ctx.doc.shapes.push_back(std::move(shape));
}

void ReadInlineShape(ReadContext& ctx, pugi::xml_node in, model::Run& run) {
  model::InlineShape shape;
  shape.id = ctx.doc.NewId();
  if (pugi::xml_node extent = Child(in, ns::kWp, "extent")) {
    shape.widthPt = Emu(extent.attribute("cx").value());
    shape.heightPt = Emu(extent.attribute("cy").value());
  }
  if (pugi::xml_node docPr = Child(in, ns::kWp, "docPr")) {
    shape.name = docPr.attribute("name").value();
    shape.alternativeText = docPr.attribute("descr").value();
  }
  pugi::xml_node graphic = Child(in, ns::kA, "graphic");
  pugi::xml_node data = Child(graphic, ns::kA, "graphicData");
  pugi::xml_node blip = Descendant(graphic, ns::kA, "blip");
  if (std::string_view(data.attribute("uri").value()) == kShapeUri) {
    // A text box in line: its story is read and kept, as Word gives it.
    if (pugi::xml_node txbx = Child(Child(data, ns::kWps, "wsp"), ns::kWps, "txbx"))
      shape.text = TextBoxStoryText(ctx, Child(txbx, ns::kW, "txbxContent"));
  } else if (blip && RelIdOf(blip, "embed").empty() && !RelIdOf(blip, "link").empty()) {
    shape.kind = model::InlineKind::LinkedPicture;
  } else {
    RefuseUnreadText(data);
    shape.picture = PictureOf(ctx, graphic);
  }
  if (ctx.bound) ctx.source.nodes[shape.id] = in;
  run.text.push_back(model::chars::kInlinePicture);
  run.inlineShapes.push_back(shape.id);
  ctx.doc.inlineShapes.push_back(std::move(shape));
}

// --- writing ------------------------------------------------------------------

struct Prefixes {
  std::string w, wp, a, pic, r, wps;
};

Prefixes DeclarePrefixes(DocxSource& source) {
  pugi::xml_node root = source.document.document_element();
  return {source.q.PrefixFor(root, ns::kW, "w"),     source.q.PrefixFor(root, ns::kWp, "wp"),
          source.q.PrefixFor(root, ns::kA, "a"),     source.q.PrefixFor(root, ns::kPic, "pic"),
          source.q.PrefixFor(root, ns::kR, "r"),     source.q.PrefixFor(root, ns::kWps, "wps")};
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string NewAnchorXml(const Prefixes& p, const model::FloatingShape& s, unsigned drawingId,
                         const std::string& relId) {
  const std::string cx = ToEmu(s.widthPt), cy = ToEmu(s.heightPt);
  std::string xml = "<" + p.w + ":drawing><" + p.wp + ":anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
                    "simplePos=\"0\" relativeHeight=\"" + std::to_string(s.zOrder) + "\" behindDoc=\"" +
                    (s.behindText ? "1" : "0") + "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">";
  xml += "<" + p.wp + ":simplePos x=\"0\" y=\"0\"/>";
  xml += "<" + p.wp + ":positionH relativeFrom=\"" + RelativeFrom(s.horizontalFrame, true) + "\"><" + p.wp +
         ":posOffset>" + ToEmu(s.leftPt) + "</" + p.wp + ":posOffset></" + p.wp + ":positionH>";
  xml += "<" + p.wp + ":positionV relativeFrom=\"" + RelativeFrom(s.verticalFrame, false) + "\"><" + p.wp +
         ":posOffset>" + ToEmu(s.topPt) + "</" + p.wp + ":posOffset></" + p.wp + ":positionV>";
  xml += "<" + p.wp + ":extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
  xml += "<" + p.wp + ":effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><" + p.wp + ":wrapNone/>";
  xml += "<" + p.wp + ":docPr id=\"" + std::to_string(drawingId) + "\" name=\"" + Escape(s.name) + "\"" +
         (s.alternativeText.empty() ? "" : " descr=\"" + Escape(s.alternativeText) + "\"") +
         (s.visible ? "" : " hidden=\"1\"") + "/>";
  xml += "<" + p.wp + ":cNvGraphicFramePr/>";
  const std::string xfrm = "<" + p.a + ":xfrm><" + p.a + ":off x=\"0\" y=\"0\"/><" + p.a + ":ext cx=\"" + cx +
                           "\" cy=\"" + cy + "\"/></" + p.a + ":xfrm><" + p.a + ":prstGeom prst=\"rect\"><" + p.a +
                           ":avLst/></" + p.a + ":prstGeom>" + (s.fillVisible ? "" : "<" + p.a + ":noFill/>");
  if (s.kind == model::ShapeKind::Picture) {
    xml += "<" + p.a + ":graphic><" + p.a + ":graphicData uri=\"" + std::string(kPictureUri) + "\"><" + p.pic +
           ":pic><" + p.pic + ":nvPicPr><" + p.pic + ":cNvPr id=\"" + std::to_string(drawingId) + "\" name=\"" +
           Escape(s.name) + "\"/><" + p.pic + ":cNvPicPr/></" + p.pic + ":nvPicPr><" + p.pic + ":blipFill><" + p.a +
           ":blip " + p.r + ":embed=\"" + relId + "\"/><" + p.a + ":stretch><" + p.a + ":fillRect/></" + p.a +
           ":stretch></" + p.pic + ":blipFill><" + p.pic + ":spPr>" + xfrm + "</" + p.pic + ":spPr></" + p.pic +
           ":pic></" + p.a + ":graphicData></" + p.a + ":graphic>";
  } else {
    xml += "<" + p.a + ":graphic><" + p.a + ":graphicData uri=\"" + std::string(kShapeUri) + "\"><" + p.wps +
           ":wsp><" + p.wps + ":cNvSpPr txBox=\"1\"/><" + p.wps + ":spPr>" + xfrm + "</" + p.wps + ":spPr><" +
           p.wps + ":txbx><" + p.w + ":txbxContent><" + p.w + ":p/></" + p.w + ":txbxContent></" + p.wps +
           ":txbx><" + p.wps + ":bodyPr/></" + p.wps + ":wsp></" + p.a + ":graphicData></" + p.a + ":graphic>";
  }
  xml += "</" + p.wp + ":anchor></" + p.w + ":drawing>";
  return xml;
}

std::string StorePicture(DocxSource& source, model::PictureData& picture) {
  picture.part = source.package.UniqueName("word/media/image", "." + picture.extension);
  source.package.Write(picture.part, picture.bytes);
  package::EnsureDefaultContentType(source.package, picture.extension, "image/" + picture.extension);
  return package::AddRelationship(source.package, source.documentPart, package::rel_types::kImage, picture.part);
}

// Whether a text box's story is paragraphs of runs of text only, which its
// text alone says back.
bool HoldsPlainParagraphs(const DocxSource& source, pugi::xml_node content) {
  for (pugi::xml_node p : content.children()) {
    if (p.name() != source.q(ns::kW, "p")) return false;
    for (pugi::xml_node r : p.children()) {
      if (r.name() == source.q(ns::kW, "pPr")) continue;
      if (r.name() != source.q(ns::kW, "r")) return false;
      for (pugi::xml_node c : r.children())
        if (c.name() != source.q(ns::kW, "t") && c.name() != source.q(ns::kW, "rPr")) return false;
    }
  }
  return true;
}

void SetTextBoxText(DocxSource& source, pugi::xml_node anchor, const std::u16string& text) {
  pugi::xml_node content;
  std::vector<pugi::xml_node> stack{anchor};
  while (!stack.empty() && !content) {
    pugi::xml_node n = stack.back();
    stack.pop_back();
    if (n.name() == source.q(ns::kW, "txbxContent")) content = n;
    for (pugi::xml_node c : n.children()) stack.push_back(c);
  }
  if (!content) return;
  if (!HoldsPlainParagraphs(source, content))
    throw FileError("a text box holding more than paragraphs of text cannot have its text rewritten");
  while (content.first_child()) content.remove_child(content.first_child());
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(model::chars::kParagraphEnd, start), text.size());
    pugi::xml_node p = content.append_child(source.q(ns::kW, "p").c_str());
    if (end > start) {
      pugi::xml_node t = p.append_child(source.q(ns::kW, "r").c_str()).append_child(source.q(ns::kW, "t").c_str());
      t.append_attribute("xml:space") = "preserve";
      t.text().set(Utf8(text.substr(start, end - start)).c_str());
    }
    start = end + 1;
  }
}

void SetPosition(pugi::xml_node anchor, const char* which, model::Frame frame, double pt, bool horizontal) {
  pugi::xml_node position = Child(anchor, ns::kWp, which);
  if (!position) return;
  const std::string wp = package::PrefixOf(position);
  const std::string prefix = wp.empty() ? "" : wp + ":";
  package::SetAttribute(position, "relativeFrom", RelativeFrom(frame, horizontal));
  while (position.first_child()) position.remove_child(position.first_child());
  position.append_child((prefix + "posOffset").c_str()).text().set(ToEmu(pt).c_str());
}

void SetWrap(pugi::xml_node anchor, model::Wrap wrap) {
  static constexpr const char* kWraps[] = {"wrapNone", "wrapSquare", "wrapTight", "wrapThrough", "wrapTopAndBottom"};
  pugi::xml_node old;
  for (const char* w : kWraps)
    if ((old = Child(anchor, ns::kWp, w))) break;
  if (!old || wrap == model::Wrap::Inline) return;
  const std::string wp = package::PrefixOf(old);
  pugi::xml_node made =
      anchor.insert_child_before(((wp.empty() ? "" : wp + ":") + kWraps[static_cast<int>(wrap)]).c_str(), old);
  if (wrap == model::Wrap::Square || wrap == model::Wrap::Tight || wrap == model::Wrap::Through)
    made.append_attribute("wrapText") = "bothSides";
  anchor.remove_child(old);
}

void SetFill(pugi::xml_node anchor, bool visible) {
  pugi::xml_node spPr = Descendant(anchor, ns::kPic, "spPr");
  if (!spPr) spPr = Descendant(anchor, ns::kWps, "spPr");
  if (!spPr) return;
  if (pugi::xml_node old = Child(spPr, ns::kA, "noFill")) spPr.remove_child(old);
  if (visible) return;
  pugi::xml_node geometry = Child(spPr, ns::kA, "prstGeom");
  if (!geometry) geometry = Child(spPr, ns::kA, "custGeom");
  const std::string a = geometry ? package::PrefixOf(geometry) : "a";
  const std::string name = (a.empty() ? "" : a + ":") + "noFill";
  if (geometry) spPr.insert_child_after(name.c_str(), geometry);
  else spPr.append_child(name.c_str());
}

bool Differs(const model::FloatingShape& now, const model::FloatingShape& was);

bool MembersDiffer(const model::FloatingShape& now, const model::FloatingShape& was) {
  if (now.groupItems.size() != was.groupItems.size()) return true;
  for (std::size_t i = 0; i < now.groupItems.size(); ++i)
    if (Differs(now.groupItems[i], was.groupItems[i])) return true;
  return false;
}

// Whether the model changed anything the writer would edit.
bool Differs(const model::FloatingShape& now, const model::FloatingShape& was) {
  return now.name != was.name || now.alternativeText != was.alternativeText || now.visible != was.visible ||
         now.horizontalFrame != was.horizontalFrame || now.leftPt != was.leftPt ||
         now.verticalFrame != was.verticalFrame || now.topPt != was.topPt || now.widthPt != was.widthPt ||
         now.heightPt != was.heightPt || now.wrap != was.wrap || now.behindText != was.behindText ||
         now.zOrder != was.zOrder || now.transparencyColor != was.transparencyColor ||
         now.fillVisible != was.fillVisible || now.text != was.text || MembersDiffer(now, was);
}

// Edits an anchor where the model differs from what was read.
bool SyncAnchor(DocxSource& source, pugi::xml_node anchor, const model::FloatingShape& now,
                const model::FloatingShape& was) {
  if (IsVmlShape(anchor)) {
    if (Differs(now, was))
      throw FileError("the shape \"" + now.name + "\" is a VML shape: its edits cannot be written");
    return false;
  }
  // A group's members are written as read: the writer edits the group as a whole.
  if (MembersDiffer(now, was))
    throw FileError("a member of the group \"" + now.name + "\" was edited: its edits cannot be written");
  bool changed = false;
  pugi::xml_node docPr = Child(anchor, ns::kWp, "docPr");
  if (now.name != was.name) {
    changed |= package::SetAttribute(docPr, "name", now.name);
    if (pugi::xml_node cNvPr = Descendant(anchor, ns::kPic, "cNvPr")) package::SetAttribute(cNvPr, "name", now.name);
  }
  if (now.alternativeText != was.alternativeText)
    changed |= package::SetAttribute(docPr, "descr", now.alternativeText);
  if (now.visible != was.visible) {
    changed = true;
    if (now.visible) docPr.remove_attribute("hidden");
    else package::SetAttribute(docPr, "hidden", "1");
  }
  if (now.horizontalFrame != was.horizontalFrame || now.leftPt != was.leftPt) {
    SetPosition(anchor, "positionH", now.horizontalFrame, now.leftPt, true);
    changed = true;
  }
  if (now.verticalFrame != was.verticalFrame || now.topPt != was.topPt) {
    SetPosition(anchor, "positionV", now.verticalFrame, now.topPt, false);
    changed = true;
  }
  if (now.widthPt != was.widthPt || now.heightPt != was.heightPt) {
    pugi::xml_node extent = Child(anchor, ns::kWp, "extent");
    package::SetAttribute(extent, "cx", ToEmu(now.widthPt));
    package::SetAttribute(extent, "cy", ToEmu(now.heightPt));
    if (pugi::xml_node ext = Child(Descendant(anchor, ns::kA, "xfrm"), ns::kA, "ext")) {
      package::SetAttribute(ext, "cx", ToEmu(now.widthPt));
      package::SetAttribute(ext, "cy", ToEmu(now.heightPt));
    }
    changed = true;
  }
  if (now.wrap != was.wrap) {
    SetWrap(anchor, now.wrap);
    changed = true;
  }
  if (now.behindText != was.behindText) changed |= package::SetAttribute(anchor, "behindDoc", now.behindText ? "1" : "0");
  if (now.zOrder != was.zOrder) changed |= package::SetAttribute(anchor, "relativeHeight", std::to_string(now.zOrder));
  if (now.transparencyColor != was.transparencyColor) {
    office::detail::SetBlipTransparency(anchor, now.transparencyColor);
    changed = true;
  }
  if (now.fillVisible != was.fillVisible) {
    SetFill(anchor, now.fillVisible);
    changed = true;
  }
  if (now.text != was.text) {
    SetTextBoxText(source, anchor, now.text);
    changed = true;
  }
  return changed;
}

// The element that holds the anchor in its run: w:drawing, or the
// mc:AlternateContent around it.
pugi::xml_node Holder(pugi::xml_node anchor) {
  pugi::xml_node drawing = anchor.parent();
  for (pugi::xml_node n = drawing.parent(); n; n = n.parent()) {
    if (package::LocalName(n.name()) == "AlternateContent") return n;
    if (package::LocalName(n.name()) == "r") break;
  }
  return drawing;
}

}  // namespace

void AnchorMembers(model::FloatingShape& group) {
  for (model::FloatingShape& member : group.groupItems) {
    member.anchorParagraph = group.anchorParagraph;
    member.anchorOffset = group.anchorOffset;
    AnchorMembers(member);
  }
}

void ReadDrawing(ReadContext& ctx, pugi::xml_node drawing, model::Run& run, const model::Paragraph& paragraph) {
  for (pugi::xml_node child : drawing.children()) {
    if (Is(child, ns::kWp, "anchor")) {
      // The anchor sits where the drawing stands in the paragraph's text,
      // counted from its runs: only for anchors, never per picture in line.
      package::CountWork(package::Work::Steps, paragraph.runs.size());
      ReadAnchor(ctx, child, paragraph.id,
                 paragraph.TextLength() + (run.revision == model::Revision::Deleted ? 0 : run.text.size()));
    } else if (Is(child, ns::kWp, "inline")) {
      ReadInlineShape(ctx, child, run);
    }
  }
}

bool WriteShapes(DocxSource& source, model::WordDocument& doc) {
  // A shape the file has no place for fails the save before anything is
  // edited: a saved file never silently lacks what the model holds.
  for (const model::FloatingShape& shape : doc.shapes)
    if (!source.nodes.contains(shape.id) && !source.nodes.contains(shape.anchorParagraph))
      throw FileError("the shape \"" + shape.name + "\" has no paragraph of the file to be anchored in");
  bool changed = false;
  // Shapes the model deleted leave the file with their drawing.
  for (auto it = source.shapesAsRead.begin(); it != source.shapesAsRead.end();) {
    if (doc.FindShape(it->first) != nullptr) {
      ++it;
      continue;
    }
    pugi::xml_node holder = Holder(source.nodes[it->first]);
    holder.parent().remove_child(holder);
    source.nodes.erase(it->first);
    it = source.shapesAsRead.erase(it);
    changed = true;
  }
  std::optional<Prefixes> prefixes;
  for (model::FloatingShape& shape : doc.shapes) {
    auto bound = source.nodes.find(shape.id);
    if (bound != source.nodes.end()) {
      changed = SyncAnchor(source, bound->second, shape, source.shapesAsRead[shape.id]) || changed;
      source.shapesAsRead[shape.id] = shape;
      continue;
    }
    if (!prefixes) prefixes = DeclarePrefixes(source);
    std::string relId;
    if (shape.kind == model::ShapeKind::Picture) relId = StorePicture(source, shape.picture);
    const std::string xml = NewAnchorXml(*prefixes, shape, NewDrawingId(source), relId);
    pugi::xml_node run = NewAnchorRun(source, doc, shape);
    if (!run.append_buffer(xml.data(), xml.size())) {
      run.parent().remove_child(run);
      throw FileError("the drawing of the shape \"" + shape.name + "\" does not parse");
    }
    pugi::xml_node anchor = run.first_child().first_child();
    if (shape.kind == model::ShapeKind::TextBox && !shape.text.empty()) SetTextBoxText(source, anchor, shape.text);
    if (shape.transparencyColor) office::detail::SetBlipTransparency(anchor, shape.transparencyColor);
    KeepWithinDepth(source, run);
    source.nodes[shape.id] = anchor;
    source.shapesAsRead[shape.id] = shape;
    changed = true;
  }
  return changed;
}

}  // namespace winsim::office::docx::detail
