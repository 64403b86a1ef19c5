#include "platform/db/RowStore.h"

#include "platform/db/DbError.h"

void RowStore::Reset(int columns) {
  columns_ = columns;
  std::vector<char>().swap(arena_);
  std::vector<CellRef>().swap(cells_);
  std::vector<uint32_t>().swap(rows_);
}

const char* RowStore::Data(int row, int col, size_t* length) const {
  const CellRef& c = Cell(row, col);
  if (c.length == kNull || c.length == 0) {
    *length = 0;
    return "";
  }
  *length = c.length;
  return arena_.data() + c.offset;
}

QString RowStore::Text(int row, int col) const {
  size_t n = 0;
  const char* d = Data(row, col, &n);
  return QString::fromUtf8(d, static_cast<qsizetype>(n));
}

QByteArray RowStore::Bytes(int row, int col) const {
  size_t n = 0;
  const char* d = Data(row, col, &n);
  return QByteArray(d, static_cast<qsizetype>(n));
}

void RowStore::SetCell(int row, int col, const QByteArray& bytes, bool isNull) {
  CellRef& c = cells_[rows_[row] + col];
  if (isNull) {
    c = {0, kNull};
    return;
  }
  if (arena_.size() + static_cast<size_t>(bytes.size()) >= kNull) throw DataSetError(QStringLiteral("数据集过大"));
  c = {static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(bytes.size())};
  arena_.insert(arena_.end(), bytes.constData(), bytes.constData() + bytes.size());
}

void RowStore::RemoveRow(int row) { rows_.erase(rows_.begin() + row); }

size_t RowStore::MemoryBytes() const {
  return arena_.capacity() + cells_.capacity() * sizeof(CellRef) + rows_.capacity() * sizeof(uint32_t);
}

void RowStore::ShrinkToFit() {
  arena_.shrink_to_fit();
  cells_.shrink_to_fit();
  rows_.shrink_to_fit();
}
