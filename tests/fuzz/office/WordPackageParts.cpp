#include "PartPackages.h"

#include "PackageXml.h"
#include "office_test_support.h"

namespace office_fuzz {

namespace {

const std::string kNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
    R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")";

// Block content with every construct, for the body, headers, footers, notes
// and comments alike.
const std::string kBlocks =
    R"(<w:p><w:pPr><w:pStyle w:val="Body"/><w:bidi/></w:pPr>)"
    R"(<w:r><w:rPr><w:rStyle w:val="Strong"/></w:rPr><w:t xml:space="preserve">plain </w:t><w:tab/><w:br/></w:r>)"
    R"(<w:dir w:val="rtl"><w:r><w:t>dir</w:t></w:r><w:bdo w:val="ltr"><w:r><w:t>bdo</w:t></w:r></w:bdo></w:dir>)"
    R"(<w:moveFrom w:id="1" w:author="a"><w:r><w:t>from</w:t></w:r></w:moveFrom>)"
    R"(<w:moveTo w:id="2" w:author="a"><w:r><w:t>to</w:t></w:r></w:moveTo>)"
    R"(<w:ins w:id="3" w:author="a"><w:r><w:t>ins</w:t></w:r></w:ins>)"
    R"(<w:del w:id="4" w:author="a"><w:r><w:delText>del</w:delText></w:r></w:del>)"
    R"(<w:customXml w:element="c"><w:smartTag w:element="s"><w:r><w:t>tag</w:t></w:r></w:smartTag></w:customXml>)"
    R"(<w:sdt><w:sdtPr><w:alias w:val="x"/></w:sdtPr><w:sdtContent><w:r><w:t>sdt</w:t></w:r></w:sdtContent></w:sdt>)"
    R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>)"
    R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> NUMPAGES </w:instrText></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>3</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
    R"(<w:hyperlink r:id="rIdLink" w:history="1"><w:r><w:t>link</w:t></w:r></w:hyperlink>)"
    R"(<w:hyperlink w:anchor="mark"><w:r><w:t>anchor</w:t></w:r></w:hyperlink>)"
    R"(<w:bookmarkStart w:id="5" w:name="mark"/><w:r><w:t>marked</w:t></w:r><w:bookmarkEnd w:id="5"/>)"
    R"(<m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r><m:sSup><m:e><m:r><m:t>y</m:t></m:r></m:e>)"
    R"(<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath></m:oMathPara>)"
    R"(<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="center"/></w:rubyPr><w:rt><w:r><w:t>rt</w:t></w:r></w:rt>)"
    R"(<w:rubyBase><w:r><w:t>base</w:t></w:r></w:rubyBase></w:ruby></w:r>)"
    R"(<mc:AlternateContent><mc:Choice Requires="wps"><w:r><w:t>choice</w:t></w:r></mc:Choice>)"
    R"(<mc:Fallback><w:r><w:t>fallback</w:t></w:r></mc:Fallback></mc:AlternateContent>)"
    R"(<w:r><w:footnoteReference w:id="1"/><w:endnoteReference w:id="1"/><w:commentReference w:id="0"/></w:r>)"
    R"(<w:r><w:drawing><wp:inline><wp:extent cx="190500" cy="190500"/><wp:docPr id="1" name="Picture 1"/>)"
    R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
    R"(<pic:blipFill><a:blip r:embed="rIdImage"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>)"
    R"(</wp:inline></w:drawing></w:r></w:p>)"
    R"(<w:sdt><w:sdtContent><w:p><w:r><w:t>block sdt</w:t></w:r></w:p></w:sdtContent></w:sdt>)"
    R"(<w:customXml w:element="b"><w:p><w:r><w:t>block custom</w:t></w:r></w:p></w:customXml>)"
    R"(<mc:AlternateContent><mc:Choice Requires="w14"><w:p><w:r><w:t>block choice</w:t></w:r></w:p></mc:Choice>)"
    R"(<mc:Fallback><w:p/></mc:Fallback></mc:AlternateContent>)"
    R"(<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/><w:tblW w:w="5000" w:type="pct"/></w:tblPr>)"
    R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>)"
    R"(<w:tr><w:trPr><w:trHeight w:val="300"/></w:trPr><w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr>)"
    R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>nested</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr>)"
    R"(<w:p/></w:tc></w:tr><w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)"
    R"(<w:p/></w:tc></w:tr></w:tbl><w:p/>)";

std::string Story(const std::string& root, const std::string& content) {
  return kDeclaration + "<w:" + root + kNamespaces + ">" + content + "</w:" + root + ">";
}

// A story part of one empty paragraph (as the package holds it) or of
// every construct (its seed).
const std::string kEmpty = "<w:p/>";

std::string Notes(const std::string& kind, const std::string& blocks) {
  return Story(kind + "s", "<w:" + kind + R"( w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:)" +
                               kind + ">" + "<w:" + kind + R"( w:id="1">)" + blocks + "</w:" + kind + ">");
}

std::string Comments(const std::string& blocks) {
  return Story("comments", R"(<w:comment w:id="0" w:author="a">)" + blocks + "</w:comment>");
}

// The rels of a story part: its picture and its hyperlink.
std::string StoryRelationships() {
  return Relationships(Relationship("rIdImage", "image", "media/image1.png") +
                       Relationship("rIdLink", "hyperlink", "https://example.com/", true));
}

}  // namespace

std::vector<PartBytes> WordPackageParts() {
  const std::string contentTypes =
      ContentTypes("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  const std::string documentRels = Relationships(
      Relationship("rIdStyles", "styles", "styles.xml") + Relationship("rIdSettings", "settings", "settings.xml") +
      Relationship("rIdHeader", "header", "header1.xml") + Relationship("rIdFooter", "footer", "footer1.xml") +
      Relationship("rIdFootnotes", "footnotes", "footnotes.xml") +
      Relationship("rIdEndnotes", "endnotes", "endnotes.xml") + Relationship("rIdComments", "comments", "comments.xml") +
      Relationship("rIdImage", "image", "media/image1.png") +
      Relationship("rIdLink", "hyperlink", "https://example.com/", true));
  const std::string section =
      R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdHeader"/><w:footerReference w:type="default" r:id="rIdFooter"/>)"
      R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)"
      R"(<w:cols w:space="425"/></w:sectPr>)";
  const std::string styles = Story(
      "styles",
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:eastAsia="SimSun"/><w:sz w:val="21"/></w:rPr></w:rPrDefault>)"
      R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:pPr><w:jc w:val="both"/></w:pPr></w:style>)"
      R"(<w:style w:type="paragraph" w:styleId="Body"><w:basedOn w:val="Normal"/><w:pPr><w:ind w:firstLine="420"/></w:pPr>)"
      R"(<w:rPr><w:b/><w:sz w:val="28"/></w:rPr></w:style>)"
      R"(<w:style w:type="character" w:styleId="Strong"><w:basedOn w:val="DefaultParagraphFont"/><w:rPr><w:i/></w:rPr></w:style>)"
      R"(<w:style w:type="table" w:styleId="Grid"><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/></w:tblBorders></w:tblPr></w:style>)");
  const std::string settings = Story(
      "settings",
      R"(<w:zoom w:percent="100"/><w:trackRevisions/>)"
      R"(<w:documentProtection w:edit="readOnly" w:enforcement="1" w:algorithmName="SHA-512" w:hashValue="AAAA" w:saltValue="AAAA" w:spinCount="4000000000"/>)"
      R"(<w:defaultTabStop w:val="420"/><w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
      R"(<w:docVars><w:docVar w:name="SealId" w:val="1"/></w:docVars>)");
  const auto document = [&](const std::string& blocks) { return Story("document", "<w:body>" + blocks + section + "</w:body>"); };
  return {
      {"[Content_Types].xml", contentTypes, false, ""},
      {"_rels/.rels",
       Relationships(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"),
       true, ""},
      {"word/_rels/document.xml.rels", documentRels, true, ""},
      {"word/document.xml", document(kEmpty), true, document(kBlocks)},
      {"word/styles.xml", styles, true, ""},
      {"word/settings.xml", settings, true, ""},
      {"word/header1.xml", Story("hdr", kEmpty), true, Story("hdr", kBlocks)},
      {"word/_rels/header1.xml.rels", StoryRelationships(), true, ""},
      {"word/footer1.xml", Story("ftr", kEmpty), true, Story("ftr", kBlocks)},
      {"word/_rels/footer1.xml.rels", StoryRelationships(), true, ""},
      {"word/footnotes.xml", Notes("footnote", kEmpty), true, Notes("footnote", kBlocks)},
      {"word/endnotes.xml", Notes("endnote", kEmpty), true, Notes("endnote", kBlocks)},
      {"word/comments.xml", Comments(kEmpty), true, Comments(kBlocks)},
      {"word/media/image1.png", winsim::office::test::SolidPng(2, 2, 0xFF0000), true, ""},
  };
}

}  // namespace office_fuzz
