/*
 * Feeds the export writers from an open Query. A table holds the chosen fields, and Columns marks
 * integer and float fields as numbers. Cell takes each cell's shown text and makes number fields
 * number cells through SetNumber, with the stored text as the fallback value. GridExportTable
 * builds the fields from a grid's header in screen order.
 */
#include "platform/report/ExportTable.h"

#include <QHeaderView>

#include "platform/db/Query.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"

void SetNumber(ExportCell& cell, double value) {
  QString plain = cell.text.trimmed();
  if (plain.isEmpty()) return;
  // For example, "1,234.50" is grouped and reads as 1234.5, with 6 significant digits and 2
  // decimals, and keeps "1234.50" as its plain form.
  const bool grouped = plain.contains(QLatin1Char(','));
  plain.remove(QLatin1Char(','));
  double shown = 0;
  // Text with an exponent goes to the value branch, so it gets no fixed decimals.
  const bool plainDigits = !plain.contains(QLatin1Char('e'), Qt::CaseInsensitive) && TryStrToFloat(plain, shown);
  if (plainDigits) {
    int significant = 0;
    bool leading = true;
    for (const QChar c : plain) {
      if (!c.isDigit()) continue;
      // Leading zeros do not count, even after the point ("0.00123" counts 3); trailing zeros do.
      if (leading && c == QLatin1Char('0')) continue;
      leading = false;
      ++significant;
    }
    if (significant > 15) return;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    cell.number = shown;
    cell.decimals = point < 0 ? 0 : int(plain.size() - point - 1);
    cell.grouped = grouped;
    cell.plainNumber = plain;
  } else {
    // Here the shown text did not read as a number; a value that is not finite leaves the cell as
    // text.
    if (!qIsFinite(value)) return;
    cell.number = value;
    cell.decimals = -1;
    cell.grouped = false;
    cell.plainNumber = FloatToStr(value);
  }
  cell.isNumber = true;
}

QueryExportTable::QueryExportTable(const Query* query, QList<Field> fields)
    : query_(query), fields_(std::move(fields)) {}

QueryExportTable::QueryExportTable(const Query* query) : query_(query) {
  if (!query || !query->Active()) return;
  const QStringList names = query->FieldNames();
  for (int i = 0; i < names.size(); ++i) fields_.append({i, names.at(i), 0});
}

QList<ExportColumn> QueryExportTable::Columns() const {
  QList<ExportColumn> columns;
  for (const Field& f : fields_) {
    const bool number = query_ && query_->Active() &&
                        (query_->FieldKindAt(f.index) == FieldKind::Integer ||
                         query_->FieldKindAt(f.index) == FieldKind::Float);
    columns.append({f.title, number, f.widthPixels});
  }
  return columns;
}

int QueryExportTable::RowCount() const {
  // Without fields the table has no rows, so Cell is never asked for a column.
  return query_ && query_->Active() && !fields_.isEmpty() ? query_->RecordCount() : 0;
}

ExportCell QueryExportTable::Cell(int row, int column) const {
  ExportCell cell;
  const int field = fields_.at(column).index;
  // A null cell stays empty text, not a number. Cell expects a row below RowCount and a column
  // below the field count.
  if (query_->CellIsNull(row, field)) return cell;
  switch (query_->FieldKindAt(field)) {
    case FieldKind::Blob:
      cell.text = QStringLiteral("(BLOB)");
      break;
    case FieldKind::Integer:
    case FieldKind::Float: {
      cell.text = query_->CellText(row, field);
      double value = 0;
      // The stored text gives the value that SetNumber falls back on; when it does not parse, the
      // cell stays text.
      if (TryStrToFloat(query_->CellText(row, field, NumberForm::AsStored), value)) SetNumber(cell, value);
      break;
    }
    default:
      cell.text = query_->CellText(row, field);
  }
  return cell;
}

QueryExportTable GridExportTable(const TDBGrid* grid) {
  const Query* query = grid->DataSet();
  QList<QueryExportTable::Field> fields;
  if (query && query->Active() && grid->model()) {
    const QHeaderView* header = grid->horizontalHeader();
    // The header's logical index is used as the dataset's field index, so sections beyond the
    // field count are skipped.
    const int n = qMin(header->count(), query->FieldCount());
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (logical < 0 || logical >= n || header->isSectionHidden(logical)) continue;
      const QString title = grid->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
      fields.append({logical, title, header->sectionSize(logical)});
    }
  }
  return QueryExportTable(query, fields);
}
