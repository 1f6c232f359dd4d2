#!/usr/bin/env python3
"""Writes a workbook whose first sheet is a chart sheet and second a
worksheet "Data" (row 1 frozen, scrolled to row 10) with a defined name
"Total" on it, as openpyxl writes them: python3 make_chart_sheet.py <out.xlsx>."""
import sys

from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference
from openpyxl.workbook.defined_name import DefinedName

wb = Workbook()
ws = wb.active
ws.title = "Data"
for r in range(1, 4):
    ws.cell(row=r, column=1, value=r)
ws.freeze_panes = "A2"
ws.sheet_view.pane.topLeftCell = "A10"
chart = BarChart()
chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=3))
sheet = wb.create_chartsheet("Chart", 0)
sheet.add_chart(chart)
wb.defined_names.append(DefinedName("Total", attr_text="Data!$A$1:$A$3"))
wb.save(sys.argv[1])
