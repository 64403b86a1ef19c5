#pragma once
// The Excel writer (libxlsxwriter), kept apart so only one file sees the C library.
#include <QByteArray>
#include <QString>

class ExportProgress;
class ExportTable;

// The table as an .xlsx workbook of one sheet named sheetName (cut to what Excel takes;
// empty: "Sheet1"): a bold title row, frozen (when the table has titles), then every row;
// number cells as numbers, other cells as text. False with *error when the table does not fit a sheet
// (1,048,576 rows, 16,384 columns, 32,767 characters a cell) or the library fails. progress
// (may be null) is told every row; a cancel there stops it (false, nothing written).
bool WriteXlsxWorkbook(const ExportTable& table, const QString& sheetName, ExportProgress* progress, QByteArray* bytes,
                       QString* error);
