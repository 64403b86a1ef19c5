#include "platform/db/RowStore.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <numeric>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/db/DbError.h"

namespace rowstore_detail {
#ifdef __linux__
namespace {
constexpr size_t kMapFrom = size_t(2) << 20;     // blocks of 2 MiB and more are mappings of their own
constexpr size_t kKeepBytes = size_t(256) << 20;  // what closed stores leave for the next ones, at most
constexpr size_t kKeepBlocks = 8;

size_t PageRounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// The mappings of closed stores, kept for the next store to fill. A virtual
// machine may give a page real memory only when it is first written, which
// makes fresh pages many times slower to fill than pages the process already
// holds, and reopening a large browser would pay that on every open. A store
// gives back what it does not use once its rows are fetched (ShrinkToFit), so
// a kept block never stays larger than the store that last used it.
struct KeptMappings {
  std::mutex mutex;
  std::vector<std::pair<void*, size_t>> blocks;
  size_t bytes = 0;
};

KeptMappings& Kept() {
  static auto* kept = new KeptMappings;  // never destroyed: a store may outlive the statics
  return *kept;
}

bool KeepMapping(void* block, size_t length) {
  KeptMappings& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (k.blocks.size() >= kKeepBlocks || k.bytes + length > kKeepBytes) return false;
  k.blocks.push_back({block, length});
  k.bytes += length;
  return true;
}

// The largest kept mapping, or null.
void* TakeMapping(size_t* length) {
  KeptMappings& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (k.blocks.empty()) return nullptr;
  auto it = std::max_element(k.blocks.begin(), k.blocks.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
  void* block = it->first;
  *length = it->second;
  k.bytes -= it->second;
  k.blocks.erase(it);
  return block;
}

// A mapping of at least `length` bytes; `*got` is its length.
void* NewMapping(size_t length, size_t* got) {
  size_t keptLength = 0;
  if (void* kept = TakeMapping(&keptLength)) {
    if (keptLength >= length) {
      *got = keptLength;
      return kept;
    }
    void* p = mremap(kept, keptLength, length, MREMAP_MAYMOVE);
    if (p != MAP_FAILED) {
      *got = length;
      return p;
    }
    munmap(kept, keptLength);
  }
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Huge pages, where the system has them to spare: fewer page faults. Only a hint.
  madvise(p, length, MADV_HUGEPAGE);
  *got = length;
  return p;
}

void ReleaseMapping(void* block, size_t length) {
  if (!KeepMapping(block, length)) munmap(block, length);
}
}  // namespace
#endif

void* ResizeBlock(void* block, size_t oldBytes, size_t usedBytes, size_t* bytes, bool* mapped) {
#ifdef __linux__
  if (*bytes >= kMapFrom) {
    const size_t length = PageRounded(*bytes);
    if (*mapped) {
      // Grows by moving page table entries, not bytes; shrinks in place.
      void* p = mremap(block, PageRounded(oldBytes), length, MREMAP_MAYMOVE);
      if (p == MAP_FAILED) throw std::bad_alloc();
      *bytes = length;
      return p;
    }
    void* p = NewMapping(length, bytes);
    if (usedBytes > 0) std::memcpy(p, block, usedBytes);
    std::free(block);
    *mapped = true;
    return p;
  }
  if (*mapped) {  // shrunk below the size of a mapping: back to the heap
    void* p = std::malloc(*bytes);
    if (!p) throw std::bad_alloc();
    std::memcpy(p, block, std::min(usedBytes, *bytes));
    ReleaseMapping(block, PageRounded(oldBytes));
    *mapped = false;
    return p;
  }
#else
  (void)oldBytes;
  (void)usedBytes;
  (void)mapped;
#endif
  void* p = std::realloc(block, *bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void ReleaseBlock(void* block, size_t bytes, bool mapped) {
  if (!block) return;
#ifdef __linux__
  if (mapped) {
    ReleaseMapping(block, PageRounded(bytes));
    return;
  }
#else
  (void)bytes;
  (void)mapped;
#endif
  std::free(block);
}
}  // namespace rowstore_detail

void RowStore::Reset(int columns) {
  columns_ = columns;
  arena_.clear();
  cells_.clear();
  std::vector<uint32_t>().swap(rows_);
}

void RowStore::SetLimits(size_t arenaBytes, size_t cells) {
  maxArena_ = std::min(arenaBytes, kMaxArenaBytes);
  maxCells_ = std::min(cells, kMaxCells);
  arenaCap_ = std::min(maxArena_, maxBytes_);
}

void RowStore::ThrowTooLarge() const {
  throw DbError(QStringLiteral("查询结果过大：数据集最多容纳 %1 字节的数据和 %2 个单元格，请缩小查询范围")
                    .arg(maxArena_)
                    .arg(maxCells_));
}

void RowStore::ThrowOverByteLimit() const {
  const size_t mb = maxBytes_ >> 20;
  throw DbError(mb > 0 ? QStringLiteral("查询结果超过 %1 MB 的限制，已停止：请缩小查询范围（较短的时间段、较少的字段）").arg(mb)
                       : QStringLiteral("查询结果超过 %1 字节的限制，已停止：请缩小查询范围（较短的时间段、较少的字段）")
                             .arg(maxBytes_));
}

void RowStore::ThrowNoRoomFor(size_t length) const {
  if (arena_.size() + length > maxArena_) ThrowTooLarge();
  ThrowOverByteLimit();
}

void RowStore::CheckRoom(size_t bytes, size_t cells) const {
  if (arena_.size() + bytes > maxArena_ || cells_.size() + cells > maxCells_) ThrowTooLarge();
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
  const auto length = static_cast<size_t>(bytes.size());
  if (arena_.size() + length > maxArena_) ThrowTooLarge();
  c = {static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(length)};
  arena_.append(bytes.constData(), length);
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
