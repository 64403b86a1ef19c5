// Turnover boxes and picker assignments: the box-label rule as a pure function, the register with its switch, the
// scanning form's Enter flow by key events (re-binding, the count) and the re-check form.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "packing/BoxLabel.h"
#include "packing/unitboxreturn.h"
#include "packing/unitjhryyfhdgx.h"
#include "packing/unitsweep.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/Clock.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/DictionaryList.h"
#include "shell/mdPublic.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {
// Eight-digit prefix that most tests configure as the company prefix and also build into labels,
// so the label rule accepts them.
const QString kPrefix = QStringLiteral("69012345");
// positions 1-3, the prefix at 4-11, 12-16, the order number at 17-24, the box number at 25-28.
QString Label(const QString& prefix, const QString& order = QStringLiteral("O1234567"),
              const QString& box = QStringLiteral("B001")) {
  // The parts add up to 3 + 8 + 5 + 8 + 4 = 28 characters when prefix, order and box have their
  // default lengths, which is the full label that the rule and the re-check cut apart.
  return QStringLiteral("ABC") + prefix + QStringLiteral("XXXXX") + order + box;
}
}  // namespace

class TestBoxes : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Counts the rows of a table through the fixture's scalar query, so checks can compare a count
  // before and after a scan.
  int Rows(const QString& table) { return fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
  // Stores the prefix in the Packing section of the location ini, where the sweep and re-check
  // forms look it up. If the write fails, QVERIFY only returns from this helper; the calling test
  // is marked failed but keeps running.
  void SetPrefix(const QString& prefix) {
    QVERIFY(LocParaIni().WriteValues({{QStringLiteral("Packing"), QStringLiteral("CompanyPrefix"), prefix}}));
  }
  // A wedge scanner: the text, then Enter.
  void Scan(QLineEdit* edit, const QString& text) {
    // Focus comes first so that the key events and the Return reach this edit and the form's Enter
    // handling for it runs.
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  // labelRule is listed because it calls only BoxLabelRule and reads no table.
  void initTestCase() { fx.FunctionsWithoutDatabase({"labelRule"}); }
  void init() {
    // When the fixture cannot start, the globals and clock are left alone.
    if (!fx.Init()) return;
    ResetGlobals();
    // Operator 0000 and a fixed clock are what the scan and re-check tests later expect in the
    // stored operator and time columns.
    CurOp.CurOpNo = QStringLiteral("0000");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    TestClock::Set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  }
  void cleanup() {
    // The clock is released before the fixture cleans up, so no later test sees the fixed time.
    TestClock::Reset();
    fx.Cleanup();
  }

  void labelRule_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("number");
    // The accepted number is the order part, a dash, then the box part. At 20 characters only four
    // order characters remain and no box characters, giving O123-. Past 28 the extra characters
    // are dropped. Blanks around the label are trimmed first.
    QTest::newRow("28, right prefix") << Label(kPrefix) << kPrefix << true << "O1234567-B001";
    QTest::newRow("28 with blanks around") << "  " + Label(kPrefix) + " " << kPrefix << true << "O1234567-B001";
    QTest::newRow("28, wrong prefix") << Label("69012346") << kPrefix << false << "";
    QTest::newRow("20 characters") << Label(kPrefix).left(20) << kPrefix << true << "O123-";
    QTest::newRow("longer than 28") << Label(kPrefix) + "ZZZZ" << kPrefix << true << "O1234567-B001";
    // Ten characters cannot hold the prefix at positions 4-11, so the label is refused before any
    // comparison.
    QTest::newRow("too short for a prefix") << Label(kPrefix).left(10) << kPrefix << false << "";
    QTest::newRow("no prefix configured") << Label(kPrefix) << "" << false << "";
    // The label matches the configured prefix here, yet it is still refused: the prefix must be
    // eight digits.
    QTest::newRow("malformed prefix") << Label("6901234a") << "6901234a" << false << "";
    QTest::newRow("seven-digit prefix") << Label("6901234") << "6901234" << false << "";
  }
  void labelRule() {
    QFETCH(QString, label);
    QFETCH(QString, prefix);
    const BoxLabel r = BoxLabelRule(label, prefix);
    QTEST(r.accepted, "accepted");
    QTEST(r.number, "number");
  }

  // --- the register ----------------------------------------------------------------------------
  void registerShowsTheSwitch_data() {
    QTest::addColumn<QString>("stored");  // "-": no row
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("caption");
    QTest::newRow("0") << "0" << false << "暂停";
    QTest::newRow("1") << "1" << true << "启用";
    QTest::newRow("missing") << "-" << true << "启用";
  }
  // The switch is read from InforCode code 5004. A missing row shows the same state as a stored 1.
  void registerShowsTheSwitch() {
    QFETCH(QString, stored);
    // The "-" case deletes the row, so the form finds nothing to read.
    if (stored == "-")
      fx.Exec("delete from InforCode where Code='5004'");
    else
      fx.Exec("update InforCode set Infor='" + stored + "' where Code='5004'");
    Tfmunitboxreturn f;
    f.show();
    QTEST(f.CheckBox1->isChecked(), "checked");
    QTEST(f.CheckBox1->text(), "caption");
    // Showing only displays: the stored value stays.
    QCOMPARE(fx.Scalar("select count(*) from InforCode where Code='5004'"), stored == "-" ? "0" : "1");
    if (stored != "-") QCOMPARE(fx.Scalar("select Infor from InforCode where Code='5004'"), stored);
  }

  void registerSavesBoxes() {
    Tfmunitboxreturn f;
    f.suiEdit1->setText("T01");
    f.WNNumberEdit1->setText("1.5");
    // The weight is read back cast to text and then to a number, so 1.5 compares by value and not
    // by the database's text form.
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select cast(重量 as varchar(20)) from t_boxreturn_t where 周转箱编号='T01'").toDouble(), 1.5);
    // A second save of the same turnover box number is refused with a message and adds no row.
    f.ToolButton8Click();  // the same number again is refused
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("周转箱编号不能重复录入，请查对!"));
    QVERIFY(DM->qryOpenDs->Locate("周转箱编号", {"T01"}));
    // Clicking the located row puts the form in edit mode for T01. The number typed next is
    // ignored, and only the weight is rewritten, so one row remains.
    f.suiDBGrid1CellClick();
    f.suiEdit1->setText("T99");  // ignored: only the weight changes
    f.WNNumberEdit1->setText("2");
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select cast(重量 as varchar(20)) from t_boxreturn_t where 周转箱编号='T01'").toDouble(), 2.0);
    QCOMPARE(Rows("t_boxreturn_t"), 1);
    QCOMPARE(f.suiEdit1->maxLength(), 15);
  }

  // --- scanning --------------------------------------------------------------------------------
  void scanFlowSavesThePair() {
    SetPrefix(kPrefix);
    Tfmunitsweep f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The count label starts at zero and the list is empty before anything is scanned.
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合计:0  条"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    const int logs = Rows("OperateLog");
    Scan(f.suiEdit1, "Z001");
    // Enter on the turnover box edit moves focus to the label edit without saving anything.
    QCOMPARE(QApplication::focusWidget(), f.suiEdit2);
    Scan(f.suiEdit2, Label(kPrefix));
    // One row holds the standard box number from the label rule, the operator, the date only and
    // flag 0.
    QCOMPARE(fx.Scalar("select 标准箱箱号 || '|' || 扫描人员 || '|' || 扫描时间 || '|' || 标志 from t_boxsweep_t "
                       "where 周转箱箱号='Z001'"),
             QStringLiteral("O1234567-B001|0000|2026-12-14|0"));
    QVERIFY(f.suiEdit1->text().isEmpty() && f.suiEdit2->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), f.suiEdit1);
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合计:1  条"));
    // A first binding adds exactly one OperateLog row.
    QCOMPARE(Rows("OperateLog"), logs + 1);
    // The same turnover box again, to another standard box, another day and operator: re-bound.
    CurOp.CurOpNo = QStringLiteral("0007");
    TestClock::Set(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Scan(f.suiEdit1, "Z001");
    Scan(f.suiEdit2, Label(kPrefix, "O7654321", "B002"));
    // The turnover box is still current (flag 0), so the row is rewritten in place with the new
    // box, operator and date, and no second row is added.
    QCOMPARE(Rows("t_boxsweep_t"), 1);
    QCOMPARE(fx.Scalar("select 标准箱箱号 || '|' || 扫描人员 || '|' || 扫描时间 from t_boxsweep_t"),
             QStringLiteral("O7654321-B002|0007|2026-12-15"));
    // The log count is unchanged, so a re-bind writes no log entry.
    QCOMPARE(Rows("OperateLog"), logs + 1);
    // A binding that is no longer current is not re-bound: a new row.
    fx.Exec("update t_boxsweep_t set 标志='1'");
    Scan(f.suiEdit1, "Z001");
    Scan(f.suiEdit2, Label(kPrefix));
    QCOMPARE(Rows("t_boxsweep_t"), 2);
    QCOMPARE(f.CountLabel->text(), QStringLiteral("合计:2  条"));
    // 刷新 lists every binding, newest first.
    f.ToolButton13->click();
    // The refresh lists the non-current binding too, so both rows appear.
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
  }

  // A re-bind the database refuses is said with its cause; one that finds no current binding
  // (changed meanwhile) is said, not counted as saved. The binding stays as it was.
  void rebindNotStored_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("refused") << int(RefusedWrites::Raise);
    QTest::newRow("no row changed") << int(RefusedWrites::Skip);
  }
  void rebindNotStored() {
    QFETCH(int, how);
    SetPrefix(kPrefix);
    Tfmunitsweep f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Scan(f.suiEdit1, "Z001");
    Scan(f.suiEdit2, Label(kPrefix));
    const int logs = Rows("OperateLog");
    // The message boxes are cleared so that only the re-bind's message is counted.
    fx.Boxes().Reset();
    {
      // The refusal covers only this block; it ends before the checks, so the reads below see the
      // real table.
      RefusedWrites refusal(fx, QStringLiteral("t_boxsweep_t"), QStringLiteral("update"), RefusedWrites::How(how));
      Scan(f.suiEdit1, "Z001");
      Scan(f.suiEdit2, Label(kPrefix, "O7654321", "B002"));
    }
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    const QString told = fx.Boxes().Texts().first();
    if (how == RefusedWrites::Skip) {
      QCOMPARE(told, NoRowToUpdateText());
    } else {
      // The message must start with the save-failed text and carry something after it: the
      // database's cause.
      QVERIFY2(told.startsWith(SettingsTableForm::SaveFailedText()) && told != SettingsTableForm::SaveFailedText(),
               qPrintable(told));
    }
    // The first binding, its single row and the log count all stay as they were.
    QCOMPARE(fx.Scalar("select 标准箱箱号 from t_boxsweep_t"), QStringLiteral("O1234567-B001"));
    QCOMPARE(Rows("t_boxsweep_t"), 1);
    QCOMPARE(Rows("OperateLog"), logs);
  }

  void wrongPrefixKeepsTheLabel_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("prefixMissing");  // no usable prefix: said as such, not as a misread label
    // Another valid prefix gives the misread-label message. An empty or malformed one gives the
    // no-prefix message instead.
    QTest::newRow("other prefix") << "69012346" << false;
    QTest::newRow("none configured") << "" << true;
    QTest::newRow("malformed") << "6901x345" << true;
  }
  void wrongPrefixKeepsTheLabel() {
    QFETCH(QString, configured);
    QFETCH(bool, prefixMissing);
    const QString noPrefix = QStringLiteral("没有设置公司前缀（LocPara.ini [Packing] CompanyPrefix），不能识别箱标签。");
    SetPrefix(configured);
    {
      // This block ends the sweep form before the re-check form opens.
      Tfmunitsweep f;
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      Scan(f.suiEdit1, "Z001");
      Scan(f.suiEdit2, Label(kPrefix));
      QCOMPARE(fx.Boxes().Texts(), QStringList{prefixMissing ? noPrefix : "标准箱箱号扫描输入错，请重新输入!"});
      // The rejected label stays in the edit and keeps focus, so it can be corrected, and no row
      // is saved.
      QCOMPARE(f.suiEdit2->text(), Label(kPrefix));
      QCOMPARE(QApplication::focusWidget(), f.suiEdit2);
      QCOMPARE(Rows("t_boxsweep_t"), 0);
    }
    // The re-check reads labels by the same prefix.
    fx.Boxes().Reset();
    Tfmunitboxcheck f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // A 30-character label goes through the same prefix rule in the re-check, with the same two
    // messages.
    Scan(f.suiEdit1, Label(kPrefix) + "ZZ");
    QCOMPARE(fx.Boxes().Texts(), QStringList{prefixMissing ? noPrefix : "箱号扫描输入错，请重新输入!"});
    QCOMPARE(QApplication::focusWidget(), f.suiEdit1);
  }

  // --- re-check --------------------------------------------------------------------------------
  void recheckLabels_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");  // empty: refused
    // Labels of 20 and 25 characters are stored unchanged, without a prefix test.
    QTest::newRow("20, no test") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("25, no test") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // At 26 characters the prefix is tested and the number keeps only two box characters, B0. At
    // 30 the extra characters are dropped, as in the label rule.
    QTest::newRow("26, right prefix") << Label(kPrefix).left(26) << "O1234567-B0";
    QTest::newRow("26, wrong prefix") << Label("11111111").left(26) << "";
    QTest::newRow("30, wrong prefix") << Label("11111111") + "ZZ" << "";
    QTest::newRow("30, right prefix") << Label(kPrefix) + "ZZ" << "O1234567-B001";
  }
  void recheckLabels() {
    QFETCH(QString, label);
    QFETCH(QString, stored);
    SetPrefix(kPrefix);
    Tfmunitboxcheck f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Scan(f.suiEdit1, label);
    if (stored.isEmpty()) {
      // A refused label keeps focus on the box edit, and the product edit is never reached.
      QCOMPARE(fx.Boxes().Texts(), QStringList{"箱号扫描输入错，请重新输入!"});
      QCOMPARE(QApplication::focusWidget(), f.suiEdit1);
      return;
    }
    QCOMPARE(QApplication::focusWidget(), f.suiEdit2);
    Scan(f.suiEdit2, "P1");
    QCOMPARE(fx.Scalar("select 箱号 from t_boxcheck_t"), stored);
  }

  void recheckSameProductTwice() {
    Tfmunitboxcheck f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The quantity is fixed at 1 and cannot be edited.
    QCOMPARE(f.suiEdit4->text(), QStringLiteral("1"));
    QVERIFY(!f.suiEdit4->isEnabled());
    for (int i = 0; i < 2; ++i) {
      Scan(f.suiEdit1, "K88-01");
      Scan(f.suiEdit2, "P1");
    }
    // Two identical box and product scans make two rows; they are not merged into one quantity.
    QCOMPARE(fx.Scalar("select count(*) from t_boxcheck_t where 箱号='K88-01' and 产品编码='P1' and 数量=1 and "
                       "扫描人员='0000' and 时间='2026-12-14'"),
             QStringLiteral("2"));
    QCOMPARE(QApplication::focusWidget(), f.suiEdit1);
  }

  // --- pickers and delivery orders -------------------------------------------------------------
  void pickerRelation() {
    // Employees are inserted out of number order, and two share a name.
    fx.Exec("insert into t_yzxm_t (员工编号, 姓名) values ('E2', '李四')");
    fx.Exec("insert into t_yzxm_t (员工编号, 姓名) values ('E1', '张三')");
    fx.Exec("insert into t_yzxm_t (员工编号, 姓名) values ('E3', '张三')");
    Tfmunitjhryyfhdgx f;
    QCOMPARE(f.windowTitle(), QStringLiteral("捡货人员与发货单的关系设置"));
    // In employee-number order; equal names twice.
    QStringList names;
    for (int i = 0; i < f.ComboBox1->count(); ++i) names << f.ComboBox1->itemText(i);
    // Index 1 is E2's name, the one selected below.
    QCOMPARE(names, (QStringList{"张三", "李四", "张三"}));
    QCOMPARE(f.suiEdit1->maxLength(), 10);
    f.suiEdit1->setText("K88-01");
    f.ComboBox1->setCurrentIndex(1);
    f.ToolButton8Click();
    // No duplicate check exists here: both saves insert.
    f.ToolButton8Click();  // saving twice inserts twice
    QCOMPARE(fx.Scalar("select count(*) from t_jhry_chd_t where 发货单号='K88-01' and 捡货人员='李四'"), QStringLiteral("2"));
    // A clicked row rewritten: a typed name no employee bears, a changed order number.
    QVERIFY(DM->qryOpenDs->Locate("发货单号", {"K88-01"}));
    // The clicked row loads its picker into the combo. Saving then rewrites that row with the new
    // order number and a typed name that is not in the list, so the count stays 2.
    f.suiDBGrid1CellClick();
    QCOMPARE(f.ComboBox1->currentText(), QStringLiteral("李四"));
    f.suiEdit1->setText("K88-02");
    f.ComboBox1->setEditText("王五");
    f.ToolButton8Click();
    QCOMPARE(Rows("t_jhry_chd_t"), 2);
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t where 发货单号='K88-02'"), QStringLiteral("王五"));
    // Empty picker refused.
    f.ToolButton4Click();
    f.suiEdit1->setText("K1");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("捡货人员不能为空，请输入!"));
    QCOMPARE(Rows("t_jhry_chd_t"), 2);
  }

  void pickerListOfNoEmployees() {
    Tfmunitjhryyfhdgx f;
    // With no employees the combo is empty, but a typed name is still saved as the picker.
    QCOMPARE(f.ComboBox1->count(), 0);
    f.suiEdit1->setText("K1");
    f.ComboBox1->setEditText("赵六");
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select 捡货人员 from t_jhry_chd_t"), QStringLiteral("赵六"));
  }
};

// QTEST_MAIN creates the application object that the widget tests need. The moc include supplies
// the meta-object code for this file's Q_OBJECT class.
QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
