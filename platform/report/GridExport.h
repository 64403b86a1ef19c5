#pragma once
// Writing a table (a grid's rows, a report's page model) to a file a user opens
// elsewhere: an Excel workbook, CSV, tab-separated text, HTML or RTF. Every row of
// the table is written, the columns in the table's order, their titles as the first
// row. A file is written whole or not at all: the writers write a temporary file
// beside the target and rename it over the target at the end, so a failed export
// leaves what was there before.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/report/ExportTable.h"

class ExportProgress;
class TDBGrid;

enum class ExportFormat {
  Xlsx,  // Excel workbook (.xlsx), one sheet; numbers as numbers, texts as shared strings
  Text,  // tab-separated text, UTF-8 with BOM, CRLF lines
  Csv,   // RFC 4180, UTF-8 with BOM, CRLF lines
  Html,  // an HTML table, UTF-8; optionally split into pages with page links; pictures as
         // JPEG files beside it
  Rtf,   // an RTF table; text outside ASCII as \uN escapes; pictures as embedded JPEG
};

struct ExportOptions {
  // The sheet's name (xlsx, cut to what Excel takes) and the HTML page's title.
  QString title;
  // HTML only: at most this many rows per page, each page a file of its own with the
  // links "第一页", "上一页", "下一页", "最后一页" (see HtmlPageFileNames); 0: the table's
  // own pages (ExportTable::PageStarts), or one page when it has none.
  int rowsPerPage = 0;
  // After a successful export, open the file with the desktop's default handler
  // (OpenDocument: no shell, so the file name is never read as a command). A handler
  // that cannot be started does not make the export fail.
  bool openAfterwards = false;
  // The progress of a long export (ExportProgress.h): a dialog that can cancel it. A cancelled
  // export returns false, with ExportProgress::CancelledText(), and leaves no new file.
  ExportProgress* progress = nullptr;
};

// Writes the table to path. False when it cannot, with *error (Chinese, naming the file)
// saying why; the file at path is then as it was.
bool ExportTableToFile(const ExportTable& table, ExportFormat format, const QString& path, QString* error,
                       const ExportOptions& options = {});

// The grid's shown columns over every row of its dataset (GridExportTable).
bool ExportGridToFile(const TDBGrid* grid, ExportFormat format, const QString& path, QString* error,
                      const ExportOptions& options = {});

// The list forms' export choice: the save dialog's filter index (1 to 5, in the order
// Excel, text, CSV, HTML, RTF) to a format; any other index chooses none.
std::optional<ExportFormat> ExportFormatFromFilterIndex(int index);
// The format of a chosen file: its extension when it names one of the five (any letter
// case; also ".html"), as the preview's export takes it, else the filter index's.
std::optional<ExportFormat> ExportFormatOf(const QString& chosen, int filterIndex);
// What an export says when its dialog gave a name but no file type to write it as.
QString NoExportFormatText();
// "xlsx", "txt", "csv", "htm", "rtf".
QString ExportExtension(ExportFormat format);
// The file a chosen name is exported to: the name as typed when it ends in the format's
// extension (any letter case), else the name with "." and the extension appended
// ("carriers" -> "carriers.csv", "list.txt" -> "list.txt.xlsx").
QString ExportFileName(const QString& chosen, ExportFormat format);

// The files of an HTML export of pageCount pages to path: path itself for the first page,
// then "<base>_2.<suffix>", "<base>_3.<suffix>", ... beside it.
QStringList HtmlPageFileNames(const QString& path, int pageCount);
// The page-link line of page (0-based) among pages named by files (their file names only are
// linked, so the pages can move together): "第一页", "上一页", "下一页", "最后一页", each a
// link when it leads to another page.
QString HtmlPageLinks(int page, const QStringList& files);
