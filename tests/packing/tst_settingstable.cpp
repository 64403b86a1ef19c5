// The packing-check list forms: the list pattern (on the reason lists) and the four settings
// tables with their switches.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "packing/Packing.h"
#include "packing/PackingSwitch.h"
#include "packing/bhgyy.h"
#include "packing/bhrysz.h"
#include "packing/bzszlsz.h"
#include "packing/hgyy.h"
#include "packing/tscpwcsz.h"
#include "packing/unitcpxx.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "shell/unitfind.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_unitfind.h"

using namespace mdPublic;

namespace {
// The texts the list forms show for a blank code, a repeated code and a delete with nothing
// loaded; the checks compare whole box texts against these, so they must match the forms' wording
// exactly.
const QString kEmptyCode = QStringLiteral("编码不能为空，请输入!");
const QString kDuplicateCode = QStringLiteral("编码不能重复录入，请查对!");
const QString kNothingLoaded = QStringLiteral("对不起，请您先选中要删除的记录！");

// Makes the list row whose caption holds value the current one and clicks it.
void ClickRow(SettingsTableForm& form, const QString& caption, const QString& value) {
  // QVERIFY inside this helper returns only from the helper; a failed Locate marks the calling
  // test failed, but that test keeps running.
  QVERIFY(DM->qryOpenDs->Locate(caption, {value}));
  // The grid click is called directly, with no mouse event, so the form loads its panel from
  // whatever record Locate just made current in DM->qryOpenDs.
  form.suiDBGrid1CellClick();
}
}  // namespace

class TestSettingsTable : public QObject {
  Q_OBJECT
  TestFixture fx;

  // The table name is appended unquoted, so it must be a bare table name; the count comes back
  // through fx.Scalar and is converted with toInt.
  int Rows(const QString& table) { return fx.Scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
  // Callers read this before an action and compare it afterwards, to see whether the action added
  // an OperateLog row.
  int LogRows() { return Rows(QStringLiteral("OperateLog")); }

 private slots:
  void initTestCase() {
    // Each of these three test functions stores nothing in its own steps: it only opens a form,
    // moves the record or has its save refused.
    fx.ReadOnlyFunctions({"orderFollowsSharedDirection", "unknownPickerGivesBlankName", "movesLeaveThePanel"});
  }
  void init() {
    if (!fx.Init()) return;
    // The globals are reset first; the operator 0000 and station 1 that the forms read are set
    // afterwards, so they keep these values whatever the reset clears.
    ResetGlobals();
    CurOp.CurOpNo = QStringLiteral("0000");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    fx.SetUp([this] {
      // Every list check relies on these three qualified reasons: ascending order A1, B2, C3, a
      // single match for 外观, and the moves between them.
      fx.Exec(QStringLiteral("insert into t_hgyy_t values ('A1', '称重合格'), ('B2', '外观合格'), ('C3', '数量合格')"));
    });
    // Registered for each test and cleared in cleanup, so that CreateForm(form) in
    // numberEditsRefuseNotNumbers can find the packing classes by name.
    RegisterPackingForms();
  }
  void cleanup() {
    ClearFormRegistry();
    fx.Cleanup();
  }

  // --- the list pattern -------------------------------------------------------------------
  void saveChecksAndWrites() {
    Tfmhgyy f;
    // Each form opens its list on DM->qryOpenDs, and ListColumn reads it from there, ascending by
    // code unless ListOrder says otherwise.
    QCOMPARE(ListColumn("编码"), (QStringList{"A1", "B2", "C3"}));
    // A code of blanks only.
    f.suiEdit1->setText("   ");
    // Blanks alone count as empty, yet " D4 " is later stored with its blanks, so trimming is used
    // only for the emptiness check.
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{kEmptyCode});
    // The empty-code message offers only a Yes button and shows a warning icon.
    QCOMPARE(fx.Boxes().Records().last().buttons, MsgButtons::Yes);
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Warning);
    // A code with blanks is stored with them; the second 保存 is a duplicate.
    fx.Boxes().Reset();
    f.suiEdit1->setText(" D4 ");
    // The quote in the reason is stored exactly as typed.
    f.suiEdit2->setText("A'B");
    const int logs = LogRows();
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    // The stored key is " D4 " with both blanks, matched here by an exact equality.
    QCOMPARE(fx.Scalar("select 合格原因 from t_hgyy_t where 编码=' D4 '"), QStringLiteral("A'B"));
    // A successful insert adds exactly one OperateLog row.
    QCOMPARE(LogRows(), logs + 1);
    QCOMPARE(ListColumn("编码").size(), 4);
    // After the save the panel still holds an unsaved new row, so a second 保存 tries " D4 " again
    // and the form's own duplicate check refuses it; the row count stays 4.
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{kDuplicateCode});
    QCOMPARE(Rows("t_hgyy_t"), 4);
    // A stored code with blanks loads from the list and updates.
    fx.Boxes().Reset();
    ClickRow(f, "编码", " D4 ");
    // suiEdit3 holds the key of the loaded row, blanks included, and the update is keyed on it.
    QCOMPARE(f.suiEdit3->text(), QStringLiteral(" D4 "));
    // A new code typed in suiEdit1 does not rename the row: the update goes to " D4 " by way of
    // suiEdit3, so no ZZ row appears.
    f.suiEdit1->setText("ZZ");
    f.suiEdit2->setText("改过");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(fx.Scalar("select 合格原因 from t_hgyy_t where 编码=' D4 '"), QStringLiteral("改过"));
    QCOMPARE(fx.Scalar("select count(*) from t_hgyy_t where 编码='ZZ'"), QStringLiteral("0"));
    QCOMPARE(LogRows(), logs + 2);
    // The row deleted meanwhile: the update says so and logs nothing.
    fx.Exec("delete from t_hgyy_t where 编码=' D4 '");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{NoRowToUpdateText()});
    QCOMPARE(LogRows(), logs + 2);
  }

  void deleteAsksAndEmpties() {
    // On the fail reasons, 导出 is visible but its click opens no modal form, and ToolButton9 is
    // hidden.
    Tfmbhgyy f;  // the fail reasons: its visible 导出 does nothing
    QVERIFY(!f.ToolButton3->isHidden());
    QCOMPARE(f.ToolButton3->text(), QStringLiteral("导出"));
    QVERIFY(f.ToolButton9->isHidden());
    f.ToolButton3Click();
    QCOMPARE(ModalFormsShown(), QStringList());
    fx.Exec("insert into t_bhgyy_t values ('X1', '破损')");
    // ToolButton13 is 刷新; it reloads the list so that X1 appears in it.
    f.ToolButton13Click();
    // Nothing loaded.
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{kNothingLoaded});
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Information);
    // No keeps the row, Yes deletes it and empties the panel, without a log row.
    ClickRow(f, "编码", "X1");
    fx.Boxes().Reset();
    // The answer is set before the click; No leaves the row in place, and the question quotes the
    // code in “”.
    fx.Boxes().Answer(IDNO);
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"您确定要删除“X1”记录吗？"});
    QCOMPARE(Rows("t_bhgyy_t"), 1);
    const int logs = LogRows();
    // Yes deletes the row, empties the list and clears all three edits; unlike a save, a delete
    // adds no log row.
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QCOMPARE(Rows("t_bhgyy_t"), 0);
    QCOMPARE(ListColumn("编码"), QStringList());
    QVERIFY(f.suiEdit1->text().isEmpty() && f.suiEdit2->text().isEmpty() && f.suiEdit3->text().isEmpty());
    QCOMPARE(LogRows(), logs);
    // A row another station deleted meanwhile: said, and the panel empties as after a delete.
    fx.Exec("insert into t_bhgyy_t values ('X2', '划伤')");
    f.ToolButton13Click();
    ClickRow(f, "编码", "X2");
    // Another station removes the row after it was loaded; the delete reports RowGoneText around
    // DeleteFailedText and clears the panel as a successful delete does.
    fx.Exec("delete from t_bhgyy_t");
    fx.Boxes().Reset();
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QCOMPARE(fx.Boxes().Texts().last(), RowGoneText(SettingsTableForm::DeleteFailedText()));
    QVERIFY(f.suiEdit1->text().isEmpty());
  }

  // A statement the database refuses is said; the panel stays.
  void refusedStatementsAreSaid() {
    Tfmhgyy f;
    ClickRow(f, "编码", "A1");
    // Dropping the table makes both the update and the delete fail inside the database itself.
    fx.Exec("drop table t_hgyy_t");
    const int logs = LogRows();
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts()[0].startsWith(SettingsTableForm::SaveFailedText()), qPrintable(fx.Boxes().Texts()[0]));
    // The message is longer than SaveFailedText alone, so the database's reason is appended to it.
    QVERIFY(fx.Boxes().Texts()[0].size() > SettingsTableForm::SaveFailedText().size());  // and why
    fx.Boxes().Reset();
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QVERIFY(fx.Boxes().Texts().last().startsWith(SettingsTableForm::DeleteFailedText()));
    // A failed delete leaves the loaded key A1 in the panel.
    QCOMPARE(f.suiEdit3->text(), QStringLiteral("A1"));
    QCOMPARE(LogRows(), logs);
    // The failure is also written to ErrorLog.txt, read as GBK, tagged with the class and method
    // that hit it.
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains("SettingsTableForm=>ToolButton6Click"));
  }

  void movesLeaveThePanel() {
    Tfmhgyy f;
    // The current record goes B2, then A1, then C3, then B2 again.
    ClickRow(f, "编码", "B2");
    f.ToolButton14Click();
    QCOMPARE(DM->qryOpenDs->FieldByName("编码").AsString(), QStringLiteral("A1"));
    f.ToolButton17Click();
    QCOMPARE(DM->qryOpenDs->FieldByName("编码").AsString(), QStringLiteral("C3"));
    f.ToolButton15Click();
    QCOMPARE(DM->qryOpenDs->FieldByName("编码").AsString(), QStringLiteral("B2"));
    // After the moves the panel shows B2's key and reason.
    QCOMPARE(f.suiEdit3->text(), QStringLiteral("B2"));
    QCOMPARE(f.suiEdit2->text(), QStringLiteral("外观合格"));
  }

  void orderFollowsSharedDirection() {
    // ListOrder.dir is shared with the weighing screen; the form sorts by it, leading blanks and
    // all, and leaves it as it found it.
    ListOrder.dir = QStringLiteral("  DESC");  // left by the weighing screen
    Tfmhgyy f;
    QCOMPARE(ListColumn("编码"), (QStringList{"C3", "B2", "A1"}));
    QCOMPARE(ListOrder.dir, QStringLiteral("  DESC"));
  }

  // 查找 shows the matches until 刷新; the chooser's 确定 leaves the list empty until 刷新.
  void findChooserAndRefresh() {
    Tfmhgyy f;
    // The hook picks the second column, types 外观 and confirms, each step a direct call on the find
    // dialog; sc_colSelect is called by hand after the index is changed.
    SetModalHook("Tunit_find", [](QDialog* d) {
      auto* find = static_cast<Tunit_find*>(d);
      find->ui->sc_col->setCurrentIndex(1);
      find->sc_colSelect(1);
      find->ui->sc_text->setEditText("外观");
      find->suiButton1Click();
    });
    f.ToolButton11Click();
    // 查找 narrows the list to B2 alone, the only reason containing 外观, until 刷新 restores all three.
    QCOMPARE(ListColumn("编码"), QStringList{"B2"});
    f.ToolButton13Click();
    QCOMPARE(ListColumn("编码").size(), 3);
    // BitBtn3 is the chooser's 确定; afterwards the dataset is still open but holds no records.
    SetModalHook("Tfmbrush", [](QDialog* d) { static_cast<Tfmbrush*>(d)->BitBtn3Click(); });
    f.ToolButton12Click();
    QVERIFY(DM->qryOpenDs->Active());
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    f.ToolButton13Click();
    QCOMPARE(ListColumn("编码").size(), 3);
    // After find, chooser and refresh, the list still belongs to t_hgyy_t.
    QCOMPARE(f.List()->Table(), QStringLiteral("t_hgyy_t"));
  }

  // --- the switches -------------------------------------------------------------------------
  void switchShownNotWritten_data() {
    QTest::addColumn<QString>("code");
    // Infor "1" shows checked with 启用; "2" and any other stored value show unchecked with 暂停; a
    // missing row shows checked with 启用.
    QTest::addColumn<QString>("stored");  // "-": no row
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("caption");
    for (const char* code : {"5001", "5002"}) {
      QTest::addRow("%s on", code) << code << "1" << true << "启用";
      QTest::addRow("%s off", code) << code << "2" << false << "暂停";
      QTest::addRow("%s three", code) << code << "3" << false << "暂停";
      QTest::addRow("%s missing", code) << code << "-" << true << "启用";
    }
  }
  void switchShownNotWritten() {
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    QFETCH(QString, caption);
    // The SQL is built from the data rows' fixed codes and values.
    if (stored == "-") fx.Exec("delete from InforCode where Code='" + code + "'");
    else fx.Exec("update InforCode set Infor='" + stored + "' where Code='" + code + "'");
    std::unique_ptr<SettingsTableForm> f;
    QCheckBox* box;
    if (code == "5001") {
      auto* t = new Tfmtscpwcsz;
      box = t->CheckBox1;
      f.reset(t);
    } else {
      auto* b = new Tfmbzszlsz;
      box = b->CheckBox1;
      // The 5002 switch on the box-model form is shown but disabled.
      QVERIFY(!box->isEnabled());
      f.reset(b);
    }
    // FormShow is called directly; it is what loads the switch from InforCode.
    f->FormShow();
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(box->text(), caption);
    // coalesce(max(Infor), '-') yields "-" when no row exists, so both the stored and the missing
    // cases prove that showing the switch writes nothing.
    QCOMPARE(fx.Scalar("select coalesce(max(Infor), '-') from InforCode where Code='" + code + "'"), stored);
  }

  void clickWritesSwitch() {
    Tfmtscpwcsz f;
    f.FormShow();  // the seed holds "2"
    QVERIFY(!f.CheckBox1->isChecked());
    // Each click writes at once: checking stores "1" with 启用, unchecking stores "2" with 暂停.
    f.CheckBox1->click();
    QCOMPARE(f.CheckBox1->text(), QStringLiteral("启用"));
    QCOMPARE(fx.Scalar("select Infor from InforCode where Code='5001'"), QStringLiteral("1"));
    f.CheckBox1->click();
    QCOMPARE(f.CheckBox1->text(), QStringLiteral("暂停"));
    QCOMPARE(fx.Scalar("select Infor from InforCode where Code='5001'"), QStringLiteral("2"));
  }

  // A switch the database does not store (the update refused, or no row to update) is said
  // and shows what it showed before the click.
  void unsavedSwitchIsSaid_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("update refused") << true;
    QTest::newRow("row missing") << false;
  }
  void unsavedSwitchIsSaid() {
    QFETCH(bool, refused);
    Tfmtscpwcsz f;
    f.FormShow();  // the seed holds "2"
    {
      std::unique_ptr<RefusedWrites> refusal;
      // The refusal is held in the inner block, so it applies only to the click; a missing row is
      // produced by deleting 5001 instead.
      if (refused) refusal = std::make_unique<RefusedWrites>(fx, "InforCode", "update");
      else fx.Exec("delete from InforCode where Code='5001'");
      f.CheckBox1->click();
    }
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    const QString told = fx.Boxes().Texts().first();
    // Both cases start with SwitchNotSavedText("5001"); the missing row adds "：设置表" straight after
    // it.
    QVERIFY2(told.startsWith(SwitchNotSavedText("5001") + (refused ? QString() : QStringLiteral("：设置表"))), qPrintable(told));
    // The box and its caption go back to what they showed before the click, and the stored value
    // stays "2", or stays absent.
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.CheckBox1->text(), QStringLiteral("暂停"));
    QCOMPARE(fx.Scalar("select coalesce(max(Infor), '-') from InforCode where Code='5001'"),
             QString::fromLatin1(refused ? "2" : "-"));
  }

  // --- the special-product tolerances ------------------------------------------------------
  void toleranceChecks_data() {
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("message");
    // "0" and "0.0000" both count as zero and get the same message; empty has its own message; 2.5
    // is stored.
    QTest::newRow("zero") << "0" << "准许误差不能为零，请输入!";
    QTest::newRow("zero with decimals") << "0.0000" << "准许误差不能为零，请输入!";
    QTest::newRow("empty") << "" << "准许误差不能为空，请输入!";
    QTest::newRow("number") << "2.5" << "";
  }
  void toleranceChecks() {
    QFETCH(QString, tolerance);
    QFETCH(QString, message);
    // The product name is stored with blanks, yet suiEdit2 shows it trimmed once the number is
    // typed.
    fx.Exec("insert into t_base_pd_t values ('P01', ' 苹果 ', '690', '甲')");
    Tfmtscpwcsz f;
    // ToolButton4 is 添加; it starts a new row in the panel.
    f.ToolButton4Click();
    f.suiEdit1->setText("P01");
    QCOMPARE(f.suiEdit2->text(), QStringLiteral("苹果"));
    f.WNNumberEdit1->setText(tolerance);
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Rows("t_dict_tscpwc_t"), message.isEmpty() ? 1 : 0);
    if (!message.isEmpty()) return;
    // With the default radio the stored tolerance type is W.
    QCOMPARE(fx.Scalar("select 误差类型 from t_dict_tscpwc_t"), QStringLiteral("W"));
    QCOMPARE(ListColumn("特殊产品名称"), QStringList{"苹果"});
    // A second insert of the number is refused by the key and said.
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts()[0].startsWith(SettingsTableForm::SaveFailedText()));
    QCOMPARE(Rows("t_dict_tscpwc_t"), 1);
  }

  // Escape in 准许误差 takes the entry back and nothing more: the form stays open with its new,
  // unsaved row, which then saves.
  void escapeKeepsUnsavedRow() {
    fx.Exec("insert into t_base_pd_t values ('P01', '苹果', '690', '甲')");
    Tfmtscpwcsz f;
    f.show();
    f.ToolButton4Click();
    f.suiEdit1->setText("P01");
    f.WNNumberEdit1->setFocus();
    f.WNNumberEdit1->setText("2.5");
    // Escape undoes the typed 2.5 only; the form stays visible and the product number stays in the
    // panel.
    QTest::keyClick(f.WNNumberEdit1, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(f.suiEdit1->text(), QStringLiteral("P01"));
    f.WNNumberEdit1->setText("2.5");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(ListColumn("特殊产品名称"), QStringList{"苹果"});
  }

  void lowerCaseTypeLoadsAsPercentage() {
    // The type is stored as lower-case w, yet it loads with RadioButton2 checked and is saved back
    // as P.
    fx.Exec("insert into t_dict_tscpwc_t values ('P02', 3.25, 'w')");
    Tfmtscpwcsz f;
    ClickRow(f, "特殊产品编号", "P02");
    QVERIFY(f.RadioButton2->isChecked());
    QCOMPARE(f.WNNumberEdit1->text(), QStringLiteral("3.25"));
    // There is no product P02, so the name edit shows a single blank.
    QCOMPARE(f.suiEdit2->text(), QStringLiteral(" "));  // no such product
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select 误差类型 from t_dict_tscpwc_t where 特殊产品编号='P02'"), QStringLiteral("P"));
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    // The confirmation names the code and calls it a 特殊产品名称.
    QCOMPARE(fx.Boxes().Texts(), QStringList{"您确定要删除“P02”特殊产品名称吗？"});
    QCOMPARE(Rows("t_dict_tscpwc_t"), 0);
    // The delete clears the panel but leaves the tolerance edit as it was.
    QCOMPARE(f.WNNumberEdit1->text(), QStringLiteral("3.25"));  // the tolerance stays
  }

  // --- locations and pickers -----------------------------------------------------------------
  void periodFilter() {
    // K1 runs 13–13, K2 runs 1–31 and K3 runs 12–13; the filter keeps rows with start >= first
    // date and end <= second date.
    fx.Exec("insert into t_agein_emp_t (库位, 摆货人编号, 摆货人姓名, 起始时间, 结束时间) values "
            "('K1', 'E1', '张三', '2026-12-13', '2026-12-13'), ('K2', 'E2', '李四', '2026-12-01', '2026-12-31'), "
            "('K3', 'E3', '王五', '2026-12-12', '2026-12-13')");
    Tfmbhrysz f;  // today is 2026-12-13
    // With both pickers on today only K1 passes: K3 starts on the 12th and K2 on the 1st.
    QCOMPARE(ListColumn("库位"), QStringList{"K1"});
    f.DateTimePicker1->setDate(QDate(2026, 12, 2));
    f.DateTimePicker2->setDate(QDate(2026, 12, 31));
    f.ToolButton13Click();
    // From the 2nd to the 31st, K1 and K3 pass; K2 still fails because it starts on the 1st.
    QCOMPARE(ListColumn("库位"), (QStringList{"K1", "K3"}));
    f.DateTimePicker1->setDate(QDate(2026, 12, 1));
    f.ToolButton13Click();
    QCOMPARE(ListColumn("库位"), (QStringList{"K1", "K2", "K3"}));
    // The filter is stored as plain text in the list's where clause, with dates quoted in
    // yyyy-MM-dd.
    QCOMPARE(f.List()->List().where, QStringLiteral("where 起始时间>='2026-12-01' and 结束时间<='2026-12-31'"));
    // A row loads with its dates; the end before the start is refused.
    ClickRow(f, "库位", "K2");
    QCOMPARE(f.suiEdit4->text(), QStringLiteral("李四"));
    QCOMPARE(f.DateTimePicker2->date(), QDate(2026, 12, 31));
    f.DateTimePicker2->setDate(QDate(2026, 11, 30));
    f.ToolButton8Click();
    // An end date before the start date is refused with an error icon and an empty caption.
    QCOMPARE(fx.Boxes().Texts(), QStringList{"请注意起始时间不能大于截止时间！"});
    QCOMPARE(fx.Boxes().Records().last().caption, QString());
    QCOMPARE(fx.Boxes().Records().last().icon, MsgIcon::Error);
    // 导出 opens the picker-location import.
    f.ToolButton3Click();
    // On this form ToolButton3 opens the picker-location import.
    QCOMPARE(ModalFormsShown(), QStringList{"TFmunitinputfile"});
  }

  // A stored date that is no date: the conversion message, the edits filled before keep theirs.
  void badStoredDate() {
    fx.Exec("insert into t_agein_emp_t (库位, 摆货人编号, 摆货人姓名, 起始时间, 结束时间) values "
            "('K5', 'E5', '钱七', '2026-13-45', '2026-12-13')");
    Tfmbhrysz f;
    // The where clause is cleared and rebuilt, so the period filter no longer applies and K5,
    // whose start is not today, can be located.
    f.List()->List().where.clear();
    BuildCaptionSelectWhere(&f.List()->List(), DM->qryOpenDs);
    ClickRow(f, "库位", "K5");
    // Loading the row gives one error box that quotes the bad date; the location and name, filled
    // before the date, keep their values.
    QCOMPARE(fx.Boxes().Records().size(), 1);
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
    QVERIFY(fx.Boxes().Texts().first().contains("2026-13-45"));
    QCOMPARE(f.suiEdit1->text(), QStringLiteral("K5"));
    QCOMPARE(f.suiEdit4->text(), QStringLiteral("钱七"));
  }

  void unknownPickerGivesBlankName() {
    Tfmbhrysz f;
    f.suiEdit1->setText("K9");
    f.suiEdit2->setText("NOBODY");
    // An unknown picker number fills the name edit with a single blank, and 保存 treats that blank
    // as an empty name.
    QCOMPARE(f.suiEdit4->text(), QStringLiteral(" "));
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"拣货人姓名不能为空，请输入!"});
  }

  // A name typed after the blank an unknown number shows is stored without that blank.
  void nameTypedAfterUnknownPickerIsTrimmed() {
    Tfmbhrysz f;
    f.suiEdit1->setText("K9");
    f.suiEdit2->setText("NOBODY");
    QCOMPARE(f.suiEdit4->text(), QStringLiteral(" "));
    // end(false) moves the cursor to the end without selecting, so the name is inserted after the
    // blank and " 孙八" is stored as 孙八.
    f.suiEdit4->end(false);
    f.suiEdit4->insert(QStringLiteral("孙八"));
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(fx.Scalar("select 摆货人姓名 from t_agein_emp_t where 库位='K9'"), QStringLiteral("孙八"));
    ClickRow(f, "库位", "K9");
    // Names typed by hand are trimmed too: " 孙八八 " is stored as 孙八八.
    f.suiEdit4->setText(QStringLiteral(" 孙八八 "));
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select 摆货人姓名 from t_agein_emp_t where 库位='K9'"), QStringLiteral("孙八八"));
  }

  void pickerSavedAndDeleted() {
    // The name is stored with blanks, and the lookup shows it trimmed.
    fx.Exec("insert into t_yzxm_t values ('E07', ' 赵六 ')");
    Tfmbhrysz f;
    f.suiEdit1->setText("K7");
    f.suiEdit2->setText("E07");
    QCOMPARE(f.suiEdit4->text(), QStringLiteral("赵六"));
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    // A new row takes today as both its start and its end.
    QCOMPARE(fx.Scalar("select 起始时间 || '/' || 结束时间 from t_agein_emp_t where 库位='K7'"),
             QStringLiteral("2026-12-13/2026-12-13"));
    ClickRow(f, "库位", "K7");
    fx.Boxes().Answer(IDYES);
    f.ToolButton6Click();
    QCOMPARE(Rows("t_agein_emp_t"), 0);
    // After the delete the name edit holds a single blank, as for an unknown number.
    QCOMPARE(f.suiEdit4->text(), QStringLiteral(" "));
  }

  // --- box models --------------------------------------------------------------------------
  void boxModels() {
    // The NULL increment loads as "0", and 添加 leaves that value in place.
    fx.Exec("insert into t_standard_set_t values ('M1', 1.5, null)");
    Tfmbzszlsz f;
    ClickRow(f, "空箱型号", "M1");
    QCOMPARE(f.WNNumberEdit2->text(), QStringLiteral("0"));
    f.ToolButton4Click();
    QCOMPARE(f.WNNumberEdit2->text(), QStringLiteral("0"));  // 添加 keeps the increment
    f.suiEdit1->setText("M1");
    f.WNNumberEdit1->setText("2");
    f.ToolButton8Click();
    // The form's own check catches a repeated box model before any insert is attempted.
    QCOMPARE(fx.Boxes().Texts(), QStringList{"空箱型号不能重复录入，请查对!"});
    fx.Boxes().Reset();
    f.suiEdit1->setText(" M2 ");
    f.WNNumberEdit1->clear();
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"重量不能为空，请输入!"});
    fx.Boxes().Reset();
    f.WNNumberEdit1->setText("2.1250");
    f.WNNumberEdit2->clear();
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"整箱重量增加不能为空，请输入!"});
    fx.Boxes().Reset();
    f.WNNumberEdit2->setText("0.5");
    f.ToolButton8Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    // M2 is stored as 2.125 plus 0.5, so the sum read back is 2.625.
    QCOMPARE(fx.Scalar("select 重量 + 整箱重量增加 from t_standard_set_t where 空箱型号='M2'").toDouble(), 2.625);
  }

  // Every settings form's number edit follows the same rule: a typed text that is not a number
  // is refused with the field's name and the text as typed, never stored reshaped.
  void numberEditsRefuseNotNumbers_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: stored
    QTest::addColumn<QString>("stored");   // select of the stored value
    // Every weight of the forms by the weights' rule: a text it refuses is told and stores
    // nothing, on both engines alike; a weight it takes is stored as typed.
    const QString weight = QStringLiteral("重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    QTest::newRow("box weight, comma") << "Tfmbzszlsz" << "WNNumberEdit1" << "1,5" << weight << "";
    QTest::newRow("box weight, mixed") << "Tfmbzszlsz" << "WNNumberEdit1" << "abc-1e5,7" << weight << "";
    QTest::newRow("box weight, -5") << "Tfmbzszlsz" << "WNNumberEdit1" << "-5" << weight << "";
    QTest::newRow("box weight, -0") << "Tfmbzszlsz" << "WNNumberEdit1" << "-0" << weight << "";
    QTest::newRow("box weight, 1e3") << "Tfmbzszlsz" << "WNNumberEdit1" << "1e3" << weight << "";
    QTest::newRow("box weight, 30 digits") << "Tfmbzszlsz" << "WNNumberEdit1" << "123456789012345678901234567890.5"
                                           << weight << "";
    QTest::newRow("box weight, 5 decimals") << "Tfmbzszlsz" << "WNNumberEdit1" << "1.00005" << weight << "";
    QTest::newRow("box weight, valid") << "Tfmbzszlsz" << "WNNumberEdit1" << "1.5" << ""
                                       << "select 重量 from t_standard_set_t where 空箱型号='M9'";
    QTest::newRow("box weight, 4 decimals") << "Tfmbzszlsz" << "WNNumberEdit1" << "2.9999" << ""
                                            << "select 重量 from t_standard_set_t where 空箱型号='M9'";
    QTest::newRow("increment, comma") << "Tfmbzszlsz" << "WNNumberEdit2" << "0,5"
                                      << "整箱重量增加必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
    QTest::newRow("increment, 5 decimals") << "Tfmbzszlsz" << "WNNumberEdit2" << "0.12345"
                                           << "整箱重量增加必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
    QTest::newRow("turnover box") << "Tfmunitboxreturn" << "WNNumberEdit1" << "2,25" << "周转箱重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
    QTest::newRow("turnover box, -5") << "Tfmunitboxreturn" << "WNNumberEdit1" << "-5" << "周转箱重量必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
    QTest::newRow("tolerance") << "Tfmtscpwcsz" << "WNNumberEdit1" << "1,5" << "准许误差必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
    QTest::newRow("tolerance, 1e3") << "Tfmtscpwcsz" << "WNNumberEdit1" << "1e3" << "准许误差必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字" << "";
  }
  void numberEditsRefuseNotNumbers() {
    QFETCH(QString, form);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    fx.Exec("insert into t_base_pd_t values ('P01', '苹果', '690', '甲')");
    // CreateForm builds the form by its registered class name, and the unique_ptr owns it.
    std::unique_ptr<QDialog> d(CreateForm(form));
    auto* f = static_cast<SettingsTableForm*>(d.get());
    f->show();
    // The form is shown and exposed first, so that setFocus and the key clicks reach the edit.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->ToolButton4Click();
    // The key and the other numbers of the form, valid.
    auto* key = f->findChild<QLineEdit*>("suiEdit1");
    // The tolerance form needs an existing product as its key; the other forms take a new key, M9.
    key->setText(form == "Tfmtscpwcsz" ? "P01" : "M9");
    // Every number edit starts at 1, so only the edit under test can make the save fail.
    for (auto* e : f->findChildren<TWNNumberEdit*>()) e->setText("1");
    auto* number = f->findChild<TWNNumberEdit*>(edit);
    QVERIFY(number);
    number->setFocus();
    // selectAll makes the typed keys replace that 1.
    number->selectAll();
    QTest::keyClicks(number, typed);
    // The edit accepts every character typed, so the refusal comes from 保存 and not from the edit's
    // input.
    QCOMPARE(number->text(), typed);  // nothing dropped on the way
    fx.Boxes().Reset();
    // The row count is taken from the table of the form under test.
    const int before = Rows(form == "Tfmbzszlsz" ? "t_standard_set_t" : form == "Tfmtscpwcsz" ? "t_dict_tscpwc_t" : "t_boxreturn_t");
    f->ToolButton8Click();  // 保存 is a tool button: the focus stays in the edit
    if (message.isEmpty()) {
      QCOMPARE(fx.Boxes().Texts(), QStringList());
      // Accepted values are compared as doubles, so "1.5" matches a stored 1.5.
      QCOMPARE(fx.Scalar(stored).toDouble(), typed.toDouble());
      return;
    }
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    // After the message, focus is back in the refused edit.
    QCOMPARE(QApplication::focusWidget(), number);
    QCOMPARE(Rows(form == "Tfmbzszlsz" ? "t_standard_set_t" : form == "Tfmtscpwcsz" ? "t_dict_tscpwc_t" : "t_boxreturn_t"),
             before);
  }

  // --- products ----------------------------------------------------------------------------
  void productNumberLockedByClick() {
    fx.Exec("insert into t_base_pd_t values ('P01', '苹果', '690', '甲')");
    Tfmunitcpxx f;
    QVERIFY(!f.ToolButton3->isHidden());
    ClickRow(f, "产品编号", "P01");
    // Clicking a product disables its number edit, so the product's number cannot be changed.
    QVERIFY(!f.suiEdit1->isEnabled());
    QCOMPARE(f.suiEdit4->text(), QStringLiteral("690"));
    f.suiEdit2->setText("红苹果");
    f.ToolButton8Click();
    QCOMPARE(fx.Scalar("select 产品名称 from t_base_pd_t where 产品编号='P01'"), QStringLiteral("红苹果"));
    f.ToolButton4Click();
    // 添加 enables the number again and keeps P01 in it, but clears the name and the next edit.
    QVERIFY(f.suiEdit1->isEnabled());
    QCOMPARE(f.suiEdit1->text(), QStringLiteral("P01"));
    QVERIFY(f.suiEdit2->text().isEmpty() && f.suiEdit3->text().isEmpty());
    f.suiEdit2->setText("梨");
    // Saving that new row with the existing number P01 is refused by the table's key.
    f.ToolButton8Click();  // the key refuses the number again
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY(fx.Boxes().Texts()[0].startsWith(SettingsTableForm::SaveFailedText()));
    // 导入 opens the product import; 查找 the combined query, after which the list is still
    // the form's.
    f.ToolButton3Click();
    f.ToolButton11Click();
    // 导入 opens the product import and 查找 opens the combined query, each as a modal form.
    QCOMPARE(ModalFormsShown(), (QStringList{"TFmoutfile_product", "Tfmzhcx"}));
    // After those dialogs the list is still the products table, keyed on 产品编号.
    QCOMPARE(f.List()->Table(), QStringLiteral("t_base_pd_t"));
    QCOMPARE(f.List()->KeyField(), QStringLiteral("产品编号"));
  }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"
