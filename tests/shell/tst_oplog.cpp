// The operation log: the rows AddOperateLog writes, its failure without a
// station number, and the viewer's date range and operator filter.
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "platform/db/Query.h"
#include "shell/UnitDM.h"
#include "shell/UnitRptLog.h"
#include "shell/UnitWorkFlow.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// A control of a form by its name.
template <typename T>
T* Child(QObject* form, const char* name) {
  // Finds the child by its objectName. qFatal ends the whole run when the control is missing, so a
  // renamed control fails at once instead of through a null pointer.
  T* w = form->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no control %s", name);
  return w;
}

// The captions that GridRows looks for, in the order in which it joins the cells of each row.
const QStringList kCaptions{QStringLiteral("操作员"), QStringLiteral("登录时间"), QStringLiteral("说明"),
                            QStringLiteral("磅单号")};

// The grid's rows as "operator|time|type|ticket", read through the captions.
QStringList GridRows(const QTableView* grid) {
  // Maps each caption to the last column whose header equals it. A missing caption keeps -1, and
  // every cell in its place reads "?", so a lost or renamed column shows up in the compared text.
  const QAbstractItemModel* m = grid->model();
  QList<int> columns;
  for (const QString& caption : kCaptions) {
    int found = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == caption) found = c;
    columns << found;
  }
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c : columns) cells << (c < 0 ? QStringLiteral("?") : m->index(r, c).data().toString());
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace

class TstOpLog : public QObject {
  Q_OBJECT

 private slots:
  // The two viewer tests only read the database, and searchCondition needs no database at all.
  void initTestCase() {
    fx.ReadOnlyFunctions({"viewerTakesDesktopPictures", "closeHides"});
    fx.FunctionsWithoutDatabase({"searchCondition"});
  }
  // Returns early when the fixture could not start. Station "1" and operator "0000" are the values
  // that AddOperateLog writes into SoftNo and OpNo.
  void init() {
    if (!fx.Init()) return;
    ThisStation.ThisSoftNo = QStringLiteral("1");
    CurOp.CurOpNo = QStringLiteral("0000");
  }
  void cleanup() { fx.Cleanup(); }

  void addOperateLogRow_data();
  void addOperateLogRow();
  void addOperateLogFailsWithoutStation();

  void searchCondition();
  void viewerStartsOnThisMonth();
  void search_data();
  void search();
  void timeFitsItsColumn();
  void viewerTakesDesktopPictures();
  void closeHides();

 private:
  void SeedLogRows();
  TestFixture fx;
};

// The expected TypeNo is the leading part of the remark that fits four bytes, counting a Latin
// character as one and a Chinese one as two, without splitting a character. "a登陆" gives "a登",
// three bytes, because adding 陆 would make five.
void TstOpLog::addOperateLogRow_data() {
  QTest::addColumn<QString>("remark");
  QTest::addColumn<QString>("ticket");
  QTest::addColumn<QString>("typeNo");

  QTest::newRow("login") << "登陆IP：1.2.3.4"
                         << ""
                         << "登陆";
  QTest::newRow("empty remark") << ""
                                << ""
                                << "";
  QTest::newRow("latin then chinese keeps whole characters") << "a登陆"
                                                             << ""
                                                             << "a登";
  QTest::newRow("deletion with ticket") << "删除："
                                        << "B20240501001"
                                        << "删除";
  // Quotes in the remark and the ticket must reach the database as typed.
  QTest::newRow("quote in remark") << "O'Brien改"
                                   << "x'y"
                                   << "O'Br";
}

void TstOpLog::addOperateLogRow() {
  QFETCH(QString, remark);
  QFETCH(QString, ticket);
  QFETCH(QString, typeNo);

  // AddOperateLog returns true when the row was written. Its first argument is passed exactly as
  // given.
  QVERIFY(AddOperateLog(QStringLiteral("0401"), remark, ticket));

  Query q(DM->mainConnect);
  q.SetSQL(QStringLiteral("select * from OperateLog"));
  q.Open();
  QCOMPARE(q.RecordCount(), 1);
  QCOMPARE(q.FieldByName(QStringLiteral("OpNo")).AsString(), QStringLiteral("0000"));
  QCOMPARE(q.FieldByName(QStringLiteral("TypeNo")).AsString(), typeNo);
  QCOMPARE(q.FieldByName(QStringLiteral("DealTime")).AsString(), QStringLiteral("2026-12-13 08:00:00"));
  QCOMPARE(q.FieldByName(QStringLiteral("Remark")).AsString(), remark);
  QCOMPARE(q.FieldByName(QStringLiteral("SoftNo")).AsString(), QStringLiteral("1"));
  QCOMPARE(q.FieldByName(QStringLiteral("AccountNo")).AsString(), ticket);
  // A successful write creates no error log.
  QVERIFY(!QFile::exists(fx.Path(QStringLiteral("ErrorLog.txt"))));
}

// Without a station number the insert fails. AddOperateLog returns false, writes no row and one
// error entry naming ExecSQLStr and the insert statement, and shows no message box.
void TstOpLog::addOperateLogFailsWithoutStation() {
  ThisStation.ThisSoftNo.clear();
  QVERIFY(!AddOperateLog(QStringLiteral("0401"), QStringLiteral("登陆IP：1.2.3.4"), QString()));
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")), QStringLiteral("0"));
  const QString log = ReadGbkFile(fx.Path(QStringLiteral("ErrorLog.txt")));
  QCOMPARE(log.count(QStringLiteral("[出错时间]")), 1);
  QVERIFY2(log.contains(QStringLiteral("[出错函数]\r\nmdPublic=>ExecSQLStr\r\n")), qPrintable(log));
  QVERIFY2(
      log.contains(QStringLiteral("insert into OperateLog(OpNo,TypeNo,DealTime,Remark,SoftNo,AccountNo)")),
      qPrintable(log));
  QVERIFY(fx.Boxes().Records().isEmpty());
}

// The upper bound is the day after the chosen end, compared with <=. The operator condition is
// added only when an operator is given, with its quote doubled.
void TstOpLog::searchCondition() {
  const QDate start(2024, 5, 1), end(2024, 5, 31);
  QCOMPARE(TrptLog::SearchCondition(start, end),
           QStringLiteral(" where DealTime >='2024-05-01' And   DealTime <='2024-06-01'"));
  QCOMPARE(TrptLog::SearchCondition(start, end, QStringLiteral("O'x")),
           QStringLiteral(" where DealTime >='2024-05-01' And   DealTime <='2024-06-01' and OpNo = 'O''x'"));
  // The end of a year rolls over into the next one.
  QCOMPARE(TrptLog::SearchCondition(QDate(2024, 12, 1), QDate(2024, 12, 31)),
           QStringLiteral(" where DealTime >='2024-12-01' And   DealTime <='2025-01-01'"));
}

// Operators are inserted out of order, so the lists below show that they are sorted by number.
void TstOpLog::viewerStartsOnThisMonth() {
  fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName) values ('0002', '李四')"));
  fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName) values ('0001', '张三')"));
  TrptLog log;
  QCOMPARE(log.windowTitle(), QStringLiteral("操作日志查询"));
  QCOMPARE(log.size(), QSize(703, 439));
  QVERIFY(!log.isModal());
  auto* start = Child<QDateEdit>(&log, "dtpStart");
  auto* end = Child<QDateEdit>(&log, "dtpEnd");
  QCOMPARE(start->displayFormat(), QStringLiteral("yyyy-MM-dd"));
  QCOMPARE(end->displayFormat(), QStringLiteral("yyyy-MM-dd"));
  // The start date is the first day of the fixture's current month, and the end date is that
  // current day.
  QCOMPARE(start->date(), QDate(2026, 12, 1));
  QCOMPARE(end->date(), QDate(2026, 12, 13));

  auto* names = Child<QComboBox>(&log, "cmbOperator");
  auto* numbers = Child<QComboBox>(&log, "cmb1");
  auto items = [](const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  QCOMPARE(items(names),
           (QStringList{QStringLiteral("系统管理员"), QStringLiteral("张三"), QStringLiteral("李四")}));
  QCOMPARE(items(numbers),
           (QStringList{QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0002")}));
  // No operator is chosen at first, so ChosenOperator reports -1.
  QCOMPARE(names->currentIndex(), -1);
  QCOMPARE(names->currentText(), QString());
  QCOMPARE(log.ChosenOperator(), -1);

  // Before a search the grid shows its captions and no rows.
  const QAbstractItemModel* m = Child<QTableView>(&log, "DBGrid1")->model();
  QCOMPARE(m->rowCount(), 0);
  QCOMPARE(m->columnCount(), 4);
  QVERIFY(fx.Boxes().Records().isEmpty());
}

// The rows include one just before the range and one at midnight after it. Neither may appear in a
// May search.
void TstOpLog::SeedLogRows() {
  fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName) values ('0001', '张三')"));
  fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName) values ('0002', '李四')"));
  // Inserted out of time order: the viewer sorts them.
  const char* rows[] = {
      "('0000', '', '2024-05-31 23:59:59', '', 1, '')",
      "('0001', '删除', '2024-05-15 12:00:00', '删除：', 1, 'B001')",
      "('0001', '', '2024-06-01 00:00:00', '', 1, '')",
      "('0000', '登陆', '2024-05-01 00:00:00', '登陆IP：1.2.3.4', 1, '')",
      "('0000', '登陆', '2024-04-30 23:59:59', '登陆IP：1.2.3.4', 1, '')",
      // Two at one time: listed by operator, whatever order they were written in.
      "('0001', '登陆', '2024-05-20 10:00:00', '', 1, '')",
      "('0000', '删除', '2024-05-20 10:00:00', '', 1, 'B002')",
  };
  for (const char* r : rows)
    fx.Exec(
        QStringLiteral("insert into OperateLog (OpNo, TypeNo, DealTime, Remark, SoftNo, AccountNo) values ") +
        QString::fromUtf8(r));
}

void TstOpLog::search_data() {
  // "#n" chooses the n-th list item. Any other value is typed into the combo box's edit field.
  QTest::addColumn<QString>("choice");  // "#n": the n-th list item; else typed text
  QTest::addColumn<QStringList>("expected");

  const QString may1 = QStringLiteral("0000|2024-05-01 00:00:00|登陆|");
  const QString may15 = QStringLiteral("0001|2024-05-15 12:00:00|删除|B001");
  const QString may31 = QStringLiteral("0000|2024-05-31 23:59:59||");
  const QString may20a = QStringLiteral("0000|2024-05-20 10:00:00|删除|B002");
  const QString may20b = QStringLiteral("0001|2024-05-20 10:00:00|登陆|");
  // With no operator chosen, the five rows inside the range are sorted by time, and the two rows
  // written at the same time are sorted by operator.
  QTest::newRow("no operator: all of May by time") << "" << QStringList{may1, may15, may20a, may20b, may31};
  QTest::newRow("chosen from the list") << "#1" << QStringList{may15, may20b};
  QTest::newRow("name typed exactly") << "系统管理员" << QStringList{may1, may20a, may31};
  // A typed name that matches no operator does not filter at all.
  QTest::newRow("typed name of nobody does not filter") << "王五" << QStringList{may1, may15, may20a, may20b, may31};
  // The third listed operator has no log rows, so the grid stays empty.
  QTest::newRow("operator without rows") << "#2" << QStringList{};
}

void TstOpLog::search() {
  QFETCH(QString, choice);
  QFETCH(QStringList, expected);
  SeedLogRows();

  TrptLog log;
  Child<QDateEdit>(&log, "dtpStart")->setDate(QDate(2024, 5, 1));
  Child<QDateEdit>(&log, "dtpEnd")->setDate(QDate(2024, 5, 31));
  auto* names = Child<QComboBox>(&log, "cmbOperator");
  if (choice.startsWith(QLatin1Char('#')))
    names->setCurrentIndex(choice.mid(1).toInt());
  else
    names->setEditText(choice);
  QTest::mouseClick(Child<QPushButton>(&log, "btnSearch"), Qt::LeftButton);

  auto* grid = Child<QTableView>(&log, "DBGrid1");
  QCOMPARE(GridRows(grid), expected);
  // Only the four columns show; the first two are at least as wide as designed.
  QCOMPARE(grid->model()->columnCount(), 4);
  for (int c = 0; c < 4; ++c) QVERIFY(!grid->isColumnHidden(c));
  QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), kCaptions[0]);
  // The operator column keeps exactly its designed 100 pixels, and the time column may only grow.
  QCOMPARE(grid->columnWidth(0), 100);
  QVERIFY(grid->columnWidth(1) >= 150);
  QVERIFY(fx.Boxes().Records().isEmpty());
}

void TstOpLog::timeFitsItsColumn() {
  SeedLogRows();
  TrptLog log;
  // A station's desktop font: larger than the 9 points of the test platform, whose time
  // would just fit the designed width.
  QFont font = log.font();
  // A 12-point font makes the time text wider than the designed column, so it shows whether the
  // viewer widens that column.
  font.setPointSize(12);
  log.setFont(font);
  log.show();
  Child<QDateEdit>(&log, "dtpStart")->setDate(QDate(2024, 5, 1));
  Child<QDateEdit>(&log, "dtpEnd")->setDate(QDate(2024, 5, 31));
  auto* grid = Child<QTableView>(&log, "DBGrid1");
  // The second pass checks that the width is applied again when a later search reopens the rows.
  for (int pass = 0; pass < 2; ++pass) {  // and again after the next search reopens the rows
    QTest::mouseClick(Child<QPushButton>(&log, "btnSearch"), Qt::LeftButton);
    QCOMPARE(GridRows(grid).size(), 5);
    // The whole time shows: the cell's text is not cut ("2024-05-15 …").
    const QModelIndex time = grid->model()->index(1, 1);
    QCOMPARE(time.data().toString(), QStringLiteral("2024-05-15 12:00:00"));
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    // The column must be at least as wide as the delegate's size hint, otherwise the text would be
    // elided.
    QVERIFY2(grid->columnWidth(1) >= grid->itemDelegate()->sizeHint(option, time).width(),
             qPrintable(QString::number(grid->columnWidth(1))));
    QVERIFY(grid->columnWidth(1) > grid->fontMetrics().horizontalAdvance(time.data().toString()));
    // A short column keeps its designed width.
    QCOMPARE(grid->columnWidth(0), 100);
  }
}

void TstOpLog::viewerTakesDesktopPictures() {
  {
    // Without a desktop form, the viewer's title image stays empty.
    TrptLog withoutDesktop;
    QVERIFY(Child<QLabel>(&withoutDesktop, "TitleImg")->pixmap().isNull());
  }
  TFrmWorkFlow desktop;
  // Building TFrmWorkFlow sets the global FrmWorkFlow, from which a viewer built afterwards copies
  // its title and left pictures.
  QCOMPARE(FrmWorkFlow, &desktop);
  TrptLog log;
  QVERIFY(!Child<QLabel>(&log, "TitleImg")->pixmap().isNull());
  QCOMPARE(Child<QLabel>(&log, "TitleImg")->pixmap().toImage(), desktop.TitlePicture().toImage());
  QCOMPARE(Child<QLabel>(&log, "LeftImg")->pixmap().toImage(), desktop.LeftPicture().toImage());
}

void TstOpLog::closeHides() {
  TrptLog log;
  log.show();
  QVERIFY(log.isVisible());
  // Button3 hides the viewer. The object stays alive, and only its visibility is checked.
  QTest::mouseClick(Child<QPushButton>(&log, "Button3"), Qt::LeftButton);
  QVERIFY(!log.isVisible());
}

QTEST_MAIN(TstOpLog)
#include "tst_oplog.moc"
