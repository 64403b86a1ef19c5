// The data grid over a dataset on both engines: the current row in step both ways,
// sorting by a heading that keeps the current record, the multi-row selection apart
// from the current row, chosen columns and titles, and row activation by double click
// and Enter next to Enter-as-Tab.
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

namespace {

QPoint CellCentre(TDBGrid& grid, int row, int column = 0) {
  return grid.visualRect(grid.model()->index(row, column)).center();
}

void ClickRow(TDBGrid& grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, CellCentre(grid, row));
}

void ClickHeading(TDBGrid& grid, int column) {
  QHeaderView* h = grid.horizontalHeader();
  const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The ids of the dataset in its row order, read through the dataset itself.
QList<int> Ids(Query& q) {
  QList<int> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName("id").AsInteger();
  return ids;
}

}  // namespace

class TestDBGrid : public QObject {
  Q_OBJECT
  TestFixture fx;
  Query* q = nullptr;
  TDBGrid* grid = nullptr;

 private slots:
  void initTestCase() {
    fx.ReadOnlyFunctions({"currentRowBothWays", "headingsAndColumns", "sortByHeading",
                          "selectedRowsApartFromCurrentRow", "rowActivatedAndEnterAsTab"});
  }
  void init() {
    if (!fx.Init()) return;
    fx.SetUp([this] {
      const char* text = TestFixture::IsPostgres() ? "citext" : "text collate nocase";
      fx.Exec(QStringLiteral("create table tg (id int primary key, code %1, qty numeric, name %1)").arg(text));
      // Codes differ in letter case, quantities sort differently as text, one of each is null.
      fx.Exec("insert into tg (id, code, qty, name) values (1, 'B', 5, '乙')");
      fx.Exec("insert into tg (id, code, qty, name) values (2, 'A', null, '甲')");
      fx.Exec("insert into tg (id, code, qty, name) values (3, 'c', 12.5, '丙')");
      fx.Exec("insert into tg (id, code, qty, name) values (4, 'a2', 2, null)");
    });
    q = new Query(DM->mainConnect);
    q->SetSQL("select id, code as 编码, qty as 数量, name as 名称 from tg order by id");
    q->Open();
    grid = new TDBGrid;
    grid->SetDataSet(q);
    grid->resize(500, 300);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
  }
  void cleanup() {
    delete grid;
    grid = nullptr;
    delete q;
    q = nullptr;
    fx.Cleanup();
  }

  void currentRowBothWays() {
    QCOMPARE(grid->currentIndex().row(), 0);
    q->Next();
    q->Next();
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 2);
    ClickRow(*grid, 3);
    QCOMPARE(q->RecNo(), 4);
    QCOMPARE(q->FieldByName("id").AsInteger(), 4);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(q->RecNo(), 3);
    // A reopened dataset is on its first row, and so is the grid.
    q->Close();
    QVERIFY(!grid->currentIndex().isValid());
    q->Open();
    QCOMPARE(grid->currentIndex().row(), 0);
  }

  void headingsAndColumns() {
    QStringList headings;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      headings << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"id", "编码", "数量", "名称"}));
    grid->SetColumns({{"名称", "品名", 0}, {"ID", QString(), 0}});
    for (int pass = 0; pass < 2; ++pass) {  // and again after a reopen
      QVERIFY(grid->isColumnHidden(1));
      QVERIFY(grid->isColumnHidden(2));
      QVERIFY(!grid->isColumnHidden(0));
      QCOMPARE(grid->horizontalHeader()->visualIndex(3), 0);
      QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("品名"));
      QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("id"));
      q->Close();
      q->Open();
    }
    grid->SetColumns({});
    QVERIFY(!grid->isColumnHidden(1));
    QCOMPARE(grid->horizontalHeader()->visualIndex(3), 3);
  }

  // After a load every shown column is as wide as its text needs, never narrower than
  // designed; a reload with shorter texts goes back to the designed width.
  void columnsFitTheirText() {
    const QString longName = QStringLiteral("一个很长很长的品名，比设计的宽度宽得多");
    const int name = 3, code = 1;
    grid->SetColumns({{"名称", "品名", 40}, {"编码", QString(), 300}});
    QCOMPARE(grid->columnWidth(code), 300);
    const int designedName = grid->columnWidth(name);
    QVERIFY(designedName >= 40);
    QVERIFY(designedName < grid->fontMetrics().horizontalAdvance(longName));

    fx.Exec("update tg set name='" + longName + "' where id=3");
    q->Close();
    q->Open();
    QVERIFY(grid->columnWidth(name) > grid->fontMetrics().horizontalAdvance(longName));
    QCOMPARE(grid->columnWidth(code), 300);

    // Every field shown: each fits as well.
    grid->SetColumns({});
    QVERIFY(grid->columnWidth(name) > grid->fontMetrics().horizontalAdvance(longName));

    fx.Exec("update tg set name='丙' where id=3");
    grid->SetColumns({{"名称", "品名", 40}, {"编码", QString(), 300}});
    q->Close();
    q->Open();
    QCOMPARE(grid->columnWidth(name), designedName);
  }

  // A fitted column is as wide as the view's own measure of its cells, also where many
  // cells repeat a text (the fit measures each text once): short and long texts, numbers
  // right-aligned, empty and null cells, in one column each.
  void fittedWidthsAreTheViewsMeasure() {
    fx.Exec("insert into tg (id, code, qty, name) "
            "with recursive n(i) as (select 10 union all select i + 1 from n where i < 60) "
            "select i, case i % 3 when 0 then '' when 1 then 'W' else 'WWWWWWWWWWWWWWWWWWWWWWWW' end, "
            "(i % 4) * 123456789012.25, "
            "case i % 5 when 0 then null when 1 then '甲' else '一个很长很长的品名，比设计的宽度宽得多' || (i % 2) end "
            "from n");
    q->Close();
    q->Open();
    grid->SetColumns({});
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      const int measured = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
      const int expected = std::max({grid->horizontalHeader()->defaultSectionSize(), measured,
                                     grid->horizontalHeader()->sectionSizeHint(c)});
      QCOMPARE(grid->columnWidth(c), expected);
    }
  }

  void sortByHeading_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<int>>("ids");
    // Numbers by value with nulls smallest, text ignoring ASCII letter case, Chinese by code point.
    QTest::newRow("number ascending") << 2 << 1 << QList<int>{2, 4, 1, 3};
    QTest::newRow("number descending") << 2 << 2 << QList<int>{3, 1, 4, 2};
    QTest::newRow("text ascending") << 1 << 1 << QList<int>{2, 4, 1, 3};
    QTest::newRow("text descending") << 1 << 2 << QList<int>{3, 1, 4, 2};
    QTest::newRow("chinese with null") << 3 << 1 << QList<int>{4, 3, 1, 2};
    QTest::newRow("whole number descending") << 0 << 2 << QList<int>{4, 3, 2, 1};
  }

  void sortByHeading() {
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QList<int>, ids);
    QVERIFY(q->Locate("id", {3}));
    QSignalSpy layout(grid->model(), &QAbstractItemModel::layoutChanged);
    for (int i = 0; i < clicks; ++i) ClickHeading(*grid, column);
    QCOMPARE(layout.count(), clicks);
    // The record that was current stays current, in its new place, in the grid too.
    QCOMPARE(q->FieldByName("id").AsInteger(), 3);
    QCOMPARE(q->CurrentRow(), ids.indexOf(3));
    QCOMPARE(grid->currentIndex().row(), ids.indexOf(3));
    QList<int> shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r) shown << grid->model()->index(r, 0).data().toInt();
    QCOMPARE(shown, ids);
    QCOMPARE(Ids(*q), ids);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), column);
    // Reopening brings back the statement's order and forgets the sort.
    q->Close();
    q->Open();
    QCOMPARE(Ids(*q), (QList<int>{1, 2, 3, 4}));
    QVERIFY(!grid->horizontalHeader()->isSortIndicatorShown());
  }

  void sortPostsPendingEdit() {
    QVERIFY(q->Locate("id", {1}));
    q->Edit();
    q->FieldByName("数量").SetAsFloat(1);
    q->SortBy(2, true);
    QCOMPARE(q->State(), DataSetState::Browse);
    QCOMPARE(q->FieldByName("id").AsInteger(), 1);
    QCOMPARE(Ids(*q), (QList<int>{2, 1, 4, 3}));
    QCOMPARE(fx.Scalar("select qty from tg where id=1").toDouble(), 1.0);
  }

  void selectedRowsApartFromCurrentRow() {
    QVERIFY(grid->SelectedRows().isEmpty());
    grid->SetMultiSelect(true);
    ClickRow(*grid, 1);
    ClickRow(*grid, 3, Qt::ControlModifier);
    QCOMPARE(grid->SelectedRows(), (QList<int>{1, 3}));
    QCOMPARE(q->RecNo(), 4);
    // Moving the dataset moves the grid's current row, not the selection.
    q->First();
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->SelectedRows(), (QList<int>{1, 3}));
    // A control click that takes a row out of the selection still makes it current.
    ClickRow(*grid, 1, Qt::ControlModifier);
    QCOMPARE(grid->SelectedRows(), (QList<int>{3}));
    QCOMPARE(q->RecNo(), 2);
    // The selection stays with its records through a sort.
    ClickRow(*grid, 0, Qt::ControlModifier);  // ids 1 and 4
    grid->SortByColumn(0, false);             // 4, 3, 2, 1
    QCOMPARE(grid->SelectedRows(), (QList<int>{0, 3}));
    QCOMPARE(q->FieldByName("id").AsInteger(), 1);
    grid->SetMultiSelect(false);
    QVERIFY(grid->SelectedRows().isEmpty());
    QCOMPARE(grid->currentIndex().row(), q->CurrentRow());
  }

  void rowActivatedAndEnterAsTab() {
    // A second grid on the same dataset, in a form with Enter-as-Tab and a default button.
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* g = new TDBGrid(&form);
    auto* edit = new QLineEdit(&form);
    auto* ok = new QPushButton(QStringLiteral("确定"), &form);
    ok->setDefault(true);
    g->SetDataSet(q);
    layout->addWidget(g);
    layout->addWidget(edit);
    layout->addWidget(ok);
    EnterAsTabFilter::Install(&form);
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    QSignalSpy activated(g, &TDBGrid::rowActivated);
    form.resize(500, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // A double click is a press and release followed by a double-click press.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*g, 2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*g, 2));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 2);
    QCOMPARE(q->RecNo(), 3);
    QCOMPARE(grid->currentIndex().row(), 2);

    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(g, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    QCOMPARE(activated.count(), 3);
    QCOMPARE(activated.last().at(0).toInt(), 2);
    QVERIFY(g->hasFocus());
    QCOMPARE(okClicked.count(), 0);

    // Tab leaves the grid for the next control instead of moving between its cells.
    QTest::keyClick(g, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(edit->hasFocus());
    QCOMPARE(q->RecNo(), 3);
  }
  // In-place editing: a column marked read-only takes no text until the dataset reopens, and
  // the cell check keeps a refused text out of the field.
  void readOnlyColumnsAndCellCheck() {
    grid->SetEditable(true);
    QAbstractItemModel* m = grid->model();
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    grid->SetColumnReadOnly(QStringLiteral("编码"));
    QVERIFY(grid->ColumnReadOnly(1));
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("Z"), Qt::EditRole));
    QCOMPARE(q->FieldByName("编码").AsString(), QStringLiteral("B"));

    QStringList checked;
    grid->SetCellCheck([&](int column, const QString& text) {
      checked << QStringLiteral("%1:%2").arg(column).arg(text);
      return text != QLatin1String("x");
    });
    QVERIFY(!m->setData(m->index(0, 2), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(q->State(), DataSetState::Browse);
    QVERIFY(m->setData(m->index(0, 2), QStringLiteral("7"), Qt::EditRole));
    q->Post();
    QCOMPARE(checked, (QStringList{"2:x", "2:7"}));
    QCOMPARE(fx.Scalar("select qty from tg where id=1").toDouble(), 7.0);

    q->Close();
    q->Open();
    QVERIFY(!grid->ColumnReadOnly(1));
    QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    grid->SetCellCheck(nullptr);
  }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
