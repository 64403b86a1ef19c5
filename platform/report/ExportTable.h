#pragma once
// What the export writers read: a table of columns and rows. A grid's dataset is
// one source (QueryExportTable, GridExportTable); a report's page model can be
// another, so every writer serves both.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class Query;
class TDBGrid;

struct ExportColumn {
  QString title;        // the title row's text
  bool number = false;  // cells are numbers: right-aligned, written as numbers where the format has them
  int widthPixels = 0;  // as shown on screen; 0: the writer's default
};

struct ExportCell {
  QString text;           // as the grid or the page shows it
  bool isNumber = false;  // a number field's value: written as a number (SetNumber)
  double number = 0;      // the number as shown
  int decimals = -1;      // the decimals shown; -1: as the number reads
  bool grouped = false;   // shown with thousands separators
  QString plainNumber;    // the number as a file without number cells writes it ("1234.50")
  // A picture in the cell (a report page's picture), for the formats that hold pictures
  // (HTML, RTF); shown at imageSize pixels (96 to the inch), or its own size when empty.
  QImage image;
  QSize imageSize;
};

// Makes cell, whose text shows value of a number field, a number cell: the number is the
// one shown (read without its thousands separators), so a spreadsheet's sum equals the
// printed total; value when the text does not read as a number (a pattern with words).
// A number a double cannot hold to the digit (more than 15 significant digits: a long card
// number) stays text, so no digit is lost.
void SetNumber(ExportCell& cell, double value);

class ExportTable {
 public:
  virtual ~ExportTable() = default;
  virtual QList<ExportColumn> Columns() const = 0;
  virtual int RowCount() const = 0;
  virtual ExportCell Cell(int row, int column) const = 0;
  // Whether the column titles are written as the first row (a report page has no titles).
  virtual bool TitleRow() const { return true; }
  // The first row of each page, ascending, starting with 0, for the formats that keep
  // pages (HTML); empty: the table has no pages of its own.
  virtual QList<int> PageStarts() const { return {}; }
};

// Every row of an open dataset (in its current order, whatever a grid has shown of it),
// the chosen fields in the order given. Number fields give number cells; a blob field
// gives "(BLOB)" as the grid shows it, or nothing when null.
class QueryExportTable : public ExportTable {
 public:
  struct Field {
    int index = -1;  // the dataset's field
    QString title;
    int widthPixels = 0;
  };
  QueryExportTable(const Query* query, QList<Field> fields);
  // Every field under its name.
  explicit QueryExportTable(const Query* query);

  QList<ExportColumn> Columns() const override;
  int RowCount() const override;
  ExportCell Cell(int row, int column) const override;

 private:
  const Query* query_;
  QList<Field> fields_;
};

// The columns a grid shows (hidden ones left out), in the order they stand on screen,
// under their headings and at their widths, over every row of the grid's dataset.
// An empty table when the grid has no open dataset.
QueryExportTable GridExportTable(const TDBGrid* grid);
