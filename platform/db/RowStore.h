#pragma once
// Compact client-side storage of a dataset's rows. A browser may hold hundreds
// of thousands of records of sixty columns, so a cell is not a QVariant: every
// cell's bytes (UTF-8 text, or the raw bytes of a picture) lie in one arena and
// the cell itself is a 32-bit offset and a 32-bit length, 8 bytes.
#include <QByteArray>
#include <algorithm>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

enum class FieldKind { Text, Integer, Float, Blob };

namespace rowstore_detail {
// Moves a block of `oldBytes` (of which `usedBytes` hold values) to at least
// `*bytes` bytes and returns it; `*bytes` becomes the usable size. Throws bad_alloc.
void* ResizeBlock(void* block, size_t oldBytes, size_t usedBytes, size_t* bytes, bool* mapped);
void ReleaseBlock(void* block, size_t bytes, bool mapped);

// A growing array of plain values for the store's large buffers. A large block
// is a memory mapping of its own that grows by remapping its pages (never a
// second copy beside the first, so filling the store needs no more than the
// store) and asks for huge pages: a store of a hundred megabytes in 4 KiB pages
// costs tens of thousands of page faults, which on a virtual machine take longer
// than reading the rows from the database.
template <typename T>
class PodBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "PodBuffer moves its values as bytes");

 public:
  PodBuffer() = default;
  PodBuffer(const PodBuffer&) = delete;
  PodBuffer& operator=(const PodBuffer&) = delete;
  ~PodBuffer() { clear(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  void push_back(const T& v) {
    if (size_ == capacity_) Grow(size_ + 1);
    data_[size_++] = v;
  }
  void append(const T* v, size_t n) {
    if (n == 0) return;
    if (size_ + n > capacity_) Grow(size_ + n);
    std::memcpy(data_ + size_, v, n * sizeof(T));
    size_ += n;
  }
  void clear() {  // gives the memory back
    ReleaseBlock(data_, capacity_ * sizeof(T), mapped_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
  }
  void shrink_to_fit() {
    if (size_ == 0) clear();
    else if (size_ < capacity_) Resize(size_);
  }

 private:
  void Grow(size_t atLeast) {
    const size_t c = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
    Resize(c < atLeast ? atLeast : c);
  }
  void Resize(size_t capacity) {
    size_t bytes = capacity * sizeof(T);
    data_ = static_cast<T*>(ResizeBlock(data_, capacity_ * sizeof(T), size_ * sizeof(T), &bytes, &mapped_));
    capacity_ = bytes / sizeof(T);
  }
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
};

}  // namespace rowstore_detail

class RowStore {
 public:
  static constexpr uint32_t kNull = 0xFFFFFFFFu;
  // What 32-bit offsets, lengths and cell indexes can address. Appending beyond
  // either throws DbError: a wrapped offset would show another cell's bytes.
  static constexpr size_t kMaxArenaBytes = kNull - 1;  // every offset and length stays below kNull
  static constexpr size_t kMaxCells = 0xFFFFFFFFu;

  RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  void Reset(int columns);
  int Columns() const { return columns_; }
  int Rows() const { return static_cast<int>(rows_.size()); }

  // Lower limits than the 32-bit ones, so that tests can reach the check.
  void SetLimits(size_t arenaBytes, size_t cells);
  // What the rows may take in all (cells' bytes, cells and the row index), checked as each row
  // begins: a row beyond it throws a DbError naming the limit in MB. None by default.
  static constexpr size_t kNoByteLimit = ~size_t(0);
  void SetByteLimit(size_t bytes) {
    maxBytes_ = bytes;
    arenaCap_ = std::min(maxArena_, maxBytes_);
  }

  // Appending a row: BeginRow, then exactly Columns() cells.
  void BeginRow() {
    if (cells_.size() + static_cast<size_t>(columns_) > maxCells_) ThrowTooLarge();
    if (maxBytes_ != kNoByteLimit && UsedBytes() > maxBytes_) ThrowOverByteLimit();
    rows_.push_back(static_cast<uint32_t>(cells_.size()));
  }
  void AddCell(const char* data, size_t length) {
    if (arena_.size() + length > arenaCap_) ThrowNoRoomFor(length);
    cells_.push_back({static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(length)});
    arena_.append(data, length);
  }
  void AddNull() { cells_.push_back({0, kNull}); }
  // Throws the DbError of an append when this many more bytes and cells would not fit.
  void CheckRoom(size_t bytes, size_t cells) const;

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
  // Give back what the growth of the buffers reserved beyond the fetched rows.
  void ShrinkToFit();

  // Memory held, for the benchmark.
  size_t MemoryBytes() const;

 private:
  struct CellRef {
    uint32_t offset;
    uint32_t length;
  };
  [[noreturn]] void ThrowTooLarge() const;
  [[noreturn]] void ThrowOverByteLimit() const;
  [[noreturn]] void ThrowNoRoomFor(size_t length) const;
  size_t UsedBytes() const {
    return arena_.size() + cells_.size() * sizeof(CellRef) + rows_.size() * sizeof(uint32_t);
  }
  const CellRef& Cell(int row, int col) const { return cells_[rows_[row] + col]; }
  int columns_ = 0;
  size_t maxArena_ = kMaxArenaBytes;
  size_t maxCells_ = kMaxCells;
  size_t maxBytes_ = kNoByteLimit;
  size_t arenaCap_ = kMaxArenaBytes;  // the lower of maxArena_ and maxBytes_
  rowstore_detail::PodBuffer<char> arena_;
  rowstore_detail::PodBuffer<CellRef> cells_;
  std::vector<uint32_t> rows_;  // index of each row's first cell in cells_
};
