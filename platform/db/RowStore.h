#pragma once
// Compact client-side storage of a dataset's rows. A browser may hold hundreds
// of thousands of records of sixty columns, so a cell is not a QVariant: every
// cell's bytes (UTF-8 text, or the raw bytes of a picture) lie in one arena and
// the cell itself is an offset and a length, 8 bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

enum class FieldKind { Text, Integer, Float, Blob };

class RowStore {
 public:
  static constexpr uint32_t kNull = 0xFFFFFFFFu;

  void Reset(int columns);
  int Columns() const { return columns_; }
  int Rows() const { return static_cast<int>(rows_.size()); }

  // Room for rows that are about to come (the row index only).
  void Reserve(int rows) { rows_.reserve(static_cast<size_t>(rows)); }
  // Appending a row: BeginRow, then exactly Columns() cells.
  void BeginRow() { rows_.push_back(static_cast<uint32_t>(cells_.size())); }
  void AddCell(const char* data, size_t length) {
    cells_.push_back({static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(length)});
    arena_.insert(arena_.end(), data, data + length);
  }
  void AddNull() { cells_.push_back({0, kNull}); }

  bool IsNull(int row, int col) const { return Cell(row, col).length == kNull; }
  // The cell's bytes; empty for null.
  const char* Data(int row, int col, size_t* length) const;
  QString Text(int row, int col) const;
  QByteArray Bytes(int row, int col) const;

  // Replace one cell (edits); the old bytes stay in the arena until the next reset.
  void SetCell(int row, int col, const QByteArray& bytes, bool isNull);
  void RemoveRow(int row);
  // Reorders the rows by one column; only the row index moves, no cell is copied.
  // numeric: cells compare as numbers (a cell that is no number after every number);
  // otherwise as text, byte by byte with ASCII letters folded to lower case, which is
  // code point order with the database's case-insensitive comparison of Latin letters.
  // Nulls are the smallest value. Equal cells keep their order. Returns, for each new
  // position, the row's old position.
  std::vector<int> SortRows(int col, bool numeric, bool ascending);
  // Give back what the growth of the vectors reserved beyond the fetched rows.
  void ShrinkToFit();

  // Memory held, for the benchmark.
  size_t MemoryBytes() const;

 private:
  struct CellRef {
    uint32_t offset;
    uint32_t length;
  };
  const CellRef& Cell(int row, int col) const { return cells_[rows_[row] + col]; }
  int columns_ = 0;
  std::vector<char> arena_;
  std::vector<CellRef> cells_;
  std::vector<uint32_t> rows_;  // index of each row's first cell in cells_
};
