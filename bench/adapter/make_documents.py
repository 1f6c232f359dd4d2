"""Documents for the adapter's digest benchmark, written by python-docx and
openpyxl: text-heavy .docx files whose text totals about the given number of
megabytes, and a workbook of 100,000 cells.

    make_documents.py <folder> <megabytes>...
"""
import os
import random
import sys


def make_docx(folder, megabytes):
    """python-docx writes the package; the paragraphs go into its body as
    one text, since adding tens of thousands of them one by one through
    python-docx takes minutes."""
    import zipfile
    from xml.sax.saxutils import escape
    from docx import Document
    rng = random.Random(megabytes)
    words = ["seal", "document", "digest", "签章", "文档", "verify", "paragraph", "text", "印章", "office"]
    target = megabytes * 1024 * 1024
    written = 0
    paragraphs = []
    while written < target:
        line = " ".join(rng.choice(words) for _ in range(120))
        paragraphs.append("<w:p><w:r><w:t>%s</w:t></w:r></w:p>" % escape(line))
        written += len(line.encode("utf-8"))
    template = os.path.join(folder, "template-%dmb.docx" % megabytes)
    Document().save(template)
    path = os.path.join(folder, "text-%dmb.docx" % megabytes)
    with zipfile.ZipFile(template) as source, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "word/document.xml":
                text = data.decode("utf-8")
                at = text.index("<w:sectPr")
                data = (text[:at] + "".join(paragraphs) + text[at:]).encode("utf-8")
            out.writestr(item, data)
    os.remove(template)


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
