#include "PartPackages.h"

#include "PackageXml.h"
#include "office_test_support.h"

namespace office_fuzz {

namespace {

const std::string kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
const std::string kR = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// A sheet of one cell (as the package holds it) or with a cell of every
// type (its seed): numbers, shared and inline strings (plain and rich, with
// phonetic runs), Booleans, errors, formula strings.
std::string Sheet(bool withDrawing, bool rich) {
  if (!rich)
    return kDeclaration + "<worksheet " + kMain + " " + kR + R"(><sheetData><row r="1"><c r="A1" t="s"><v>1</v></c></row></sheetData>)" +
           (withDrawing ? R"(<drawing r:id="rIdDrawing"/>)" : "") + "</worksheet>";
  return kDeclaration + "<worksheet " + kMain + " " + kR + ">" +
         R"(<sheetPr><tabColor rgb="FF00FF00"/></sheetPr><dimension ref="A1:H4"/>)"
         R"(<sheetViews><sheetView tabSelected="1" zoomScale="85" workbookViewId="0">)"
         R"(<pane xSplit="1" ySplit="1" topLeftCell="B2" activePane="bottomRight" state="frozen"/>)"
         R"(<selection pane="bottomRight" activeCell="B2" sqref="B2"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr baseColWidth="10" defaultColWidth="9.5" defaultRowHeight="15"/>)"
         R"(<cols><col min="1" max="3" width="12.7109375" customWidth="1"/></cols><sheetData>)"
         R"(<row r="1" ht="20" customHeight="1"><c r="A1"><v>3.5</v></c><c r="B1" t="s"><v>0</v></c>)"
         R"(<c r="C1" t="s"><v>1</v></c><c r="D1" t="inlineStr"><is><t>inline</t></is></c>)"
         R"(<c r="E1" t="inlineStr"><is><r><rPr><b/><sz val="11"/></rPr><t>rich </t></r><r><t xml:space="preserve">inline </t></r>)"
         R"(<rPh sb="0" eb="4"><t>ruby</t></rPh><phoneticPr fontId="1" type="noConversion"/></is></c></row>)"
         R"(<row r="2"><c r="A2" t="b"><v>1</v></c><c r="B2" t="b"><v>0</v></c><c r="C2" t="e"><v>#DIV/0!</v></c>)"
         R"(<c r="D2" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="E2" t="str"><f>A1&amp;"x"</f><v>3.5x</v></c>)"
         R"(<c r="F2" t="n"><f>A1*2</f><v>7</v></c><c r="G2" t="d"><v>2024-01-01T00:00:00</v></c><c r="H2" s="1"/></row>)"
         R"(<row r="4" hidden="1"><c r="A4" t="s"><v>2</v></c></row></sheetData>)"
         R"(<sheetProtection algorithmName="SHA-512" hashValue="AAAA" saltValue="AAAA" spinCount="4000000000" sheet="1" objects="1" scenarios="1"/>)"
         R"(<mergeCells count="1"><mergeCell ref="F4:G4"/></mergeCells>)"
         R"(<hyperlinks><hyperlink ref="A1" r:id="rIdLink"/><hyperlink ref="B1" location="Sheet2!A1"/></hyperlinks>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)" +
         (withDrawing ? R"(<drawing r:id="rIdDrawing"/>)" : "") + "</worksheet>";
}

}  // namespace

std::vector<PartBytes> SheetPackageParts() {
  const std::string contentTypes =
      ContentTypes("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  const std::string workbook =
      kDeclaration + "<workbook " + kMain + " " + kR + ">" +
      R"(<workbookPr date1904="0"/><workbookProtection workbookAlgorithmName="SHA-512" workbookHashValue="AAAA" )"
      R"(workbookSaltValue="AAAA" workbookSpinCount="4000000000" lockStructure="1"/>)"
      R"(<bookViews><workbookView activeTab="1"/></bookViews>)"
      R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rIdSheet1"/><sheet name="Sheet2" sheetId="2" r:id="rIdSheet2"/></sheets>)"
      R"(<definedNames><definedName name="Total" localSheetId="0">Sheet1!$A$1:$B$2</definedName>)"
      R"(<definedName name="All">Sheet2!$A:$A</definedName></definedNames></workbook>)";
  const std::string sharedStrings =
      kDeclaration + "<sst " + kMain + R"( count="3" uniqueCount="3">)" +
      R"(<si><t>plain</t></si>)"
      R"(<si><r><rPr><i/><color rgb="FFFF0000"/></rPr><t>rich </t></r><r><t xml:space="preserve">text </t></r>)"
      R"(<rPh sb="0" eb="4"><t>ruby</t></rPh><phoneticPr fontId="1"/></si>)"
      R"(<si><t xml:space="preserve">  spaced  </t><rPh sb="0" eb="1"><t>p</t></rPh></si></sst>)";
  const std::string drawing =
      kDeclaration +
      R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
      R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )" + kR + ">" +
      R"(<xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>)"
      R"(<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row>)"
      R"(<xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Picture 1" descr="seal"/>)"
      R"(<xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed="rIdImage">)"
      R"(<a:clrChange><a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom><a:clrTo><a:srgbClr val="FFFFFF"><a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>)"
      R"(</a:blip></xdr:blipFill><xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>)"
      R"(<xdr:oneCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>)"
      R"(<xdr:ext cx="952500" cy="190500"/><xdr:sp><xdr:nvSpPr><xdr:cNvPr id="3" name="Text Box 1" hidden="1"/><xdr:cNvSpPr txBox="1"/></xdr:nvSpPr>)"
      R"(<xdr:spPr/><xdr:txBody><a:bodyPr/><a:p><a:r><a:t>box</a:t></a:r></a:p><a:p><a:r><a:t>second</a:t></a:r></a:p></xdr:txBody></xdr:sp>)"
      R"(<xdr:clientData/></xdr:oneCellAnchor>)"
      R"(<xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="190500" cy="190500"/><xdr:graphicFrame macro=""><xdr:nvGraphicFramePr>)"
      R"(<xdr:cNvPr id="4" name="Chart 1"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic/></xdr:graphicFrame>)"
      R"(<xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>)";
  const std::string styles =
      kDeclaration + "<styleSheet " + kMain + R"(><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)" +
      R"(<cellXfs count="2"><xf numFmtId="0" fontId="0"/><xf numFmtId="14" fontId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)";
  return {
      {"[Content_Types].xml", contentTypes, false, ""},
      {"_rels/.rels",
       Relationships(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"),
       true, ""},
      {"xl/workbook.xml", workbook, true, ""},
      {"xl/_rels/workbook.xml.rels",
       Relationships(Relationship("rIdSheet1", "worksheet", "worksheets/sheet1.xml") +
                     Relationship("rIdSheet2", "worksheet", "worksheets/sheet2.xml") +
                     Relationship("rIdStrings", "sharedStrings", "sharedStrings.xml") +
                     Relationship("rIdStyles", "styles", "styles.xml")),
       true, ""},
      {"xl/worksheets/sheet1.xml", Sheet(true, false), true, Sheet(true, true)},
      {"xl/worksheets/_rels/sheet1.xml.rels",
       Relationships(Relationship("rIdDrawing", "drawing", "../drawings/drawing1.xml") +
                     Relationship("rIdLink", "hyperlink", "https://example.com/", true)),
       true, ""},
      {"xl/worksheets/sheet2.xml", Sheet(false, false), true, Sheet(false, true)},
      {"xl/sharedStrings.xml", sharedStrings, true, ""},
      {"xl/drawings/drawing1.xml", drawing, true, ""},
      {"xl/drawings/_rels/drawing1.xml.rels", Relationships(Relationship("rIdImage", "image", "../media/image1.png")),
       true, ""},
      {"xl/media/image1.png", winsim::office::test::SolidPng(2, 2, 0xFF0000), true, ""},
      // Not read by the workbook reader: kept for a package like Excel's.
      {"xl/styles.xml", styles, false, ""},
  };
}

}  // namespace office_fuzz
