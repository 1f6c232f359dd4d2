"""Documents for the adapter's digest benchmark, written by python-docx and
openpyxl: text-heavy .docx files whose text totals about the given number of
megabytes, and a workbook of 100,000 cells.

    make_documents.py <folder> <megabytes>...
"""
import os
import random
import sys


def make_docx(folder, megabytes):
    from docx import Document
    rng = random.Random(megabytes)
    words = ["seal", "document", "digest", "签章", "文档", "verify", "paragraph", "text", "印章", "office"]
    doc = Document()
    target = megabytes * 1024 * 1024
    written = 0
    while written < target:
        line = " ".join(rng.choice(words) for _ in range(120))
        doc.add_paragraph(line)
        written += len(line.encode("utf-8"))
    doc.save(os.path.join(folder, "text-%dmb.docx" % megabytes))


def make_xlsx(folder):
    from openpyxl import Workbook
    wb = Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    for r in range(1, 10001):
        for c in range(1, 11):
            ws.cell(row=r, column=c, value=(r * c + 0.5) if c % 2 else "t%d" % (r * c))
    wb.save(os.path.join(folder, "cells-100k.xlsx"))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for megabytes in sys.argv[2:]:
        make_docx(folder, int(megabytes))
    make_xlsx(folder)


if __name__ == "__main__":
    main()
