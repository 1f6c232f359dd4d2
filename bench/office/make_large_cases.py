#!/usr/bin/env python3
"""Writes the large and hostile packages the office host's read budget and
its linear paths are measured with (bench/office/measure_large_cases.sh).

    make_large_cases.py <folder>

Each case is a .docx or .xlsx written with the standard library's zipfile,
plus a command file for the host runner (open, type one character, save,
open the saved file again, quit)."""

import os
import random
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
CONTENT_TYPES_DOCX = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.'
    'wordprocessingml.document.main+xml"/></Types>')
PACKAGE_RELS_DOCX = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'officeDocument" Target="word/document.xml"/></Relationships>')
DOCUMENT_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>')
CONTENT_TYPES_XLSX = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.'
    'spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.'
    'spreadsheetml.worksheet+xml"/></Types>')
PACKAGE_RELS_XLSX = PACKAGE_RELS_DOCX.replace("word/document.xml", "xl/workbook.xml")
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
SECTION = ('<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440"'
           ' w:left="1800" w:header="851" w:footer="992" w:gutter="0"/></w:sectPr>')


def document(body):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<w:document xmlns:w="{W}"><w:body>{body}{SECTION}</w:body></w:document>')


def write_docx(path, body, level=6, extra=()):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=level) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES_DOCX)
        z.writestr("_rels/.rels", PACKAGE_RELS_DOCX)
        z.writestr("word/_rels/document.xml.rels", DOCUMENT_RELS)
        z.writestr("word/document.xml", document(body))
        for name, data, method in extra:
            z.writestr(zipfile.ZipInfo(name), data, compress_type=method)


def column(n):
    name = ""
    while n:
        n, r = divmod(n - 1, 26)
        name = chr(65 + r) + name
    return name


def write_blank_form(path, rows, columns):
    """Empty cells carrying a style, as a form's template has them."""
    parts = []
    for r in range(1, rows + 1):
        cells = "".join(f'<c r="{column(c)}{r}" s="1"/>' for c in range(1, columns + 1))
        parts.append(f'<row r="{r}" spans="1:{columns}" ht="20.1" customHeight="1">{cells}</row>')
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             f'<sheetData>{"".join(parts)}</sheetData></worksheet>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES_XLSX)
        z.writestr("_rels/.rels", PACKAGE_RELS_XLSX)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/worksheets/sheet1.xml", sheet)


def lie_about_size(path, entry, claim):
    """Rewrites the inflated size the entry's local header and directory record claim."""
    data = bytearray(open(path, "rb").read())
    name = entry.encode()
    for signature, name_at, size_at in ((b"PK\x03\x04", 30, 22), (b"PK\x01\x02", 46, 24)):
        at = data.find(signature)
        while at != -1:
            if data[at + name_at:at + name_at + len(name)] == name:
                data[at + size_at:at + size_at + 4] = claim.to_bytes(4, "little")
            at = data.find(signature, at + 1)
    open(path, "wb").write(bytes(data))


def noise(size, seed):
    return random.Random(seed).randbytes(size)


def contract_paragraph(i):
    # A contract's clause: a numbered heading run, body runs with some formatting.
    return ('<w:p><w:pPr><w:spacing w:after="120"/><w:jc w:val="both"/></w:pPr>'
            f'<w:r><w:rPr><w:b/></w:rPr><w:t>{i}.</w:t></w:r>'
            '<w:r><w:t xml:space="preserve"> The Supplier shall deliver the Goods described in Schedule A '
            'to the Purchaser at the place and on the dates agreed, and shall bear the risk of loss until '
            'delivery is complete. </w:t></w:r>'
            '<w:r><w:rPr><w:i/></w:rPr><w:t>Payment</w:t></w:r>'
            '<w:r><w:t xml:space="preserve"> is due within thirty days of the invoice.</w:t></w:r></w:p>')


def cases(folder):
    """(name, maker) pairs; each maker writes folder/name."""
    short = "<w:p><w:r><w:t>Line of text</w:t></w:r></w:p>"
    # With Word's paragraph properties: 200,000 of them are more than 16 MiB of XML.
    typed = ('<w:p><w:pPr><w:spacing w:after="0"/></w:pPr>'
             '<w:r><w:t xml:space="preserve">Line of text in a short paragraph</w:t></w:r></w:p>')
    return [
        ("typed-paragraphs-200k-level1.docx", lambda p: write_docx(p, typed * 200_000, level=1)),
        ("typed-paragraphs-200k-identical.docx", lambda p: write_docx(p, typed * 200_000, level=9)),
        # Real documents that must open, and reopen once saved by the host.
        ("paragraphs-200k-level1.docx", lambda p: write_docx(p, short * 200_000, level=1)),
        ("paragraphs-200k-identical.docx", lambda p: write_docx(p, short * 200_000, level=9)),
        ("contract-2000-pages.docx", lambda p: write_docx(p, "".join(contract_paragraph(i) for i in range(1, 30_001)))),
        ("blank-form-200k-cells.xlsx", lambda p: write_blank_form(p, 10_000, 20)),
        # Empty paragraphs: small files, large models.
        ("empty-paragraphs-16MB.docx", lambda p: write_docx(p, "<w:p/>" * 2_790_000, level=9)),
        # Refused once its model passes the budget: the peak of a refused file.
        ("empty-paragraphs-4m.docx", lambda p: write_docx(p, "<w:p/>" * 4_000_000, level=9)),
        ("letter-runs-3m.docx", lambda p: write_docx(p, one_paragraph("<w:r><w:t>a</w:t></w:r>", 3_000_000), level=9)),
        ("empty-paragraphs-250MB.docx", lambda p: write_docx(p, "<w:p/>" * 41_000_000, level=9)),
        # Bombs padded with random bytes to bring their ratio under 200.
        ("padded-bomb.docx", lambda p: write_docx(p, "<w:p/>" * 100_000_000, level=9,
                                                  extra=[("word/media/pad.bin", noise(3_000_000, 1),
                                                          zipfile.ZIP_STORED)])),
        ("padded-header-bomb.docx", lambda p: write_header_bomb(p)),
        # A 5.5 MB file whose document claims 960 MiB.
        ("lying-claim.docx", lambda p: write_lying(p)),
        # One paragraph of many runs.
        ("page-breaks-10k.docx", lambda p: write_docx(p, one_paragraph('<w:r><w:br w:type="page"/></w:r>', 10_000))),
        ("page-breaks-100k.docx", lambda p: write_docx(p, one_paragraph('<w:r><w:br w:type="page"/></w:r>', 100_000))),
        ("page-breaks-1m.docx", lambda p: write_docx(p, one_paragraph('<w:r><w:br w:type="page"/></w:r>', 1_000_000))),
        ("letter-runs-100k.docx", lambda p: write_docx(p, one_paragraph("<w:r><w:t>a</w:t></w:r>", 100_000), level=9)),
        ("letter-runs-716k.docx", lambda p: write_docx(p, one_paragraph("<w:r><w:t>a</w:t></w:r>", 716_000), level=9)),
        ("letter-runs-1m.docx", lambda p: write_docx(p, one_paragraph("<w:r><w:t>a</w:t></w:r>", 1_000_000), level=9)),
        ("empty-paragraphs-1m.docx", lambda p: write_docx(p, "<w:p/>" * 1_000_000, level=9)),
        # Many paragraphs in one cell, many cells in one row.
        ("cell-paragraphs-200k.docx", lambda p: write_docx(p, table([["<w:p><w:r><w:t>x</w:t></w:r></w:p>" * 200_000]]))),
        ("row-cells-20k.docx", lambda p: write_docx(p, table([["<w:p/>"] * 20_000]))),
        # Work no byte count sees: look-ups, shaping, line breaking, decoding.
        ("requires-repeated.docx", lambda p: write_docx(p, requires_repeated(2_000, 20_000, 20), level=9)),
        ("mixed-direction-paragraph-4m.docx",
         lambda p: write_docx(p, one_paragraph("<w:r><w:t xml:space=\"preserve\">" + "שלום world " * 363_637
                                               + "</w:t></w:r>", 1), level=9)),
        ("long-word-2m.docx", lambda p: write_docx(p, one_paragraph("<w:r><w:t>" + "a" * 2_000_000 + "</w:t></w:r>", 1),
                                                   level=9)),
        ("line-breaks-1m.docx", lambda p: write_docx(p, one_paragraph("<w:r>" + "<w:br/>" * 1_000_000 + "</w:r>", 1),
                                                     level=9)),
        ("picture-references-48.docx", lambda p: write_picture_references(p, 48, 8192)),
        ("empty-paragraphs-3.4m.docx", lambda p: write_docx(p, "<w:p/>" * 3_400_000, level=9)),
        ("tiny-cells-2m.docx", lambda p: write_docx(p, table([["<w:p/>"] * 20] * 100_000), level=9)),
    ]


def requires_repeated(attributes, repeats, copies):
    """A Choice requiring one understood prefix many times, under elements of many attributes."""
    many = "".join(f' a{i}=""' for i in range(attributes))
    mc = "http://schemas.openxmlformats.org/markup-compatibility/2006"
    wps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"
    choice = (f'<w:p{many}><mc:AlternateContent{many} xmlns:mc="{mc}" xmlns:wps="{wps}">'
              f'<mc:Choice Requires="{"wps " * repeats}"><w:r><w:t>chosen</w:t></w:r></mc:Choice>'
              '<mc:Fallback><w:r><w:t>fallback</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>')
    return "<w:p><w:r><w:t>typed here</w:t></w:r></w:p>" + choice * copies


def one_bit_png(side):
    """A white one-bit PNG of side x side pixels: a few kilobytes, side * side pixels decoded."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + b"\xff" * (side // 8)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * side, 9)) + chunk(b"IEND", b""))


def write_picture_references(path, references, side):
    """One picture part shown by many inline pictures on page 1."""
    ns = ('xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
          ' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
          ' xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"'
          ' xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
    runs = "".join(
        f'<w:r><w:drawing><wp:inline {ns}><wp:extent cx="457200" cy="457200"/><wp:docPr id="{i + 1}" name="P{i}"/>'
        '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
        '<pic:blipFill><a:blip r:embed="rIdP"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>'
        '</wp:inline></w:drawing></w:r>' for i in range(references))
    rels = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rIdP" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"'
            ' Target="media/image1.png"/></Relationships>')
    types = CONTENT_TYPES_DOCX.replace('<Default Extension="xml"',
                                       '<Default Extension="png" ContentType="image/png"/><Default Extension="xml"')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", PACKAGE_RELS_DOCX)
        z.writestr("word/_rels/document.xml.rels", rels)
        z.writestr("word/document.xml", document("<w:p><w:r><w:t>typed here</w:t></w:r></w:p><w:p>" + runs + "</w:p>"))
        z.writestr("word/media/image1.png", one_bit_png(side))


def one_paragraph(run, count):
    return "<w:p>" + run * count + "</w:p>"


def table(rows):
    body = "".join("<w:tr>" + "".join(f"<w:tc>{cell}</w:tc>" for cell in row) + "</w:tr>" for row in rows)
    return f"<w:tbl><w:tblGrid><w:gridCol w:w=\"8000\"/></w:tblGrid>{body}</w:tbl><w:p/>"


def write_header_bomb(path):
    header = ('<?xml version="1.0" encoding="UTF-8"?>'
              f'<w:hdr xmlns:w="{W}">' + "<w:p/>" * 100_000_000 + "</w:hdr>")
    rels = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rIdH" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'header" Target="header1.xml"/></Relationships>')
    section = SECTION.replace("<w:pgSz", '<w:headerReference w:type="default" r:id="rIdH"/><w:pgSz')
    doc = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           f'<w:document xmlns:w="{W}" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
           f'<w:body><w:p><w:r><w:t>Body</w:t></w:r></w:p>{section}</w:body></w:document>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES_DOCX)
        z.writestr("_rels/.rels", PACKAGE_RELS_DOCX)
        z.writestr("word/_rels/document.xml.rels", rels)
        z.writestr("word/document.xml", doc)
        z.writestr("word/header1.xml", header)
        z.writestr(zipfile.ZipInfo("word/media/pad.bin"), noise(3_000_000, 2), compress_type=zipfile.ZIP_STORED)


def write_lying(path):
    write_docx(path, "<w:p><w:r><w:t>short</w:t></w:r></w:p>",
               extra=[("word/media/pad.bin", noise(5_500_000, 3), zipfile.ZIP_STORED)])
    lie_about_size(path, "word/document.xml", (1 << 30) - (64 << 20))


def main():
    folder = sys.argv[1]
    only = set(sys.argv[2:])
    os.makedirs(folder, exist_ok=True)
    for name, make in cases(folder):
        if only and name not in only:
            continue
        path = os.path.join(folder, name)
        make(path)
        script = os.path.join(folder, name + ".commands")
        saved = os.path.join(folder, "saved-" + name)
        with open(script, "w") as f:
            f.write(f"open {path}\ntype x\nsaveas {saved}\nclose\nopen {saved}\nclose\nquit\n")
        print(f"{name}\t{os.path.getsize(path)}")


if __name__ == "__main__":
    main()
