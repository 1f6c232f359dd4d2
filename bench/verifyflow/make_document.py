"""The verification benchmark's document, written by python-docx:
ten_pages.docx, ten pages of a few paragraphs each, a page break before each
page after the first."""
import os
import sys

from docx import Document
from docx.enum.text import WD_BREAK


def main(folder):
    document = Document()
    for page in range(10):
        for paragraph in range(8):
            run = document.add_paragraph().add_run()
            if page > 0 and paragraph == 0:
                run.add_break(WD_BREAK.PAGE)
            run.add_text("Page %d, paragraph %d: the parties agree to the terms set out in this contract."
                         % (page + 1, paragraph + 1))
    document.save(os.path.join(folder, "ten_pages.docx"))


if __name__ == "__main__":
    main(sys.argv[1])
