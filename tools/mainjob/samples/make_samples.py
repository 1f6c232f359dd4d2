#!/usr/bin/env python3
"""Writes the main job's sample documents, made fresh at build time.

make_samples.py <folder> [<seal picture>] writes into the folder:
  sample.docx   four pages of Chinese and English text, a table, a floating
                text box and an inline picture
  sample.xlsx   one sheet of a small price list with a total
  seal.png      (with a seal picture) the seal on white, as the add-in expects
                the pictures it is given: it makes white transparent itself,
                and a picture's own transparent pixels would come out black
"""
import os
import struct
import sys
import zlib

from docx import Document
from docx.oxml import parse_xml
from docx.shared import Pt
from openpyxl import Workbook
from openpyxl.styles import Font


def png(width, height):
    """A small blue-and-white chart picture (bars), so that a person sees it."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            bar = (x // 12) % 2 == 0 and y > height - (x * 3 % height) - 4
            row += bytes((40, 90, 180)) if bar else bytes((235, 240, 250))
        rows.append(b"\x00" + bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


CHINESE = ("本合同由甲乙双方在平等自愿的基础上签订，双方应遵守国家有关法律法规，"
           "认真履行各自的义务。合同一式两份，甲乙双方各执一份，具有同等法律效力。")
ENGLISH = ("This agreement is made by both parties on an equal and voluntary basis. Each party "
           "shall perform its duties in good faith. The agreement is made in two copies of equal force.")

TEXT_BOX = (
    '<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    ' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
    ' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
    ' xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
    '<w:drawing><wp:anchor simplePos="0" relativeHeight="251659264" behindDoc="0" locked="0"'
    ' layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
    '<wp:positionH relativeFrom="column"><wp:posOffset>3200400</wp:posOffset></wp:positionH>'
    '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
    '<wp:extent cx="1828800" cy="457200"/><wp:wrapNone/><wp:docPr id="90" name="Text Box 90"/>'
    '<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
    '<wps:wsp><wps:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1828800" cy="457200"/></a:xfrm>'
    '<a:prstGeom prst="rect"/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>备注 Note: 附件一份</w:t>'
    '</w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>'
    '</wp:anchor></w:drawing></w:r>')


def make_docx(folder):
    doc = Document()
    doc.add_heading("采购合同 Purchase Agreement", level=1)
    doc.add_paragraph("甲方 Party A: 示例科技有限公司    乙方 Party B: Example Trading Ltd.")
    table = doc.add_table(rows=4, cols=3)
    table.style = "Table Grid"
    cells = [("品名 Item", "数量 Qty", "金额 Amount"), ("办公桌 Desk", "10", "12,000.00"),
             ("椅子 Chair", "20", "6,000.00"), ("合计 Total", "30", "18,000.00")]
    for r, row in enumerate(cells):
        for c, text in enumerate(row):
            table.cell(r, c).text = text
    picture = os.path.join(folder, "chart.png")
    with open(picture, "wb") as out:
        out.write(png(160, 90))
    doc.add_paragraph("交付进度 Delivery schedule:")._p.append(parse_xml(TEXT_BOX))
    doc.add_paragraph().add_run().add_picture(picture, width=Pt(160), height=Pt(90))
    os.remove(picture)
    for page in range(1, 4):
        doc.add_page_break()
        doc.add_heading("第%d条 Article %d" % (page, page), level=2)
        for n in range(4):
            doc.add_paragraph("%d.%d %s" % (page, n + 1, CHINESE))
            doc.add_paragraph("%d.%d %s" % (page, n + 1, ENGLISH)).runs[0].font.size = Pt(10)
    doc.add_paragraph("甲方（盖章） Party A (seal):                乙方（盖章） Party B (seal):")
    doc.save(os.path.join(folder, "sample.docx"))


def make_xlsx(folder):
    wb = Workbook()
    ws = wb.active
    ws.title = "报价单"
    ws["A1"] = "报价单 Price list"
    ws["A1"].font = Font(bold=True, size=14)
    ws.append(["品名 Item", "单价 Price", "数量 Qty", "金额 Amount"])
    for item, price, qty in (("办公桌 Desk", 1200, 10), ("椅子 Chair", 300, 20), ("文件柜 Cabinet", 800, 5),
                             ("台灯 Lamp", 150, 12)):
        ws.append([item, price, qty, price * qty])
    ws.append(["合计 Total", None, None, "=SUM(D3:D6)"])
    ws["D7"].value = sum(p * q for _, p, q in (("", 1200, 10), ("", 300, 20), ("", 800, 5), ("", 150, 12)))
    ws["A9"] = "盖章 Seal:"
    for column, width in (("A", 18), ("B", 12), ("C", 10), ("D", 14)):
        ws.column_dimensions[column].width = width
    wb.save(os.path.join(folder, "sample.xlsx"))


def make_seal(folder, picture):
    from PIL import Image
    seal = Image.open(picture).convert("RGBA")
    white = Image.new("RGBA", seal.size, (255, 255, 255, 255))
    Image.alpha_composite(white, seal).convert("RGB").save(os.path.join(folder, "seal.png"))


def main(folder, picture=None):
    os.makedirs(folder, exist_ok=True)
    make_docx(folder)
    make_xlsx(folder)
    if picture:
        make_seal(folder, picture)


if __name__ == "__main__":
    main(*sys.argv[1:3])
