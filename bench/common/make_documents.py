"""The seal benchmarks' Word documents, written by python-docx: pages-<n>.docx
for every page count given, each page a few paragraphs of contract text, a
page break before each page after the first."""
import os
import sys

from docx import Document
from docx.enum.text import WD_BREAK


def write(folder, pages):
    document = Document()
    for page in range(pages):
        for paragraph in range(8):
            run = document.add_paragraph().add_run()
            if page > 0 and paragraph == 0:
                run.add_break(WD_BREAK.PAGE)
            run.add_text("Page %d, paragraph %d: the parties agree to the terms set out in this contract."
                         % (page + 1, paragraph + 1))
    document.save(os.path.join(folder, "pages-%d.docx" % pages))


def main(folder, counts):
    for pages in counts:
        write(folder, int(pages))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
