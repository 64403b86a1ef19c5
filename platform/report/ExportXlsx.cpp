#include "platform/report/ExportXlsx.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QTemporaryFile>
#include <cstdio>

#include "platform/report/ExportProgress.h"
#include "platform/report/ExportTable.h"

namespace {

// Above this many cells the sheet is written row by row (libxlsxwriter's constant-memory
// mode: texts become inline strings), so a large export does not hold every cell.
constexpr qint64 kInMemoryCells = 1000000;

QByteArray SheetName(const QString& title) {
  QString name;
  for (const QChar c : title)
    if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20) name += c;
  name = name.trimmed().left(31);
  if (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
  if (name.endsWith(QLatin1Char('\''))) name.chop(1);
  return name.toUtf8();
}

QString LibraryError(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

}  // namespace

bool WriteXlsxWorkbook(const ExportTable& table, const QString& sheetName, ExportProgress* progress, QByteArray* bytes,
                       QString* error) {
  const QList<ExportColumn> columns = table.Columns();
  const int rows = table.RowCount();
  const int first = table.TitleRow() ? 1 : 0;  // the sheet row of the table's first row
  if (qint64(rows) + first > LXW_ROW_MAX) {
    *error = QStringLiteral("共 %1 行，超过 Excel 工作表的上限（%2 行）。").arg(rows).arg(LXW_ROW_MAX - first);
    return false;
  }
  if (columns.size() > LXW_COL_MAX) {
    *error = QStringLiteral("共 %1 列，超过 Excel 工作表的上限（%2 列）。").arg(columns.size()).arg(LXW_COL_MAX);
    return false;
  }
  // libxlsxwriter writes to a file name: a private temporary file, read back whole.
  QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("morvane-export-XXXXXX.xlsx")));
  if (!temp.open()) {
    *error = temp.errorString();
    return false;
  }
  temp.close();
  const QByteArray tempName = QFile::encodeName(temp.fileName());

  lxw_workbook_options options{};
  options.constant_memory = qint64(rows + first) * qMax<qint64>(columns.size(), 1) > kInMemoryCells ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
  if (!book) {
    *error = QStringLiteral("无法建立 Excel 工作簿。");
    return false;
  }
  const QByteArray name = SheetName(sheetName);
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
  if (!sheet) sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  // A number shows as printed: its decimals, its thousands separators.
  QHash<QPair<int, bool>, lxw_format*> numberFormats;
  auto numberFormat = [&](const ExportCell& cell) -> lxw_format* {
    if (cell.decimals < 0 || (cell.decimals == 0 && !cell.grouped)) return nullptr;
    const auto key = qMakePair(cell.decimals, cell.grouped);
    auto it = numberFormats.find(key);
    if (it == numberFormats.end()) {
      QByteArray pattern = cell.grouped ? "#,##0" : "0";
      if (cell.decimals > 0) pattern += '.' + QByteArray(cell.decimals, '0');
      lxw_format* f = workbook_add_format(book);
      format_set_num_format(f, pattern.constData());
      it = numberFormats.insert(key, f);
    }
    return *it;
  };

  lxw_error failed = LXW_NO_ERROR;
  for (int c = 0; c < columns.size() && !failed; ++c) {
    if (columns.at(c).widthPixels > 0)
      failed = worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), columns.at(c).widthPixels, nullptr);
    if (!failed && first)
      failed = worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).title.toUtf8().constData(), bold);
  }
  if (first) worksheet_freeze_panes(sheet, 1, 0);
  for (int r = 0; r < rows && !failed; ++r) {
    for (int c = 0; c < columns.size() && !failed; ++c) {
      const ExportCell cell = table.Cell(r, c);
      if (cell.isNumber)
        failed = worksheet_write_number(sheet, lxw_row_t(r + first), lxw_col_t(c), cell.number, numberFormat(cell));
      else if (!cell.text.isEmpty())
        failed = worksheet_write_string(sheet, lxw_row_t(r + first), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
    }
    if (!failed && !ExportGoesOn(progress, r + 1, error)) {
      // Cancelled: the workbook is dropped unwritten (closing it would first write every row).
      // The library frees a workbook without closing the temporary file of a sheet written
      // row by row (its rows so far): closed here, or it would hold a descriptor and its disk
      // space until the program ends.
      if (sheet->optimize_tmpfile) {
        fclose(sheet->optimize_tmpfile);
        sheet->optimize_tmpfile = nullptr;
      }
      lxw_workbook_free(book);
      return false;
    }
  }
  const lxw_error closed = workbook_close(book);  // also frees the workbook
  if (failed || closed) {
    *error = LibraryError(failed ? failed : closed);
    return false;
  }
  QFile written(temp.fileName());
  if (!written.open(QIODevice::ReadOnly)) {
    *error = written.errorString();
    return false;
  }
  *bytes = written.readAll();
  return true;
}
