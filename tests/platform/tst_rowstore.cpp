// The row store without a database: its size check (32-bit offsets must never
// wrap into other cells' bytes) and cells that read back whole after the store's
// buffers grew, shrank and were handed to the next store.
#include <QtTest>

#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

namespace {
void AddText(RowStore& s, const QByteArray& text) { s.AddCell(text.constData(), static_cast<size_t>(text.size())); }

QByteArray CellOf(int row, int col) {
  return QByteArray::number(row) + (col == 1 ? QByteArray(row % 50, 'x') : QByteArray("-")) + QByteArray::number(col);
}

// Fills rows x 3 cells (every seventh row's last cell null) and checks them back.
bool FillAndCheck(RowStore& s, int rows) {
  s.Reset(3);
  for (int r = 0; r < rows; ++r) {
    s.BeginRow();
    for (int c = 0; c < 3; ++c) {
      if (c == 2 && r % 7 == 0) s.AddNull();
      else AddText(s, CellOf(r, c));
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (s.Rows() != rows) return false;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 3; ++c) {
        const bool null = c == 2 && r % 7 == 0;
        if (s.IsNull(r, c) != null || (!null && s.Bytes(r, c) != CellOf(r, c))) return false;
      }
    s.ShrinkToFit();
  }
  return true;
}
}  // namespace

class TestRowStore : public QObject {
  Q_OBJECT
 private slots:
  void bytesPastTheLimitAreRefused() {
    RowStore s;
    s.SetLimits(10, 1000);
    s.Reset(2);
    s.BeginRow();
    AddText(s, "abcd");
    AddText(s, "efgh");
    s.BeginRow();
    AddText(s, "ij");  // exactly the limit
    QVERIFY_THROWS_EXCEPTION(DbError, AddText(s, "k"));
    QVERIFY_THROWS_EXCEPTION(DbError, s.SetCell(0, 0, "abcde", false));
    QVERIFY_THROWS_EXCEPTION(DbError, s.CheckRoom(1, 0));
    QCOMPARE(s.Bytes(0, 0), QByteArray("abcd"));
    QCOMPARE(s.Bytes(0, 1), QByteArray("efgh"));
    QCOMPARE(s.Bytes(1, 0), QByteArray("ij"));
    s.SetCell(0, 0, QByteArray(), true);  // a null takes no bytes
    QVERIFY(s.IsNull(0, 0));
  }

  void cellsPastTheLimitAreRefused() {
    RowStore s;
    s.SetLimits(1000, 5);
    s.Reset(2);
    for (int r = 0; r < 2; ++r) {
      s.BeginRow();
      AddText(s, "a");
      s.AddNull();
    }
    QVERIFY_THROWS_EXCEPTION(DbError, s.BeginRow());  // a third row needs cells 5 and 6
    QVERIFY_THROWS_EXCEPTION(DbError, s.CheckRoom(0, 2));
    s.CheckRoom(0, 1);
    QCOMPARE(s.Rows(), 2);
    QCOMPARE(s.Bytes(1, 0), QByteArray("a"));
  }

  // Large enough that the buffers leave the heap for mappings of their own.
  void largeStoresKeepEveryCell() {
    {
      RowStore s;
      QVERIFY(FillAndCheck(s, 100000));
      QVERIFY(s.MemoryBytes() > (size_t(4) << 20));
      QVERIFY(FillAndCheck(s, 40000));  // refilled after a reset
      QVERIFY(FillAndCheck(s, 1000));    // small again
    }
    RowStore next;  // may take over what the first store gave back
    QVERIFY(FillAndCheck(next, 100000));
    const std::vector<int> order = next.SortRows(0, false, false);
    QCOMPARE(int(order.size()), 100000);
    QCOMPARE(next.Bytes(0, 0), CellOf(order[0], 0));
  }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
