// Shipment lines: the split of a delivery-order number, the quantity rule and the weight rules
// as pure functions, and the shipment file import end to end on the database.
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include "packing/FileImportForm.h"
#include "packing/ImportFile.h"
#include "packing/ShipmentRules.h"
#include "packing/unitfhdxx.h"
#include "platform/db/Query.h"
#include "platform/ui/WNNumberEdit.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {
const QString kSuccess = QStringLiteral("导入成功！");
const QString kFailed = QStringLiteral("导入失败，没有导入任何数据！");

// Finds the row by delivery number and product in the form's open dataset, then simulates a grid
// cell click so the form loads that row into its edits; a failed QVERIFY here only leaves this
// helper, not the calling test.
void ClickLine(SettingsTableForm& form, const QString& number, const QString& product) {
  QVERIFY(DM->qryOpenDs->Locate(QStringLiteral("发货单号;产品编号"), {number, product}));
  form.suiDBGrid1CellClick();
}

// Sets every edit the save reads. The fourth edit always gets L1, and the defaults B1 and A1 match
// the box model the save tests insert into t_standard_set_t.
void Fill(Tfmfhdxx& f, const QString& number, const QString& product, const QString& quantity, const QString& total,
          const QString& model = QStringLiteral("B1"), const QString& account = QStringLiteral("A1")) {
  f.suiEdit1->setText(number);
  f.suiEdit2->setText(product);
  f.suiEdit3->setText(quantity);
  f.suiEdit4->setText(QStringLiteral("L1"));
  f.WNNumberEdit1->setText(total);
  f.suiEdit5->setText(model);
  f.suiEdit6->setText(account);
}
}  // namespace

class TestShipments : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Encodes the text as GBK before writing, so the import reads bytes as a GBK file would hold
  // them; the open result is not checked, and the path is returned either way.
  QString WriteFile(const QString& name, const QString& text) {
    const QString path = fx.Path(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(ToGbk(text));
    return path;
  }
  int Rows(const QString& table) { return fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
  // An empty memo gives an empty list rather than QString::split's single empty string, so tests
  // can compare against QStringList() directly.
  QStringList MemoLines(FileImportForm& f) {
    const QString text = f.Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  }
  // Writes the three InforCode switches exactly as given; the weight rules read "1" as on.
  void Switches(const char* s5001, const char* s5002, const char* s5009) {
    fx.Exec(QStringLiteral("update InforCode set Infor='%1' where Code='5001'").arg(QLatin1String(s5001)));
    fx.Exec(QStringLiteral("update InforCode set Infor='%1' where Code='5002'").arg(QLatin1String(s5002)));
    fx.Exec(QStringLiteral("update InforCode set Infor='%1' where Code='5009'").arg(QLatin1String(s5009)));
  }
  // The stored line of a product, as text: 合计重量|单件重量|上限|下限|订单号|箱号|箱子型号|帐号.
  QString Line(const QString& product) {
    // Weights are cast to varchar so they compare as text, and coalesce keeps a null box model or
    // account from turning the whole || concatenation into null.
    return fx.Scalar(
        QStringLiteral("select cast(合计重量 as varchar(40)) || '|' || cast(单件重量 as varchar(40)) || '|' || "
                       "特殊产品重量上限 || '|' || 特殊产品重量下限 || '|' || 订单号 || '|' || 箱号 || '|' || "
                       "coalesce(箱子型号,'') || '|' || coalesce(帐号,'') from t_pd_packing_check_t where 产品编号='") +
        product + QLatin1Char('\''));
  }

 private slots:
  // Names the three pure-rule tests to the fixture as needing no database.
  void initTestCase() { fx.FunctionsWithoutDatabase({"splitOrderNumber", "quantities", "weightRules"}); }
  void init() {
    // When the fixture cannot start, the globals are left alone and the test body runs without
    // them.
    if (!fx.Init()) return;
    ResetGlobals();
    CurOp.CurOpNo = QStringLiteral("0000");
    ThisStation.ThisSoftNo = QStringLiteral("1");
  }
  void cleanup() {
    // Resets the fake clock first, so a time set by one test never leaks into the next.
    TestClock::Reset();
    fx.Cleanup();
  }

  // --- pure rules ------------------------------------------------------------------------------
  void splitOrderNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileOrder");
    QTest::addColumn<QString>("fileBox");
    QTest::addColumn<QString>("typedOrder");
    QTest::addColumn<QString>("typedBox");
    // K88-07 is cut at its first dash: order K88, box 07; A-B-C keeps B-C whole as the box, and
    // with no dash the order is empty and the whole number becomes the box.
    QTest::newRow("K88-07") << "K88-07" << "K88" << "07" << "K88" << "07";
    QTest::newRow("A-B-C") << "A-B-C" << "A" << "B-C" << "A" << "B-C";
    QTest::newRow("no dash") << "K88" << "" << "K88" << "" << "K88";
    // The file trims both sides; the form counts the box number from the trimmed length.
    QTest::newRow("blanks") << " K8 - 07 " << "K8" << "07" << " K8 " << " 0";
  }
  // The same number goes through the file's splitter and the typed splitter; only the blanks row
  // tells them apart.
  void splitOrderNumber() {
    QFETCH(QString, number);
    QString order, box;
    SplitShipmentOrder(number, &order, &box);
    QTEST(order, "fileOrder");
    QTEST(box, "fileBox");
    SplitTypedOrder(number, &order, &box);
    QTEST(order, "typedOrder");
    QTEST(box, "typedBox");
  }

  void quantities_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 0: refused
    // A zero expectation means a refusal. 2147483647 is the largest accepted value, one more is
    // refused, and hex, signs, decimals, trailing letters and empty text are all refused.
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("beyond 32 bits") << "2147483648" << 0;
    QTest::newRow("12a") << "12a" << 0;
    QTest::newRow("$1F") << "$1F" << 0;
    QTest::newRow("x10") << "x10" << 0;
    QTest::newRow("0x10") << "0x10" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("decimal") << "1.5" << 0;
    QTest::newRow("empty") << "" << 0;
  }
  void quantities() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    // -1 is a sentinel, so a value left untouched would show up; q is only compared when the text
    // was accepted.
    int q = -1;
    QCOMPARE(ReadShipmentQuantity(text, &q), expected > 0);
    if (expected > 0) QCOMPARE(q, expected);
  }

  void weightRules_data() {
    QTest::addColumn<QString>("switches");  // 5001 5002 5009, "1" on; "e": the extra weights exist
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");  // total|unit|upper|lower, or the refusal
    // Traced with total 150 and quantity 4: the unit weight is 150/4 = 37.5, and a W tolerance of
    // 5 gives an upper limit of 5 and a lower limit of -5.
    QTest::newRow("switches off") << "000" << "K88-03,W1,4,L,150,B30,A" << "150|37.5|0|0";
    QTest::newRow("W 5") << "100" << "K88-03,W1,4,L,150,B30,A" << "150|37.5|5|-5";
    QTest::newRow("w lower case") << "100" << "K88-03,w2,4,L,150,B30,A" << "150|37.5|5|-5";
    // A P tolerance is a percentage of the file's total: 2% of 150 = 3, giving limits 3 and -3.
    QTest::newRow("P 2 on 150") << "100" << "K88-03,P1,4,L,150,B30,A" << "150|37.5|3|-3";
    // With the box switch on, B30 adds its weight of 30: 180/4 = 45. The tolerance stays 3 because
    // it is taken from the file's 150, not from 180.
    QTest::newRow("P 2 after a box rule") << "110" << "K88-03,P1,4,L,150,B30,A" << "180|45|3|-3";
    // A percentage of -2 gives -3, and the lower limit is the upper one's text with a '-' in
    // front, hence "--3".
    QTest::newRow("negative percentage") << "100" << "K88-03,N1,4,L,150,B30,A" << "150|37.5|-3|--3";
    // Box weight plus full-box increase gives 150 + 30 + 2 = 182 and 182/4 = 45.5; without 5009
    // the increase of 2 is left out and the total is 180.
    QTest::newRow("5002 5009") << "011" << "K88-99,X,4,L,150,B30,A" << "182|45.5|0|0";
    QTest::newRow("5009 off") << "010" << "K88-99,X,4,L,150,B30,A" << "180|45|0|0";
    QTest::newRow("unknown box model") << "011" << "K88-99,X,4,L,150,ZZ,A" << "150|37.5|0|0";
    // Box 01 is exempt from the common weight, so it only gets its own 15: 165/4 = 41.25. Box 02
    // gets the common 10 (160), and box 03 gets its own 15 plus the common 10 (175).
    QTest::newRow("box 01: 是 only") << "001e" << "K88-01,X,4,L,150,,A" << "165|41.25|0|0";
    QTest::newRow("box 02: common") << "001e" << "K88-02,X,4,L,150,,A" << "160|40|0|0";
    QTest::newRow("box 03: 是 and common") << "001e" << "K88-03,X,4,L,150,,A" << "175|43.75|0|0";
    // 12.5/3 shows as 15 significant digits through FloatToStr.
    QTest::newRow("12.5 / 3") << "000" << "K1,X,3,L,12.5,,A" << "12.5|4.16666666666667|0|0";
    QTest::newRow("quantity 0") << "000" << "K1,X,0,L,12.5,,A" << "产品数量不是大于零的整数";
    QTest::newRow("quantity $1F") << "000" << "K1,X,$1F,L,12.5,,A" << "产品数量不是大于零的整数";
    // The file's total is a weight: the weights' rule, alike on both engines.
    const QString rule = QStringLiteral("合计重量%1");
    QTest::newRow("weight x") << "000" << "K1,X,3,L,x,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight empty") << "000" << "K1,X,3,L,,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight -5") << "000" << "K1,X,3,L,-5,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight -0") << "000" << "K1,X,3,L,-0,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight 1e3") << "000" << "K1,X,3,L,1e3,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight 30 digits") << "000" << "K1,X,3,L,123456789012345678901234567890.5,,A"
                                      << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("weight 5 decimals") << "000" << "K1,X,3,L,0.12345,,A" << rule.arg("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    // Four decimals are still accepted: 1.0001/3 = 0.333366666666667.
    QTest::newRow("weight 4 decimals") << "000" << "K1,X,3,L,1.0001,,A" << "1.0001|0.333366666666667|0|0";
  }
  void weightRules() {
    QFETCH(QString, switches);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    ShipmentReference ref;
    // The switches string is read by position: 5001 first, then 5002, then 5009.
    ref.switches.tolerance = switches[0] == '1';
    ref.switches.boxWeight = switches[1] == '1';
    ref.switches.fullBox = switches[2] == '1';
    // Keys are lower case while the lines carry W1, P1 and N1, and the w2 entry has a lower-case
    // type, so the rule matches product numbers and tolerance types without regard to case.
    ref.tolerances.insert("w1", {"W", "5"});
    ref.tolerances.insert("w2", {"w", "5"});
    ref.tolerances.insert("p1", {"P", "2"});
    ref.tolerances.insert("n1", {"P", "-2"});
    ref.boxModels.insert("b30", {"30", "2"});
    // 是 01 = 15, 非 01 = 10 (the common weight), 是 03 = 15; 02 and 03 get the common one.
    if (switches.endsWith('e')) {
    ref.extraWeights.insert("01", "15");
    ref.extraWeights.insert("03", "15");
    ref.exemptBoxes.insert("01");
    ref.hasCommon = true;
    ref.commonExtra = "10";
    }
    ShipmentRow row;
    // The line is cut into 7 fields; an empty result means the row was worked out, otherwise the
    // result is the refusal text.
    const QString bad = WorkOutShipmentLine(SplitImportFields(line, 7), ref, &row);
    if (!bad.isEmpty()) {
      QCOMPARE(bad, expected);
      return;
    }
    QCOMPARE(FloatToStr(row.total) + '|' + FloatToStr(row.unit) + '|' + row.upper + '|' + row.lower, expected);
  }

  // --- the import ------------------------------------------------------------------------------
  void importStoresLinesWithTheirWeights() {
    // Reference data for the import: a W and a P tolerance, box model B1 (30 plus 2), and 01's 是
    // weight of 15 beside the common 非 weight of 10.
    Switches("1", "1", "1");
    fx.Exec("insert into t_dict_tscpwc_t (特殊产品编号, 准许误差, 误差类型) values ('P1', 5, 'W')");
    fx.Exec("insert into t_dict_tscpwc_t (特殊产品编号, 准许误差, 误差类型) values ('P2', 2, 'P')");
    fx.Exec("insert into t_standard_set_t (空箱型号, 重量, 整箱重量增加) values ('B1', 30, 2)");
    fx.Exec("insert into t_other_product_set_t (是非, 箱号, 附加重量) values ('是', '01', 15)");
    fx.Exec("insert into t_other_product_set_t (是非, 箱号, 附加重量) values ('非', '01', 10)");
    TFmoutfile f;
    QCOMPARE(f.windowTitle(), QStringLiteral("加载出货信息文件"));
    // 23:59:59 is one second before midnight, so the progress hook below moves the import onto the
    // next day.
    TestClock::Set(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
    // CRLF endings, curly quotes around a number, a blank line, padded fields and a GBK account
    // are all covered. Five rows are expected from the six text lines.
    const QString path = WriteFile("ship.txt", QStringLiteral(
        "K88-01,P1,4,L1,150,B1,A1\r\n"
        "“K88-02”,P2,4,L2,150,B1,A2\r\n"
        "\r\n"
        "K89-02 , P3 , 3 , L3 , 12.5 ,, 啊啊\r\n"
        "K90,P4,2,L4,10,A,B\r\n"
        "K91-05,P5,2,L5,10,,\r\n"));
    f.Edit2->setText(path);
    // A zero repaint interval lets the progress bar, and so the hook below, see the value 1.
    f.SetRepaintIntervalMs(0);
    // The import asks the same confirmation question twice, and both questions are answered yes.
    fx.Boxes().Answer(IDYES);
    fx.Boxes().Answer(IDYES);
    // The clock passes midnight after the first lines: each line takes its own day.
    connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int v) {
      if (v == 1) TestClock::Set(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 1)));
    });
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts(), (QStringList{"您确定导入 " + path + " 文件吗 ？", "您确定导入 " + path + " 文件吗 ？", kSuccess}));
    QCOMPARE(Rows("t_pd_packing_check_t"), 5);
    // 150 + 30 + 2 + 15 (是 01); box 02: + 10 (the common weight); tolerances from the file's 150.
    QCOMPARE(Line("P1"), QStringLiteral("197|49.25|5|-5|K88|01|B1|A1"));
    QCOMPARE(Line("P2"), QStringLiteral("192|48|3|-3|K88|02|B1|A2"));
    // P3 gets only the common 10, with no box rule: 12.5 + 10 = 22.5, and 22.5/3 = 7.5.
    QCOMPARE(Line("P3"), QStringLiteral("22.5|7.5|0|0|K89|02||啊啊"));
    // Six pieces: the sixth is the account, the box model is empty; no "-": box number is all.
    QCOMPARE(Line("P4"), QStringLiteral("20|10|0|0||K90|A|B"));
    QCOMPARE(Line("P5"), QStringLiteral("20|10|0|0|K91|05||"));
    // Only the line imported before the clock moved carries the 14th; the other four carry the
    // 15th.
    QCOMPARE(fx.Scalar("select count(*) from t_pd_packing_check_t where 导入时间='2026-12-14'"), QStringLiteral("1"));
    QCOMPARE(fx.Scalar("select count(*) from t_pd_packing_check_t where 导入时间='2026-12-15'"), QStringLiteral("4"));
    // Adding 1 in SQL shows the quantity is stored as the number 4.
    QCOMPARE(fx.Scalar("select 产品数量 + 1 from t_pd_packing_check_t where 产品编号='P1'"), QStringLiteral("5"));
    // Importing again inserts again.
    fx.Boxes().Reset();
    fx.Boxes().Answer(IDYES);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
    QCOMPARE(Rows("t_pd_packing_check_t"), 10);
  }

  void unitWeightKeepsFifteenDigits() {
    Switches("2", "2", "2");
    TFmoutfile f;
    f.Edit2->setText(WriteFile("ship.txt", "A-1,P1,3,L,12.5,,X\n"));
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts().last(), kSuccess);
    // The bounds around 12.5/3 show the stored unit weight keeps about 15 digits.
    QCOMPARE(fx.Scalar("select count(*) from t_pd_packing_check_t where 单件重量 > 4.16666666666666 and 单件重量 < 4.16666666666668"),
             QStringLiteral("1"));
  }

  // The outcome must not depend on the batch size: rows one at a time, several per batch, or all
  // in one.
  void badLinesStoreNothingAndAreNamed_data() {
    QTest::addColumn<int>("batch");
    QTest::newRow("rows one by one") << 1;
    QTest::newRow("batches of four") << 4;
    QTest::newRow("one batch") << 400;
  }
  void badLinesStoreNothingAndAreNamed() {
    QFETCH(int, batch);
    Switches("2", "2", "2");
    // The database refuses the second and the third line of account DUP.
    fx.Exec("create unique index test_ship_account on t_pd_packing_check_t (帐号)");
    TFmoutfile f;
    f.SetBatchRows(batch);
    f.Edit2->setText(WriteFile("ship.txt", QStringLiteral(
        "A-1,P1,3,L,12.5,,DUP\n"
        "A-2,P2,0,L,12.5,,B\n"
        "A-3,P3,$1F,L,12.5,,C\n"
        "A-4,P4,2,L,x,,D\n"
        "A-5,P5,2,L,3,,DUP\n"
        "A-6,P6,2,L,3,,E\n"
        "A-7,P7,2,L,3,,DUP\n"
        "A-8,P8,2,L,3,,F\n")));
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    fx.Boxes().Answer(IDYES);
    f.Button1Click();
    // Five lines were valid, yet none is stored: one bad line fails the whole import.
    QCOMPARE(fx.Boxes().Texts().last(), kFailed);
    QCOMPARE(Rows("t_pd_packing_check_t"), 0);
    const QStringList memo = MemoLines(f);
    QCOMPARE(memo.size(), 8 + 5);
    QCOMPARE(memo[8], QStringLiteral("第2行：产品数量不是大于零的整数"));
    QCOMPARE(memo[9], QStringLiteral("第3行：产品数量不是大于零的整数"));
    QCOMPARE(memo[10], QStringLiteral("第4行：合计重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字"));
    // The database's own message differs by engine, so only the line prefix and a non-empty rest
    // are checked.
    QVERIFY2(memo[11].startsWith(QStringLiteral("第5行：")) && memo[11].size() > 4, qPrintable(memo[11]));
    QVERIFY2(memo[12].startsWith(QStringLiteral("第7行：")) && memo[12].size() > 4, qPrintable(memo[12]));
    // The refused line's statement is in the error log, as the line-by-line import ran it.
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt"))
                .contains("insert into t_pd_packing_check_t(发货单号,产品编号,产品数量,库位,合计重量,箱子型号,单件重量,订单号,箱号,"
                          "帐号,导入时间,特殊产品重量上限,特殊产品重量下限) values('A-5','P5',2,'L',3,'',1.5,'A','5','DUP',"));
  }

  // --- the shipment-line form ------------------------------------------------------------------
  void linesSavedUpdatedAndDeleted() {
    // Without box model B1 the save would be refused as an unknown model.
    fx.Exec("insert into t_standard_set_t (空箱型号, 重量, 整箱重量增加) values ('B1', 30, 2)");
    Tfmfhdxx f;
    QCOMPARE(f.windowTitle(), QStringLiteral("出货信息文件查询修改"));
    Fill(f, "K88-07", "P1", "3", "12.5");
    f.ToolButton8Click();
    f.ToolButton8Click();  // saving twice inserts twice
    // 整箱重量 takes B1's weight of 30, and 单件重量 is 12.5/3 with about 15 digits.
    QCOMPARE(fx.Scalar("select count(*) from t_pd_packing_check_t where 发货单号='K88-07' and 订单号='K88' and 箱号='07' "
                       "and 整箱重量=30 and 单件重量 > 4.16666666666666 and 单件重量 < 4.16666666666668"),
             QStringLiteral("2"));
    // After ToolButton4 the delivery number is still in the first edit, so the next line can be
    // typed under the same order.
    f.ToolButton4Click();
    QCOMPARE(f.suiEdit1->text(), QStringLiteral("K88-07"));
    Fill(f, "K88-07", "P2", "1", "5");
    f.ToolButton8Click();
    QCOMPARE(Rows("t_pd_packing_check_t"), 3);
    // A clicked line is found by its stored product number; the changed one is written.
    ClickLine(f, "K88-07", "P2");
    // While an existing line is loaded, its delivery number cannot be edited, and the eighth edit
    // keeps the stored product number. That number is what finds the row even after the product
    // edit is changed to P9.
    QVERIFY(!f.suiEdit1->isEnabled());
    QCOMPARE(f.suiEdit8->text(), QStringLiteral("P2"));
    f.suiEdit2->setText("P9");
    f.suiEdit3->setText("3");
    f.WNNumberEdit1->setText("12.5");
    f.ToolButton8Click();
    // The updated line's unit weight reads back as 4.167.
    QCOMPARE(fx.Scalar("select cast(单件重量 as varchar(20)) from t_pd_packing_check_t where 产品编号='P9'").toDouble(),
             4.167);
    QCOMPARE(Rows("t_pd_packing_check_t"), 3);
    // 删除 takes the whole delivery order; 帐号 keeps its text, the number stays disabled.
    fx.Exec("insert into t_pd_packing_check_t (发货单号, 产品编号) values ('OTHER', 'P1')");
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("您确定要删除“K88-07”记录吗？"));
    QCOMPARE(Rows("t_pd_packing_check_t"), 1);
    QCOMPARE(f.suiEdit6->text(), QStringLiteral("A1"));
    QVERIFY(f.suiEdit1->text().isEmpty());
    QVERIFY(!f.suiEdit1->isEnabled());
    QVERIFY(f.suiEdit7->text().isEmpty());
  }

  // Lines of one delivery order list in one order on every engine, in the list's direction
  // (the list's order by the order number alone leaves them tied).
  void linesOfAnOrderListInOneOrder_data() {
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("listed");
    // Within one delivery order, products sort as text, so P12 comes before P2 and P11 before P21.
    QTest::newRow("ascending") << "" << QStringList{"A-1 P1", "A-1 P11", "A-1 P21", "B-2 P12", "B-2 P2"};
    QTest::newRow("descending") << "  DESC" << QStringList{"B-2 P2", "B-2 P12", "A-1 P21", "A-1 P11", "A-1 P1"};
  }
  void linesOfAnOrderListInOneOrder() {
    QFETCH(QString, dir);
    QFETCH(QStringList, listed);
    // The direction is set before the form lists, and cleared before the compare so a failing
    // compare does not leave it set.
    LeaveListOrder(dir);
    for (const char* line : {"'A-1','P1'", "'B-2','P12'", "'A-1','P21'", "'B-2','P2'", "'A-1','P11'"})
      fx.Exec(QStringLiteral("insert into t_pd_packing_check_t (发货单号, 产品编号) values (%1)").arg(QLatin1String(line)));
    Tfmfhdxx f;
    f.FormShow();
    QStringList shown;
    for (DM->qryOpenDs->First(); !DM->qryOpenDs->Eof(); DM->qryOpenDs->Next())
      shown << DM->qryOpenDs->FieldByName("发货单号").AsString() + ' ' + DM->qryOpenDs->FieldByName("产品编号").AsString();
    LeaveListOrder(QString());
    QCOMPARE(shown, listed);
  }

  void splitAsTyped_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("box");
    QTest::newRow("A-B-C") << "A-B-C" << "A" << "B-C";
    QTest::newRow("no dash") << "K88" << "" << "K88";
  }
  void splitAsTyped() {
    QFETCH(QString, number);
    fx.Exec("insert into t_standard_set_t (空箱型号, 重量, 整箱重量增加) values ('B1', 30, 2)");
    Tfmfhdxx f;
    Fill(f, number, "P1", "2", "4");
    f.ToolButton8Click();
    QTEST(fx.Scalar("select 订单号 from t_pd_packing_check_t"), "order");
    QTEST(fx.Scalar("select 箱号 from t_pd_packing_check_t"), "box");
  }

  void saveRefusals_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // An account of one blank counts as empty. Focus moves to the edit at fault, which is why the
    // window is shown and exposed first.
    QTest::newRow("empty account") << "3" << "B1" << " " << "帐号不能为空，请输入!" << "suiEdit6";
    QTest::newRow("unknown box model") << "3" << "ZZ" << "A" << "没有这种ZZ箱子型号,请查核!" << "suiEdit5";
    QTest::newRow("quantity 0") << "0" << "B1" << "A" << "产品数量必须是大于零的整数，请输入!" << "suiEdit3";
    QTest::newRow("pasted 12a") << "12a" << "B1" << "A" << "产品数量必须是大于零的整数，请输入!" << "suiEdit3";
    QTest::newRow("beyond 32 bits") << "99999999999" << "B1" << "A" << "产品数量必须是大于零的整数，请输入!" << "suiEdit3";
  }
  void saveRefusals() {
    QFETCH(QString, quantity);
    QFETCH(QString, model);
    QFETCH(QString, account);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    fx.Exec("insert into t_standard_set_t (空箱型号, 重量, 整箱重量增加) values ('B1', 30, 2)");
    Tfmfhdxx f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Fill(f, "K1-1", "P1", quantity, "12.5", model, account);
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    QCOMPARE(Rows("t_pd_packing_check_t"), 0);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
  }

  // Box models that cannot be read are not a missing box model: the read failure is said,
  // nothing is stored and the list is not listed again.
  void unreadableBoxModelsAreSaid() {
    // Dropping the table makes the box model read fail, which gives the read-error text instead of
    // the unknown-model refusal; the model edit keeps B1.
    fx.Exec("drop table t_standard_set_t");
    Tfmfhdxx f;
    Fill(f, "K1-1", "P1", "3", "12.5");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{DatabaseReadErrorText(Tfmfhdxx::BoxModelNotReadText())});
    QCOMPARE(Rows("t_pd_packing_check_t"), 0);
    QCOMPARE(f.suiEdit5->text(), QStringLiteral("B1"));
  }

  void quantityEditTakesDigitsOnly() {
    Tfmfhdxx f;
    // The letter is refused with one message and the digits on both sides of it are kept.
    QTest::keyClicks(f.suiEdit3, "1a2");
    QCOMPARE(f.suiEdit3->text(), QStringLiteral("12"));
    QCOMPARE(fx.Boxes().Texts(), QStringList{"此处只能输入数字"});
  }

  void noAtTheSecondQuestionKeepsThePreview() {
    TFmoutfile f;
    const QString path = WriteFile("ship.txt", "A-1,P1,3,L,12.5,,X\nA-2,P2,3,L,12.5,,X\n");
    f.Edit2->setText(path);
    f.SetRepaintIntervalMs(0);
    fx.Boxes().Answer(IDYES);
    // The answer to the second question is no, after the file has been read into the memo as a
    // preview.
    fx.Boxes().Answer(IDNO);
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    QCOMPARE(MemoLines(f), (QStringList{"A-1,P1,3,L,12.5,,X", "A-2,P2,3,L,12.5,,X"}));
    QCOMPARE(Rows("t_pd_packing_check_t"), 0);
    // No at the first question: the file is not even read.
    fx.Boxes().Reset();
    fx.Boxes().Answer(IDNO);
    // A missing file shows that a no at the first question stops the import before the file is
    // read: only the one question box appears.
    f.Edit2->setText(fx.Path("missing.txt"));
    f.Button1Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
  }
};

QTEST_MAIN(TestShipments)
#include "tst_shipments.moc"
