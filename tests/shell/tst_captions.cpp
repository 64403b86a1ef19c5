// The caption dictionary and the list statements built from it, on both engines:
// the statement texts, where-clauses that open without rows, a table without shown
// columns, the list order past the ninth column, caption lookup, renaming a caption
// under a grid, and the default captions of every table.
#include <QtTest>
#include <algorithm>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/DBGrid.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// Reads every model column in logical order with no check for hidden columns, so it lists the
// headings exactly as the select's aliases name them.
QStringList Headings(const TDBGrid& grid) {
  QStringList headings;
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    headings << grid.model()->headerData(c, Qt::Horizontal).toString();
  return headings;
}

}  // namespace

// Works through the list helpers directly, each time building a select into DM->qryOpenDs from
// listQuery and checking its text, whether it opened, and the headings.
class TstCaptions : public QObject {
  Q_OBJECT
  TestFixture fx;
  ListQuery listQuery;  // the list the test opens

  // dict_sz rows of the test table tc: (column, caption, xh, shown).
  void AddCaption(const QString& column, const QString& caption, int xh, bool shown = true) {
    // The rows are always for bm 'tc', the table these tests create or leave absent; xh goes in as
    // quoted text, like '12'.
    fx.Exec(
        QStringLiteral(
            "insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz, zwm, tzm, lb) values ('tc', %1, %2, %3, %4, "
            "'', '', '')")
            .arg(QuotedStr(column), QuotedStr(caption), QuotedStr(QString::number(xh)),
                 QuotedStr(shown ? QStringLiteral("√") : QStringLiteral("×"))));
  }

 private slots:
  void initTestCase() {
    // The two tests named here only read rows and change none.
    fx.ReadOnlyFunctions({"whereOneEqualsTwoOpensWithoutRows", "everyTableOpensUnderItsCaptions"});
  }
  void init() {
    // A fresh ListQuery stops codes, captions or a where left by one test from reaching the next.
    listQuery = ListQuery();
    if (!fx.Init()) return;
    ResetGlobals();
  }
  void cleanup() { fx.Cleanup(); }

  void selectTexts_data();
  void selectTexts();
  void whereOneEqualsTwoOpensWithoutRows();
  void noShownColumnLeavesListClosed();
  void listOrderPastNinthColumn();
  void lookupCaptions();
  void invalidRowsLeftOut_data();
  void invalidRowsLeftOut();
  void renamedCaptionRenamesHeadings();
  void everyTableOpensUnderItsCaptions();
};

// Each row gives whether BuildCaptionSelectWhere is used, plus where, orderExtra, orderDir and the
// expected statement. With an empty where the select keeps two spaces before order by.
void TstCaptions::selectTexts_data() {
  QTest::addColumn<bool>("withWhere");
  QTest::addColumn<QString>("where");
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QString>("dir");
  QTest::addColumn<QString>("sql");
  QTest::newRow("where, plain") << true << ""
                                << ""
                                << ""
                                << "select bm as 编码,ghdw as 供货单位 from Dict_DWName  order by bm";
  // With the where form, the where is added and orderExtra ignored, but the direction still
  // follows bm.
  QTest::newRow("where ignores the extra order")
      << true << " where bm='1'"
      << ",ghdw"
      << "  DESC"
      << "select bm as 编码,ghdw as 供货单位 from Dict_DWName  where "
         "bm='1' order by bm  DESC";
  // Without the where form, the given where is dropped and orderExtra follows the key, giving
  // order by bm,ghdw  DESC.
  QTest::newRow("extra order and direction")
      << false << " where bm='1'"
      << ",ghdw"
      << "  DESC"
      << "select bm as 编码,ghdw as 供货单位 from Dict_DWName order by "
         "bm,ghdw  DESC";
}

void TstCaptions::selectTexts() {
  QFETCH(bool, withWhere);
  QFETCH(QString, where);
  QFETCH(QString, extra);
  QFETCH(QString, dir);
  QFETCH(QString, sql);
  listQuery.codes = {"bm", "ghdw"};
  listQuery.captions = {"编码", "供货单位"};
  listQuery.table = "Dict_DWName";
  listQuery.keyField = "bm";
  listQuery.where = where;
  listQuery.orderExtra = extra;
  listQuery.orderDir = dir;
  fx.Exec("insert into Dict_DWName (bm, ghdw) values ('1', '华北钢厂')");
  if (withWhere)
    BuildCaptionSelectWhere(&listQuery, DM->qryOpenDs);
  else
    BuildCaptionSelect(&listQuery, DM->qryOpenDs);
  QCOMPARE(listQuery.selectSql, sql);
  // Both builders also open the dataset, and the column reads back under its caption alias 供货单位.
  QVERIFY(DM->qryOpenDs->Active());
  QCOMPARE(DM->qryOpenDs->FieldByName("供货单位").AsString(), QStringLiteral("华北钢厂"));
}

// Dict_BanCi holds rows, so a count of zero comes from the 1=2 where alone; the field names are
// the captions 编码 and 班次.
void TstCaptions::whereOneEqualsTwoOpensWithoutRows() {
  QVERIFY(fx.Scalar("select count(*) from Dict_BanCi").toInt() > 0);
  listQuery.table = "Dict_BanCi";
  listQuery.keyField = "cID";
  listQuery.where = "  where 1=2";
  LoadVisibleFields(listQuery.table, &listQuery);
  BuildCaptionSelectWhere(&listQuery, DM->qryOpenDs);
  QVERIFY(DM->qryOpenDs->Active());
  QCOMPARE(DM->qryOpenDs->FieldNames(), (QStringList{"编码", "班次"}));
  QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
}

// With every column hidden, LoadVisibleFields still reports success but leaves no codes.
void TstCaptions::noShownColumnLeavesListClosed() {
  fx.Exec("update dict_sz set bz='×' where bm='Dict_BanCi'");
  listQuery.table = "Dict_BanCi";
  listQuery.keyField = "cID";
  QVERIFY(LoadVisibleFields(listQuery.table, &listQuery));
  QVERIFY(listQuery.codes.isEmpty());
  for (bool withWhere : {true, false}) {
    // Opened first each time, so the closed state checked below shows that the failed select
    // closed a dataset that had been active.
    DM->qryOpenDs->SetSQL("select * from Dict_BanCi");
    DM->qryOpenDs->Open();
    if (withWhere)
      BuildCaptionSelectWhere(&listQuery, DM->qryOpenDs);
    else
      BuildCaptionSelect(&listQuery, DM->qryOpenDs);
    // The empty column list leaves two spaces after select, and the statement does not open; no
    // box is shown for it.
    QVERIFY(listQuery.selectSql.startsWith("select  from Dict_BanCi"));
    QVERIFY(!DM->qryOpenDs->Active());
  }
  QVERIFY(fx.Boxes().Records().isEmpty());
}

// Positions past 9 must follow 9 and hidden ones drop out: c10 and c12 come last, and c3 and c11
// are missing.
void TstCaptions::listOrderPastNinthColumn() {
  // Inserted out of order; 3 and 11 hidden.
  for (int xh : {12, 2, 10, 1, 11, 9, 3, 4, 5, 6, 7, 8})
    AddCaption(QStringLiteral("c%1").arg(xh), QStringLiteral("字段%1").arg(xh), xh, xh != 3 && xh != 11);
  QVERIFY(LoadVisibleFields("tc", &listQuery));
  QCOMPARE(listQuery.codes, (QStringList{"c1", "c2", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c12"}));
  QCOMPARE(listQuery.captions.size(), listQuery.codes.size());
  QCOMPARE(listQuery.captions.last(), QStringLiteral("字段12"));
}

// Each field name that has a dict_sz row under tc is replaced by its caption, hidden or not; one
// with no row keeps its name.
void TstCaptions::lookupCaptions() {
  AddCaption("code", "编码", 1);
  AddCaption("name", "名称", 2, false);  // hidden columns have captions too
  LookupRequest r;
  r.table = "tc";
  r.codeField = "code";
  r.nameField = "name";
  r.mnemonicField = "zjf";  // no row: keeps its name
  LookupCaptions(&r);
  QCOMPARE((QStringList{r.codeField, r.nameField, r.mnemonicField}),
           (QStringList{"编码", "名称", "zjf"}));
}

// A caption or column name that could not stand unquoted in a select is left out of every
// list and written to the error log once; the other columns list as before.
void TstCaptions::invalidRowsLeftOut_data() {
  // Each row pairs a column name with a caption, one of the two unfit to stand unquoted in a
  // select.
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("caption");
  QTest::newRow("statement in the caption") << "name"
                                            << "x from t; drop table y --";
  QTest::newRow("quote in the caption") << "name"
                                        << "名'称";
  QTest::newRow("keyword caption") << "name"
                                   << "select";
  QTest::newRow("caption starting with a digit") << "name"
                                                 << "1名称";
  QTest::newRow("statement in the column name") << "name from tc; delete from dict_sz --"
                                                << "名称";
  QTest::newRow("quote in the column name") << "na'me"
                                            << "名称";
}

void TstCaptions::invalidRowsLeftOut() {
  QFETCH(QString, column);
  QFETCH(QString, caption);
  fx.Exec("create table tc (code text, name text)");
  fx.Exec("insert into tc (code, name) values ('01', '钢材')");
  AddCaption("code", "编码", 1);
  AddCaption(column, caption, 2);
  listQuery.table = "tc";
  listQuery.keyField = "code";
  // Loaded and built twice, so the log check below shows that a bad row is written once however
  // often it is read.
  for (int run = 0; run < 2; ++run) {
    QVERIFY(LoadVisibleFields(listQuery.table, &listQuery));
    QCOMPARE(listQuery.codes, QStringList{"code"});
    QCOMPARE(listQuery.captions, QStringList{"编码"});
    BuildCaptionSelect(&listQuery, DM->qryOpenDs);
    // Only the good column remains, and the select opens as if the bad row did not exist.
    QCOMPARE(listQuery.selectSql, QStringLiteral("select code as 编码 from tc order by code"));
    QVERIFY(DM->qryOpenDs->Active());
  }
  // The lookup of captions keeps the column's name rather than take the bad caption.
  LookupRequest r;
  r.table = "tc";
  r.codeField = "code";
  r.nameField = column;
  r.mnemonicField = "zjf";
  LookupCaptions(&r);
  QCOMPARE(r.codeField, QStringLiteral("编码"));
  QCOMPARE(r.nameField, column);

  const QString log = ReadGbkFile(fx.Path("ErrorLog.txt"));
  // The log names the skipped row by table, column and caption.
  const QString row = QStringLiteral("bm=tc jdywmc=%1 jdzwmc=%2").arg(column, caption);
  QCOMPARE(log.count(QStringLiteral("[出错时间]")), 1);  // once, however often it is read
  QVERIFY2(log.contains(QStringLiteral("[出错函数]\r\nmdPublic=>LoadVisibleFields\r\n[错误分析]\r\n"
                                       "字段名称设置不能用于SQL语句，已略过：") +
                        row + QStringLiteral("\r\n")),
           qPrintable(log));
  // Both dictionary rows are still there: the bad row is skipped, not deleted.
  QCOMPARE(fx.Scalar("select count(*) from dict_sz where bm='tc'"), QStringLiteral("2"));
  QVERIFY(fx.Boxes().Records().isEmpty());
}

// The grid reads DM->dsOpen, so its headings come from the aliases of whatever select was last
// built into DM->qryOpenDs.
void TstCaptions::renamedCaptionRenamesHeadings() {
  fx.Exec("create table tc (code text, name text)");
  fx.Exec("insert into tc (code, name) values ('01', '钢材')");
  AddCaption("code", "编码", 1);
  AddCaption("name", "名称", 2);
  TDBGrid grid;
  grid.SetDataSource(DM->dsOpen);
  listQuery.table = "tc";
  listQuery.keyField = "code";
  LoadVisibleFields(listQuery.table, &listQuery);
  BuildCaptionSelect(&listQuery, DM->qryOpenDs);
  QCOMPARE(Headings(grid), (QStringList{"编码", "名称"}));

  // After the rename, loading and building again gives the grid the new heading, the value reads
  // under the new alias, and the grid is back on row 0.
  fx.Exec("update dict_sz set jdzwmc='品名' where bm='tc' and jdywmc='name'");
  LoadVisibleFields(listQuery.table, &listQuery);
  BuildCaptionSelect(&listQuery, DM->qryOpenDs);
  QCOMPARE(Headings(grid), (QStringList{"编码", "品名"}));
  QCOMPARE(DM->qryOpenDs->FieldByName("品名").AsString(), QStringLiteral("钢材"));
  QCOMPARE(grid.currentIndex().row(), 0);
}

// Each table of the dictionary: one row per column of the table, positions 1..n,
// distinct captions, and a caption select of all its columns opens on this engine.
void TstCaptions::everyTableOpensUnderItsCaptions() {
  Query tables(DM->mainConnect);
  tables.SetSQL("select distinct bm from dict_sz order by bm");
  tables.Open();
  // At least 14 tables must have dictionary rows, so an empty or partly seeded dictionary fails
  // here.
  QVERIFY(tables.RecordCount() >= 14);
  Query rows(DM->mainConnect);
  for (; !tables.Eof(); tables.Next()) {
    const QString table = tables.Fields(0).AsString();
    rows.SetSQL("select jdywmc, jdzwmc, xh from dict_sz where bm=" + QuotedStr(table));
    rows.Open();
    struct Row {
      int xh;
      QString code, caption;
    };
    std::vector<Row> all;
    for (; !rows.Eof(); rows.Next())
      all.push_back({rows.Fields(2).AsInteger(), rows.Fields(0).AsString(), rows.Fields(1).AsString()});
    // Sorted by position, so index i must hold position i + 1 and the codes and captions are
    // gathered in list order.
    std::sort(all.begin(), all.end(), [](const Row& a, const Row& b) { return a.xh < b.xh; });
    QStringList codes, captions;
    for (size_t i = 0; i < all.size(); ++i) {
      QVERIFY2(all[i].xh == static_cast<int>(i) + 1, qPrintable(table + ": positions do not run 1, 2, 3..."));
      // Rows that fail the check would be left out of every list.
      QVERIFY2(IsValidCaption(all[i].code) && IsValidCaption(all[i].caption),
               qPrintable(table + ": " + all[i].code + " / " + all[i].caption));
      // Codes and the table's columns are lower-cased and sorted before comparing, so case and
      // order do not matter, only the same set of names.
      codes << all[i].code.toLower();
      captions << all[i].caption;
    }
    QStringList columns = DM->mainConnect->GetTableInfo(table).columns;
    for (QString& c : columns) c = c.toLower();
    QStringList sortedCodes = codes;
    sortedCodes.sort();
    columns.sort();
    QVERIFY2(sortedCodes == columns,
             qPrintable(table + ": captions do not cover exactly the table's columns"));
    // removeDuplicates returns how many it removed, so zero means every caption is distinct.
    QVERIFY2(captions.removeDuplicates() == 0, qPrintable(table + ": a caption appears twice"));

    listQuery.codes = codes;
    listQuery.captions = captions;
    listQuery.table = table;
    // The first column in position order serves as the key, and the 1=2 where lets the select open
    // without reading rows.
    listQuery.keyField = codes.first();
    listQuery.where = "  where 1=2";
    BuildCaptionSelectWhere(&listQuery, DM->qryOpenDs);
    QVERIFY2(DM->qryOpenDs->Active(), qPrintable(listQuery.selectSql));
    // The captions stand unquoted as aliases, so the server folds their ASCII capitals
    // ("Email" of the party dictionaries); the file engine keeps them.
    if (TestFixture::IsPostgres())
      for (QString& caption : captions)
        for (QChar& ch : caption)
          if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ch = ch.toLower();
    QCOMPARE(DM->qryOpenDs->FieldNames(), captions);
  }
  QVERIFY(fx.Boxes().Records().isEmpty());
}

// QTEST_MAIN creates the application object the grids and datasets need, then runs every slot.
QTEST_MAIN(TstCaptions)
#include "tst_captions.moc"
