#include "platform/db/RowStore.h"

#include <algorithm>
#include <charconv>
#include <numeric>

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

namespace {

unsigned char FoldAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

int CompareFolded(const char* a, size_t na, const char* b, size_t nb) {
  const size_t n = std::min(na, nb);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = FoldAscii(a[i]), cb = FoldAscii(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

bool ParseNumber(const char* d, size_t n, double* v) {
  while (n > 0 && (*d == ' ' || *d == '+')) ++d, --n;
  while (n > 0 && d[n - 1] == ' ') --n;
  if (n == 0) return false;
  const auto r = std::from_chars(d, d + n, *v);
  return r.ec == std::errc() && r.ptr == d + n;
}

}  // namespace

std::vector<int> RowStore::SortRows(int col, bool numeric, bool ascending) {
  const int n = Rows();
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Each cell's class (0 null, 1 number or text, 2 text in a number column) and, for
  // numbers, its value are worked out once, not on every comparison.
  std::vector<unsigned char> cls(static_cast<size_t>(n));
  std::vector<double> values(numeric ? static_cast<size_t>(n) : 0);
  for (int r = 0; r < n; ++r) {
    size_t len = 0;
    const char* d = Data(r, col, &len);
    if (IsNull(r, col)) cls[r] = 0;
    else if (!numeric) cls[r] = 1;
    else cls[r] = ParseNumber(d, len, &values[r]) ? 1 : 2;
  }
  auto less = [&](int a, int b) {
    if (cls[a] != cls[b]) return cls[a] < cls[b];
    if (cls[a] == 0) return false;
    if (numeric && cls[a] == 1) return values[a] < values[b];
    size_t la = 0, lb = 0;
    const char* da = Data(a, col, &la);
    const char* db = Data(b, col, &lb);
    return CompareFolded(da, la, db, lb) < 0;
  };
  if (ascending) std::stable_sort(order.begin(), order.end(), less);
  else std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
  std::vector<uint32_t> rows(rows_.size());
  for (int i = 0; i < n; ++i) rows[i] = rows_[order[i]];
  rows_.swap(rows);
  return order;
}

size_t RowStore::MemoryBytes() const {
  return arena_.capacity() + cells_.capacity() * sizeof(CellRef) + rows_.capacity() * sizeof(uint32_t);
}

void RowStore::ShrinkToFit() {
  arena_.shrink_to_fit();
  cells_.shrink_to_fit();
  rows_.shrink_to_fit();
}
