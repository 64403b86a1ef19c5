// The column chooser on both engines: flipping the shown flag by double click with
// the protected captions, moving fields up and down (ends, gaps, past the ninth
// field, a failing move rolled back), and applying the choice to the shared list.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/DBGrid.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "tests/support/TestFixture.h"
#include "ui_unitbrush.h"

using namespace mdPublic;

namespace {

// Positions 1 to n in order, so Range(3) gives {1, 2, 3} and an n below 1 gives an empty list.
QList<int> Range(int n) {
  QList<int> r;
  for (int i = 1; i <= n; ++i) r << i;
  return r;
}

// Walks the header in visual order, mapping each visual slot to its logical column and skipping
// hidden ones, so the result reads left to right as the user sees it, whatever column moves the
// grid has made.
QStringList ShownHeadings(const TDBGrid& grid) {
  QStringList headings;
  const QHeaderView* h = grid.horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    const int logical = h->logicalIndex(v);
    if (!grid.isColumnHidden(logical))
      headings << grid.model()->headerData(logical, Qt::Horizontal).toString();
  }
  return headings;
}

// A double click on the grid row of the dataset's current record, as the user gives it.
void DoubleClickCurrentRow(TDBGrid* grid) {
  // The dataset's current record chooses the grid row, so a test first places the cursor with
  // Locate and this click lands on that record.
  const int row = grid->DataSet()->CurrentRow();
  // logicalIndex(0) is whatever column sits at visual position 0, so a click there hits the
  // visible left edge of the row.
  const int column = grid->horizontalHeader()->logicalIndex(0);  // the first shown column
  const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
  // A single click goes first, then the double click, so the viewport gets the press sequence of a
  // real user's double click rather than a lone double-click event.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

// Each test seeds dict_sz rows, opens the chooser over listQuery, drives it through the grid and
// its buttons, then checks both the stored rows and the form's own dataset.
class TstBrush : public QObject {
  Q_OBJECT
  TestFixture fx;
  ListQuery listQuery;  // the list the test opens
  // Reset in cleanup before fx.Cleanup, so the form is destroyed while the fixture's database and
  // globals still stand.
  std::unique_ptr<Tfmbrush> form;

  // One dict_sz row: bm is the table, jdywmc the column, jdzwmc the caption, xh the position, and
  // bz is √ for shown or × for hidden. xh goes in as quoted text, so position 3 is stored as '3'.
  void AddField(const QString& table, const QString& code, const QString& caption, int xh,
                bool shown = true) {
    fx.Exec(QStringLiteral(
                "insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values (%1, %2, %3, %4, %5, "
                "'', '', '')")
                .arg(QuotedStr(table), QuotedStr(code), QuotedStr(caption), QuotedStr(QString::number(xh)),
                     QuotedStr(shown ? QStringLiteral("√") : QStringLiteral("×"))));
  }
  // Fields f1, f2... of table tb at the given positions.
  void AddFields(const QList<int>& positions) {
    // The i-th position goes to field f(i+1) with caption 字段(i+1), so {1, 2, 5} puts f1 at 1, f2
    // at 2 and f3 at 5.
    for (int i = 0; i < positions.size(); ++i)
      AddField("tb", QStringLiteral("f%1").arg(i + 1), QStringLiteral("字段%1").arg(i + 1), positions[i]);
  }
  // Reads xh back in field order f1, f2, and so on, not position order, so the list lines up index
  // for index with the data rows' before and after lists.
  QList<int> Positions(int count) {
    QList<int> xh;
    for (int i = 1; i <= count; ++i)
      xh << fx.Scalar(QStringLiteral("select xh from dict_sz where bm='tb' and jdywmc='f%1'").arg(i)).toInt();
    return xh;
  }
  void Open(const QString& table, const QString& keyField) {
    listQuery.table = table;
    listQuery.keyField = keyField;
    // The form keeps a pointer to listQuery, which is a member and outlives the form, so what the
    // chooser writes on apply can be read back from listQuery.
    form = std::make_unique<Tfmbrush>(&listQuery);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

 private slots:
  // A fresh ListQuery stops codes, where or the select of one test from reaching the next;
  // ResetGlobals runs only once the fixture has come up.
  void init() {
    listQuery = ListQuery();
    if (!fx.Init()) return;
    ResetGlobals();
  }
  void cleanup() {
    form.reset();
    fx.Cleanup();
  }

  // Three shown fields: the panel counts them as 共3条, the grid shows its three own headings, and
  // the cursor starts on the field at position 1.
  void listsTheTablesFields() {
    AddFields({1, 2, 3});
    Open("tb", "f1");
    QCOMPARE(form->windowTitle(), QStringLiteral("字段选用设置"));
    QCOMPARE(form->ui->suiPanel1->text(), QStringLiteral("共3条"));
    QCOMPARE(ShownHeadings(*form->ui->DBGrid1), (QStringList{"序号", "项目名称", "显示"}));
    QCOMPARE(form->ADOQuery1->FieldByName("jdzwmc").AsString(), QStringLiteral("字段1"));
  }

  // Each row gives the list to open, the caption to locate, how many double clicks to give and the
  // bz expected afterwards. A flip happens only for ordinary captions; protected ones stay √.
  void doubleClickFlipsShownFlag_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("bz");
    QTest::newRow("ordinary field hidden") << "tb"
                                           << "f1"
                                           << "字段1" << 1 << "×";
    // Two clicks flip there and back, so the flag ends where AddFields put it.
    QTest::newRow("and shown again") << "tb"
                                     << "f1"
                                     << "字段1" << 2 << "√";
    // 隐藏 is added hidden, so one click shows it.
    QTest::newRow("hidden field shown") << "tb"
                                        << "f1"
                                        << "隐藏" << 1 << "√";
    QTest::newRow("ordinary field of the record") << "DICT_CZJL"
                                                  << "lsh"
                                                  << "车号" << 1 << "×";
    // 流水号 is the caption of lsh, the key field of the open list, and is not hidden by a click.
    QTest::newRow("serial number of the record") << "DICT_CZJL"
                                                 << "lsh"
                                                 << "流水号" << 1 << "√";
    // 扣杂 captions 备用字段9 in the small DICT_CZJL set up below, so the protection follows the
    // caption, not the column name.
    QTest::newRow("renamed protected field") << "DICT_CZJL"
                                             << "lsh"
                                             << "扣杂" << 1 << "√";
    // 磅单号 is protected in tb too, though it is not DICT_CZJL's own table.
    QTest::newRow("protected name in any table") << "tb"
                                                 << "f1"
                                                 << "磅单号" << 1 << "√";
    // Here the key field itself is named 序号, and its caption stays shown.
    QTest::newRow("caption of the key field") << "tb"
                                              << "序号"
                                              << "序号" << 1 << "√";
  }

  void doubleClickFlipsShownFlag() {
    QFETCH(QString, table);
    QFETCH(QString, keyField);
    QFETCH(QString, caption);
    QFETCH(int, clicks);
    QFETCH(QString, bz);
    AddFields({1});
    AddField("tb", "f2", "隐藏", 2, false);
    AddField("tb", "f3", "磅单号", 3);
    AddField("tb", "序号", "序号", 4);
    // A small weighing-record dictionary in place of the default one; its ninth spare field
    // is captioned 扣杂.
    fx.Exec("delete from dict_sz where bm='DICT_CZJL'");
    AddField("DICT_CZJL", "lsh", "流水号", 1);
    AddField("DICT_CZJL", "ch", "车号", 2);
    AddField("DICT_CZJL", "备用字段9", "扣杂", 3);
    Open(table, keyField);
    // Locate moves the cursor, and DoubleClickCurrentRow clicks whichever grid row that cursor is
    // on.
    QVERIFY(form->ADOQuery1->Locate("jdzwmc", {caption}));
    for (int i = 0; i < clicks; ++i) DoubleClickCurrentRow(form->ui->DBGrid1);
    // Checked in the table and in the form's dataset, so a flip that was stored but not shown (or
    // the reverse) fails.
    QCOMPARE(fx.Scalar("select bz from dict_sz where bm=" + QuotedStr(table) +
                       " and jdzwmc=" + QuotedStr(caption)),
             bz);
    QCOMPARE(form->ADOQuery1->FieldByName("bz").AsString(), bz);
    QCOMPARE(form->ADOQuery1->FieldByName("jdzwmc").AsString(), caption);
    // The protected names are the captions of the record's columns.
    QCOMPARE(form->ProtectedCaptions().mid(3, 3), (QStringList{"磅单号", "流水号", "扣杂"}));
    // Neither a flip nor a refused flip raises a message box.
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  // Each row gives the starting positions, the 1-based field to move, the direction and the
  // positions after. For "3 up" on {1, 2, 3}, f3 and f2 change places, giving {1, 3, 2}.
  void moveField_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("field");  // 1-based
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("first up") << QList<int>{1, 2, 3} << 1 << true << QList<int>{1, 2, 3};
    QTest::newRow("last down") << QList<int>{1, 2, 3} << 3 << false << QList<int>{1, 2, 3};
    QTest::newRow("3 up") << QList<int>{1, 2, 3} << 3 << true << QList<int>{1, 3, 2};
    QTest::newRow("1 down") << QList<int>{1, 2, 3} << 1 << false << QList<int>{2, 1, 3};
    // f3 at 5 moving up has no field at 4, so it takes 4 and f2 keeps 2: a gap is closed by one
    // step, not by a swap.
    QTest::newRow("gap above") << QList<int>{1, 2, 5} << 3 << true << QList<int>{1, 2, 4};
    // Swapping indexes 8 and 9 puts f9 at 10 and f10 at 9. Positions 9 and 10 order the other way
    // when compared as text, so this checks that neighbours are found by number.
    QList<int> tenthUp = Range(12);
    std::swap(tenthUp[8], tenthUp[9]);
    QTest::newRow("tenth of twelve up") << Range(12) << 10 << true << tenthUp;
    QTest::newRow("twelfth of twelve down") << Range(12) << 12 << false << Range(12);
    // Moving f9 down swaps the same pair, so it ends exactly like moving f10 up.
    QTest::newRow("ninth of twelve down") << Range(12) << 9 << false << tenthUp;
  }

  void moveField() {
    QFETCH(QList<int>, before);
    QFETCH(int, field);
    QFETCH(bool, up);
    QFETCH(QList<int>, after);
    AddFields(before);
    Open("tb", "f1");
    const QString code = QStringLiteral("f%1").arg(field);
    QVERIFY(form->ADOQuery1->Locate("jdywmc", {code}));
    // BitBtn1 moves up and BitBtn2 moves down.
    QTest::mouseClick(up ? form->ui->BitBtn1 : form->ui->BitBtn2, Qt::LeftButton);
    QCOMPARE(Positions(before.size()), after);
    // The cursor is on the moved field, in the list and in the grid.
    QCOMPARE(form->ADOQuery1->FieldByName("jdywmc").AsString(), code);
    // after[field - 1] is the moved field's new position, since after is in field order.
    QCOMPARE(form->ADOQuery1->FieldByName("xh").AsInteger(), after[field - 1]);
    QCOMPARE(form->ui->DBGrid1->currentIndex().row(), form->ADOQuery1->CurrentRow());
    // The list runs in position order.
    QList<int> listed;
    // The walk leaves the cursor at Eof, so every check on the cursor has to come before it.
    for (form->ADOQuery1->First(); !form->ADOQuery1->Eof(); form->ADOQuery1->Next())
      listed << form->ADOQuery1->FieldByName("xh").AsInteger();
    QVERIFY(std::is_sorted(listed.begin(), listed.end()));
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  // A field numbered at either end of the 64-bit range has no neighbour number to change
  // places with: it stays where it is (instead of wrapping round to the other end).
  void moveAtTheEndOfTheRange_data() {
    // Positions are text here because both ends of the 64-bit range are written out in full.
    QTest::addColumn<QString>("xh");
    QTest::addColumn<bool>("up");
    QTest::newRow("largest down") << "9223372036854775807" << false;
    QTest::newRow("smallest up") << "-9223372036854775808" << true;
  }

  void moveAtTheEndOfTheRange() {
    QFETCH(QString, xh);
    QFETCH(bool, up);
    AddFields({1});
    // Adds the two extreme rows with column, caption and position all equal to the number, so with
    // f1 the table holds three rows.
    for (const QString& n : {QStringLiteral("9223372036854775807"), QStringLiteral("-9223372036854775808")})
      fx.Exec(QStringLiteral("insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values "
                             "('tb', %1, %1, %1, '√', '', '', '')")
                  .arg(QuotedStr(n)));
    Open("tb", "f1");
    QVERIFY(form->ADOQuery1->Locate("xh", {xh}));
    QTest::mouseClick(up ? form->ui->BitBtn1 : form->ui->BitBtn2, Qt::LeftButton);
    // The moved row keeps its number, and the count of 3 shows no row was added or lost.
    QCOMPARE(fx.Scalar(QStringLiteral("select xh from dict_sz where bm='tb' and jdywmc=") + QuotedStr(xh)), xh);
    QCOMPARE(fx.Scalar("select count(*) from dict_sz where bm='tb'").toInt(), 3);
    QCOMPARE(form->ADOQuery1->FieldByName("xh").AsString(), xh);
    QVERIFY(fx.Boxes().Records().isEmpty());
  }

  // A move that fails half-way is undone: no row keeps a letter mark.
  void failedMoveIsRolledBack() {
    // The trigger refuses only an update that sets xh to '2' on a row whose old xh is '3u', a
    // marked value the test expects while f3 moves up, so the move fails after it has begun
    // writing.
    AddFields({1, 2, 3});
    // The server needs a plpgsql function behind its trigger; the file engine takes the condition
    // and raise(abort) in the trigger itself.
    if (TestFixture::IsPostgres()) {
      fx.Exec(
          "create function refuse_move() returns trigger language plpgsql as $$ begin "
          "if new.xh = '2' and old.xh = '3u' then raise exception 'refused'; end if; return new; end $$");
      fx.Exec("create trigger refuse_move before update on dict_sz for each row execute function refuse_move()");
    } else {
      fx.Exec(
          "create trigger refuse_move before update on dict_sz when new.xh = '2' and old.xh = '3u' "
          "begin select raise(abort, 'refused'); end");
    }
    Open("tb", "f1");
    QVERIFY(form->ADOQuery1->Locate("jdywmc", {"f3"}));
    QTest::mouseClick(form->ui->BitBtn1, Qt::LeftButton);
    // All three positions are back as they were, and no xh ending in u or d is left.
    QCOMPARE(Positions(3), (QList<int>{1, 2, 3}));
    QCOMPARE(fx.Scalar("select count(*) from dict_sz where xh like '%u' or xh like '%d'").toInt(), 0);
    QCOMPARE(fx.Boxes().Records().size(), 1);
    // The trigger's own (English) words go to the error log; the box gives the Chinese cause.
    QCOMPARE(fx.Boxes().Records().first().text, DbError::FromEngine("refused", DbFailure::Other).Cause());
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains("refused"));
    QCOMPARE(form->ADOQuery1->FieldByName("jdywmc").AsString(), QStringLiteral("f3"));
    // No transaction is left open after the rollback.
    QVERIFY(!DM->mainConnect->InTransaction());
  }

  // A grid bound to DM->qryOpenDs stands for the list the chooser serves. f2 is hidden by a double
  // click and f3 is moved up before BitBtn3 applies the choice.
  void applyReopenslistQuery() {
    fx.Exec("create table tb (f1 text, f2 text, f3 text)");
    fx.Exec("insert into tb (f1, f2, f3) values ('1', '2', '3')");
    AddFields({1, 2, 3});
    TDBGrid grid;
    grid.SetDataSet(DM->qryOpenDs);
    DM->qryOpenDs->SetSQL("select * from tb");
    DM->qryOpenDs->Open();
    Open("tb", "f1");
    QVERIFY(form->ADOQuery1->Locate("jdywmc", {"f2"}));
    DoubleClickCurrentRow(form->ui->DBGrid1);
    QVERIFY(form->ADOQuery1->Locate("jdywmc", {"f3"}));
    QTest::mouseClick(form->ui->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(form->ui->BitBtn3, Qt::LeftButton);
    // Only the shown fields are kept, in their new order: f1, then f3.
    QCOMPARE(listQuery.codes, (QStringList{"f1", "f3"}));
    // Apply sets the where to 1=2, so the list reopens active but with no rows, and the grid's
    // headings come from the chosen captions.
    QCOMPARE(listQuery.where, QStringLiteral("  where 1=2"));
    QVERIFY(DM->qryOpenDs->Active());
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    QCOMPARE(ShownHeadings(grid), (QStringList{"字段1", "字段3"}));
    // Applying leaves the chooser open; BitBtn4 is what closes it.
    QVERIFY(form->isVisible());
    QTest::mouseClick(form->ui->BitBtn4, Qt::LeftButton);
    QVERIFY(!form->isVisible());
  }
};

QTEST_MAIN(TstBrush)
#include "tst_brush.moc"
