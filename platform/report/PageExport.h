#pragma once
// Prepared pages (a report as the preview shows it) exported to the files a user opens
// elsewhere: PDF, the table formats of the grid export (Excel, CSV, tab-separated text,
// HTML, RTF) and one picture per page (BMP, PNG, JPEG).
//
// A page has no table of its own, so the table formats read it as one: every text and
// picture becomes a cell, its row found by its top on the page (the objects of one band
// line stand at the same top) and its column by its left edge (the same left edge on any
// page is the same column). A grid report so comes out as its grid; a ticket as its lines
// of labels and values.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/report/ExportTable.h"
#include "platform/report/GridExport.h"
#include "platform/report/ReportPages.h"

enum class PageExportFormat { Pdf, Xlsx, Csv, Text, Html, Rtf, Bmp, Png, Jpeg };

// The resolution of the page pictures: the page's real size on a 96 dpi screen, as the
// preview shows it at 100 %.
constexpr double kPageImageDpi = 96;

// The pages as a table for the grid export's writers: no title row; rows page by page, the
// rows of a page from its top down; a number cell where the text shows a number field's
// value (PageText::number), whatever it looks like. PageStarts gives each page's first row
// (the HTML export's pages).
class PageExportTable : public ExportTable {
 public:
  explicit PageExportTable(const PreparedPages& pages);

  QList<ExportColumn> Columns() const override { return columns_; }
  int RowCount() const override { return int(rows_.size()); }
  ExportCell Cell(int row, int column) const override { return rows_[row][column]; }
  bool TitleRow() const override { return false; }
  QList<int> PageStarts() const override { return pageStarts_; }

 private:
  QList<ExportColumn> columns_;
  std::vector<std::vector<ExportCell>> rows_;
  QList<int> pageStarts_;
};

// Writes the pages in the format to path. The table formats and PDF write path; the
// pictures write one file a page: path for the first page, then "<name>_2.<ext>", ... beside
// it (PageImageFileNames), each page drawn and written on its own, so the pages are never
// all held as pixels. False with *error (Chinese, naming the file) when a file cannot be
// written; the file at path is then as it was. options: as for the grid export (the
// sheet's and the HTML page's title, opening the file afterwards, the progress: told every
// page of a PDF or the pictures, every row of a table format; a cancelled export leaves no
// new file).
bool ExportPages(const PreparedPages& pages, PageExportFormat format, const QString& path, QString* error,
                 const ExportOptions& options = {});

// The page pictures alone; imageFormat "BMP", "PNG" or "JPG". progress (may be null) is told
// every page; a cancel there stops the export and removes the pages it wrote.
bool ExportPagesToImages(const PreparedPages& pages, const QString& path, const char* imageFormat, QString* error,
                         double dpi = kPageImageDpi, ExportProgress* progress = nullptr);
QStringList PageImageFileNames(const QString& path, int pageCount);

// The preview's save dialog: one filter a format, in the order of PageExportFormat.
QString PageExportFilter();
// "pdf", "xlsx", "csv", "txt", "htm", "rtf", "bmp", "png", "jpg".
QString PageExportExtension(PageExportFormat format);
// The format of a chosen file: its extension when it names one (any letter case; also
// ".html" and ".jpeg"), else the dialog's filter (1 for the first of PageExportFilter);
// none when neither tells.
std::optional<PageExportFormat> PageExportFormatOf(const QString& chosen, int filterIndex);
// The file a chosen name is exported to: the name as chosen when its extension names the
// format, else the name with "." and the format's extension.
QString PageExportFileName(const QString& chosen, PageExportFormat format);
