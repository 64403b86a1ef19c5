// The find dialog of the list forms: its column lists follow the loaded captions, 查找 checks
// its two entries, and each match mode reopens the shared list query on the rows it names,
// including the two modes whose names read the other way round and texts with quotes.
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitfind.h"
#include "tests/support/TestFixture.h"
#include "ui_unitfind.h"

using namespace mdPublic;

namespace {
// The table that init creates and describes in dict_sz, and that FindStatement is handed to name
// in its from clause.
const QString kTable = QStringLiteral("FindSupplier");
}

class TstFind : public QObject {
  Q_OBJECT

 private slots:
  // Searching only reads: every row shares one database.
  void initTestCase() {
    // The list names all five test functions of this class.
    fx.ReadOnlyFunctions(
        {"listsFollowTheCaptions", "entriesAreRequired", "matchModes", "quoteIsDoubledInTheStatement",
         "containsMatchesTheHandCount"});
  }
  void init() {
    // Reset before Init, so that when Init fails and returns early the test holds an empty list
    // query rather than the previous test's.
    listQuery = ListQuery();
    if (!fx.Init()) return;
    fx.SetUp([this] {
      // The key and both text columns share one case-insensitive type, so equality and key
      // comparisons ignore ASCII case on either engine.
      const QString text =
          TestFixture::IsPostgres() ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
      // bm is the primary key, so every code is unique and ListedCodes can compare codes as a
      // sorted list.
      fx.Exec(QStringLiteral("create table FindSupplier (bm %1 primary key, ghdw %1, zjf %1)").arg(text));
      const char* rows[][3] = {{"001", "东方01", "df"},   {"010", "01西部", "xb"},  {"101", "南01方", "nf"},
                               {"200", "北方", "bf"},     {"300", "O''Neil", "on"}, {"400", "百分之5%", "bfz"},
                               {"600", "A_B", "ab"},      {"610", "AxB", "axb"},    {"700", "C:\\temp", "ct"},
                               {"710", "C:temp", "ct2"}, {"800", "Äpfel", "ap"},   {"801", "äpfel", "ap2"},
                               {"810", "ＢＯＸ", "bx"},    {"811", "ｂｏｘ", "bx2"},  {"820", "Éclair", "ec"},
                               {"821", "éclair", "ec2"}};
      // Each value is pasted into single quotes by arg, which only works because no value carries
      // an undoubled quote.
      for (const auto& r : rows)
        fx.Exec(QStringLiteral("insert into FindSupplier (bm, ghdw, zjf) values ('%1', '%2', '%3')")
                    .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])));
      // Shown columns: code, name; the mnemonic is hidden.
      fx.Exec(QStringLiteral(
          "insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz) values "
          "('FindSupplier', 'bm', '编码', '1', '√'), ('FindSupplier', 'ghdw', '供货单位', '2', '√'), "
          "('FindSupplier', 'zjf', '助记符', '3', '×')"));
    });
    // With zjf marked × in dict_sz, only bm and ghdw become visible fields, which is why the
    // dialog lists two captions.
    listQuery.table = kTable;
    listQuery.keyField = QStringLiteral("bm");
    LoadVisibleFields(kTable, &listQuery);
    // This leaves DM->qryOpenDs open on all 16 rows under the captions 编码 and 供货单位;
    // entriesAreRequired relies on that to see the list unchanged.
    BuildCaptionSelect(&listQuery, DM->qryOpenDs);
  }
  void cleanup() { fx.Cleanup(); }

  void listsFollowTheCaptions();
  void entriesAreRequired_data();
  void entriesAreRequired();
  void matchModes_data();
  void matchModes();
  void quoteIsDoubledInTheStatement();
  void containsMatchesTheHandCount_data();
  void containsMatchesTheHandCount();

 private:
  // The codes of the rows the shared list query holds, sorted.
  static QStringList ListedCodes() {
    // Reads the shared query the dialog reopens, through its caption alias 编码 rather than bm.
    Query* q = DM->qryOpenDs;
    QStringList codes;
    // An inactive query gives an empty list, the same result as an open one with no rows.
    if (!q->Active()) return codes;
    for (q->First(); !q->Eof(); q->Next()) codes << q->FieldByName(QStringLiteral("编码")).AsString();
    // Sorted so the engine's row order does not matter; every expected list below is written in
    // ascending order.
    codes.sort();
    return codes;
  }
  TestFixture fx;
  ListQuery listQuery;  // the list the test opens
};

void TstFind::listsFollowTheCaptions() {
  // The dialog is built but never shown in this test, hence isVisibleTo below rather than
  // isVisible.
  Tunit_find f(listQuery);
  QCOMPARE(f.windowTitle(), QStringLiteral("查詢"));
  QVERIFY(!f.ui->sc_colm->isVisibleTo(&f));
  QCOMPARE(f.ui->sc_col->currentText(), QStringLiteral("编码"));
  QCOMPARE(f.ui->sc_colm->currentText(), QStringLiteral("bm"));
  QCOMPARE(f.ui->sc_col->count(), 2);
  QCOMPARE(f.ui->sc_con->currentText(), QStringLiteral("与项目内任何部分匹配"));
  QCOMPARE(f.ui->sc_con->count(), 4);

  // Choosing a caption selects its column; typing one leaves the column as it was.
  f.ui->sc_col->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is raised by hand to reach the handler
  // that moves sc_colm.
  emit f.ui->sc_col->activated(1);
  QCOMPARE(f.ui->sc_colm->currentText(), QStringLiteral("ghdw"));
  // setEditText emits no activated, so sc_colm keeps ghdw even though the typed text names the
  // code caption.
  f.ui->sc_col->setEditText(QStringLiteral("编码"));
  QCOMPARE(f.ui->sc_colm->currentText(), QStringLiteral("ghdw"));
}

void TstFind::entriesAreRequired_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("message");
  QTest::newRow("no text") << QStringLiteral("  ") << QStringLiteral("编码")
                           << QStringLiteral("对不起,请输入查询内容!");
  // A caption of a single blank counts as no column.
  QTest::newRow("no column") << QStringLiteral("01") << QStringLiteral(" ")
                             << QStringLiteral("对不起,请输入查询所在项目!");
  // With both entries empty only the text message appears, so the text is checked before the
  // column.
  QTest::newRow("neither: the text first")
      << QString() << QString() << QStringLiteral("对不起,请输入查询内容!");
}

void TstFind::entriesAreRequired() {
  QFETCH(QString, text);
  QFETCH(QString, caption);
  QFETCH(QString, message);
  Tunit_find f(listQuery);
  f.ui->sc_text->setEditText(text);
  f.ui->sc_col->setEditText(caption);
  QTest::mouseClick(f.ui->suiButton1, Qt::LeftButton);
  // Exactly one box per click: the message, a Yes button and a warning icon.
  QCOMPARE(fx.Boxes().Texts(), QStringList{message});
  QCOMPARE(fx.Boxes().Records().first().buttons, MsgButtons::Yes);
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  // The list keeps what it showed.
  QCOMPARE(ListedCodes().size(), 16);
}

void TstFind::matchModes_data() {
  QTest::addColumn<QString>("column");  // caption chosen
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QStringList>("codes");

  const QString name = QStringLiteral("供货单位");
  // Three names contain 01 at the end, start and middle: 东方01, 01西部, 南01方, i.e. codes 001, 010 and
  // 101.
  QTest::newRow("any part") << name << QStringLiteral("01") << QStringLiteral("与项目内任何部分匹配")
                            << QStringList{"001", "010", "101"};
  // An empty mode behaves like the any-part mode.
  QTest::newRow("no mode is any part")
      << name << QStringLiteral("01") << QString() << QStringList{"001", "010", "101"};
  QTest::newRow("whole value") << name << QStringLiteral("北方") << QStringLiteral("匹配整个项目")
                               << QStringList{"200"};
  QTest::newRow("whole value, not a part")
      << name << QStringLiteral("01") << QStringLiteral("匹配整个项目") << QStringList{};
  // Named "from the start", it finds the values that end with the text.
  QTest::newRow("从项目开始匹配 finds the ends")
      << name << QStringLiteral("01") << QStringLiteral("从项目开始匹配") << QStringList{"001"};
  // Named "from the end", it finds the values that begin with the text.
  QTest::newRow("从尾部开始匹配 finds the beginnings")
      << name << QStringLiteral("01") << QStringLiteral("从尾部开始匹配") << QStringList{"010"};
  // A mode text outside the four known ones applies no filter at all, so even zz, which no row
  // contains, lists all sixteen codes.
  QTest::newRow("a typed mode lists every row")
      << name << QStringLiteral("zz") << QStringLiteral("随便")
      << QStringList{"001", "010", "101", "200", "300", "400", "600", "610",
                     "700", "710", "800", "801", "810", "811", "820", "821"};
  // O'N must survive quoting to match O'Neil.
  QTest::newRow("quote, any part") << name << QStringLiteral("O'N") << QStringLiteral("与项目内任何部分匹配")
                                   << QStringList{"300"};
  QTest::newRow("quote, whole value, any case")
      << name << QStringLiteral("o'neil") << QStringLiteral("匹配整个项目") << QStringList{"300"};
  QTest::newRow("quote, beginning") << name << QStringLiteral("O'") << QStringLiteral("从尾部开始匹配")
                                    << QStringList{"300"};
  // Every typed character stands for itself, as in 包含; letters of every alphabet match
  // without regard to case, on both engines alike (hand counts).
  QTest::newRow("typed % is a percent sign")
      << name << QStringLiteral("东%1") << QStringLiteral("与项目内任何部分匹配") << QStringList{};
  // Only 百分之5% holds a percent sign; together with 东%1 finding nothing, where a wildcard would
  // have found 东方01, this shows % is literal.
  QTest::newRow("%, any part") << name << QStringLiteral("%") << QStringLiteral("与项目内任何部分匹配")
                               << QStringList{"400"};
  // Uses the mode named from the start, which finds endings: 百分之5% ends in 5%.
  QTest::newRow("%, end") << name << QStringLiteral("5%") << QStringLiteral("从项目开始匹配") << QStringList{"400"};
  // Only A_B matches, not AxB, so _ is no single-character wildcard.
  QTest::newRow("_, any part") << name << QStringLiteral("_") << QStringLiteral("与项目内任何部分匹配")
                               << QStringList{"600"};
  QTest::newRow("_, whole value") << name << QStringLiteral("a_b") << QStringLiteral("匹配整个项目")
                                  << QStringList{"600"};
  // Only C:\temp matches, not C:temp.
  QTest::newRow("backslash, any part") << name << QStringLiteral("\\") << QStringLiteral("与项目内任何部分匹配")
                                       << QStringList{"700"};
  QTest::newRow("backslash, beginning") << name << QStringLiteral("C:\\t") << QStringLiteral("从尾部开始匹配")
                                        << QStringList{"700"};
  QTest::newRow("Ä any part") << name << QStringLiteral("Ä") << QStringLiteral("与项目内任何部分匹配")
                              << QStringList{"800", "801"};
  QTest::newRow("ä whole value") << name << QStringLiteral("ÄPFEL") << QStringLiteral("匹配整个项目")
                                 << QStringList{"800", "801"};
  // Full-width lower case ｂｏ finds both ＢＯＸ and ｂｏｘ.
  QTest::newRow("Ｂ any part") << name << QStringLiteral("ｂｏ") << QStringLiteral("与项目内任何部分匹配")
                              << QStringList{"810", "811"};
  QTest::newRow("É beginning") << name << QStringLiteral("É") << QStringLiteral("从尾部开始匹配")
                              << QStringList{"820", "821"};
  QTest::newRow("é end") << name << QStringLiteral("ÉCLAIR") << QStringLiteral("从项目开始匹配")
                         << QStringList{"820", "821"};
  // Blanks around both the text and the mode are trimmed before matching.
  QTest::newRow("text and mode trimmed")
      << name << QStringLiteral(" 北方 ") << QStringLiteral(" 匹配整个项目 ") << QStringList{"200"};
  // Ending in 1 among the codes: 001, 101, 801, 811 and 821; 010, 610, 710 and the rest fail.
  QTest::newRow("code column") << QStringLiteral("编码") << QStringLiteral("1")
                               << QStringLiteral("从项目开始匹配") << QStringList{"001", "101", "801", "811", "821"};
  // An empty result raises the not-found box checked in matchModes.
  QTest::newRow("nothing found") << name << QStringLiteral("没有") << QStringLiteral("与项目内任何部分匹配")
                                 << QStringList{};
}

void TstFind::matchModes() {
  QFETCH(QString, column);
  QFETCH(QString, text);
  QFETCH(QString, mode);
  QFETCH(QStringList, codes);
  Tunit_find f(listQuery);
  // Shown so the final isVisible check can prove the search does not close the dialog.
  f.show();
  // The row's caption is looked up and activated as a user choice would be, so sc_colm names the
  // matching column.
  const int index = f.ui->sc_col->findText(column);
  f.ui->sc_col->setCurrentIndex(index);
  emit f.ui->sc_col->activated(index);
  f.ui->sc_text->setEditText(text);
  // The mode is typed rather than chosen, which lets unknown and padded modes reach the search.
  f.ui->sc_con->setEditText(mode);
  QTest::mouseClick(f.ui->suiButton1, Qt::LeftButton);

  QCOMPARE(ListedCodes(), codes);
  // The list keeps the captions of the shown columns.
  QCOMPARE(DM->qryOpenDs->FieldNames(), (QStringList{"编码", "供货单位"}));
  // An empty result expects exactly one not-found box; any other result expects none.
  const QStringList expectedBoxes =
      codes.isEmpty() ? QStringList{QStringLiteral("对不起，没有查到资料！")} : QStringList{};
  QCOMPARE(fx.Boxes().Texts(), expectedBoxes);
  // The dialog stays open for the next search.
  QVERIFY(f.isVisible());
}

void TstFind::quoteIsDoubledInTheStatement() {
  // With Postgres and the mode named from the start, the pattern gets a leading % only, the quote
  // in O'N is doubled, and the C++ literal '\\' is a single backslash escape in SQL.
  QCOMPARE(Tunit_find::FindStatement({"bm", "ghdw"}, {"编码", "供货单位"}, kTable, "ghdw", "O'N",
                                     QStringLiteral("从项目开始匹配"), DbEngine::Postgres),
           QStringLiteral("select bm as 编码,ghdw as 供货单位 from FindSupplier  where ghdw like '%O''N' escape '\\'"));
}

// 包含 (the combined-query dialog's condition) finds what 查找 finds: the same hand counts for
// %, _, \ and the letters of other alphabets, on both engines.
void TstFind::containsMatchesTheHandCount_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("codes");
  QTest::newRow("%") << QStringLiteral("%") << QStringList{"400"};
  QTest::newRow("_") << QStringLiteral("_") << QStringList{"600"};
  QTest::newRow("backslash") << QStringLiteral("\\") << QStringList{"700"};
  QTest::newRow("backslash t") << QStringLiteral(":\\t") << QStringList{"700"};
  QTest::newRow("Ä") << QStringLiteral("Ä") << QStringList{"800", "801"};
  QTest::newRow("ä") << QStringLiteral("äP") << QStringList{"800", "801"};
  QTest::newRow("Ｂ") << QStringLiteral("Ｂ") << QStringList{"810", "811"};
  QTest::newRow("ｂ") << QStringLiteral("ｏｘ") << QStringList{"810", "811"};
  QTest::newRow("É") << QStringLiteral("É") << QStringList{"820", "821"};
  // Lower-case o'n finds O'Neil, so plain ASCII also matches without regard to case.
  QTest::newRow("ASCII, any case") << QStringLiteral("o'n") << QStringList{"300"};
}

void TstFind::containsMatchesTheHandCount() {
  QFETCH(QString, text);
  QFETCH(QStringList, codes);
  // Aliases bm as 编码 because ListedCodes reads that caption; the condition is appended after where
  // as it stands.
  OpenQueryOn(DM->qryOpenDs, QStringLiteral("select bm as 编码 from FindSupplier where ") + ContainsCondition("ghdw", text));
  QCOMPARE(ListedCodes(), codes);
}

QTEST_MAIN(TstFind)
#include "tst_find.moc"
