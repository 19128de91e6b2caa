#!/usr/bin/python3
# Writes other-writer.xlsx, a workbook of the exchange layout made by another writer than the
# program's spreadsheet script (Debian's python3-openpyxl), with number, boolean and empty
# cells, line breaks, markup-like text and a second sheet that the importer ignores.
# Run: /usr/bin/python3 make-workbook.py (in this folder); commit the result.
import datetime
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Exported"
sheet.append(["Package", "Translation ID", "Description", "de", "de approved", "fr", "fr approved", "Comment"])
sheet.append(["main", "count", "a number", 2, True, 2.5, False, None])
sheet.append(["main", "markup", None, "Tom &amp; Jerry \U0001F600", "yes", "'quoted", 0, "line one\r\nline two"])
sheet.append(["main", "lone.cr", None, "a\rb", None, "=not a formula", None, None])
fixed = datetime.datetime(2024, 1, 1)
book.properties.created = fixed
book.properties.modified = fixed
# A literal "=" text must stay text, not become a formula.
sheet["F4"].data_type = "s"
other = book.create_sheet("Notes")
other.append(["Translation ID", "de"])
other.append(["ignored", "never read"])
book.save("other-writer.xlsx")
