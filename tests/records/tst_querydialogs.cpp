// The two query dialogs on both engines. 查询条件: the toggles, the lookups' "/" cut, 取消 and a
// refused select that change nothing. 组合查询: its created rows run, a refused row runs nothing,
// 添加条件, 刷新 with the saved criteria, the date picker and the list state it leaves.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/PropertyAdapter.h"
#include "records/QueryMemory.h"
#include "records/zhacx.h"
#include "records/zhcx.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitcx.h"
#include "tests/support/TestFixture.h"
#include "ui_zhacx.h"
#include "ui_zhcx.h"

using namespace mdPublic;

namespace {
int Color(QWidget* w) {
  int c = 0;
  GetControlIntProp(w, QStringLiteral("Color"), &c);
  return c;
}
}  // namespace

class TstQueryDialogs : public QObject {
  Q_OBJECT
  TestFixture fx;
  ListQuery opener;  // the list of the form that opens the query-condition dialog

 private slots:
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    CurOp.CurOpNo = QStringLiteral("0000");
    fx.SetUp([this] {
      fx.Exec("insert into DICT_CZJL (czrq, czsj1, bdh, ch, pm, mz, sfwc) values "
              "('2026-12-13', '2026-12-13 09:00:00', 'T1', '粤A1', '煤', 30, '是')");
      fx.Exec("insert into DICT_CZJL (czrq, czsj1, bdh, ch, pm, mz, sfwc) values "
              "('2026-12-13', '2026-12-13 10:00:00', 'T2', '粤B2', '砂', 12, '是')");
      fx.Exec("insert into Operator (OpNo, OpName) values ('0101', '张三 / 早班')");
    });
    opener = ListQuery();
    opener.table = QStringLiteral("DICT_CZJL");
    LoadVisibleFields(opener.table, &opener);
  }
  void cleanup() {
    ResetModalHost();
    ResetGlobals();
    RecordQueries() = {};
    fx.Cleanup();
  }

  // Creation: captions and visibility from dict_sz, the lists, the designed switches.
  void conditionCreation() {
    fx.Exec("update dict_sz set jdzwmc='承运单位', bz='×' where bm='DICT_CZJL' and jdywmc='yhdw'");
    fx.Exec("update dict_sz set jdzwmc='货名' where bm='DICT_CZJL' and jdywmc='pm'");
    Tfmzhacx d;
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    QCOMPARE(d.RowToggle(QStringLiteral("pm"))->text(), QStringLiteral("货名"));
    QVERIFY(d.RowInput(QStringLiteral("yhdw"))->isHidden());
    QVERIFY(d.RowLookup(QStringLiteral("yhdw"))->isHidden());
    QVERIFY(!d.RowInput(QStringLiteral("pm"))->isHidden());
    QCOMPARE(d.RowToggle(QStringLiteral("bdh"))->text(), QStringLiteral("磅单号:"));
    QVERIFY(d.RowInput(QStringLiteral("ch"))->isEnabled());
    QVERIFY(!d.RowInput(QStringLiteral("pm"))->isEnabled());
    QCOMPARE(Color(d.RowInput(QStringLiteral("pm"))), int(clSilver));
    QCOMPARE(d.ui->dtpDateFr->date(), QDate(2026, 12, 13));
    QVERIFY(!d.ui->dtpDateFr2->isEnabled());
    QVERIFY(d.ui->db_sby1->findText(QStringLiteral("张三 / 早班")) >= 0);
    QCOMPARE(d.ui->db_bc->count(), fx.Scalar("select count(*) from Dict_BanCi").toInt());
    // A row toggle switches its input and keeps its text; a joiner flips.
    d.RowToggleClick(QStringLiteral("pm"));
    QVERIFY(d.RowInput(QStringLiteral("pm"))->isEnabled());
    QCOMPARE(Color(d.RowInput(QStringLiteral("pm"))), int(clWindow));
    static_cast<QComboBox*>(d.RowInput(QStringLiteral("pm")))->setEditText(QStringLiteral("煤"));
    d.ui->sp_hhmc->click();
    QCOMPARE(d.Inputs().criteria[2].text, QStringLiteral("煤"));
    QVERIFY(!d.Inputs().criteria[2].enabled);
    d.ui->spt_hwmc->click();
    QCOMPARE(d.ui->spt_hwmc->text(), QStringLiteral("或"));
    d.ui->spt_hwmc->click();
    QCOMPARE(d.ui->spt_hwmc->text(), QStringLiteral("且"));
  }

  // A ticket-number toggle switches all eight pickers, range 2 included; a range toggle swaps its
  // pickers against the ticket edits.
  void ticketToggle() {
    Tfmzhacx d;
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    QList<QWidget*> pickers = {d.ui->dtpDateFr,  d.ui->dtptimeFr,  d.ui->dtpDatestop,  d.ui->dtptimestop,
                               d.ui->dtpDateFr2, d.ui->dtptimeFr2, d.ui->dtpDatestop2, d.ui->dtptimestop2};
    d.ui->sp_qzdh->click();
    QVERIFY(d.ui->edt_qzdh->isEnabled());
    QCOMPARE(Color(d.ui->edt_qzdh), int(clWindow));
    for (QWidget* w : pickers) QVERIFY(!w->isEnabled());
    d.ui->sp_qzdh->click();
    QCOMPARE(Color(d.ui->edt_qzdh), int(clSilver));
    for (QWidget* w : pickers) QVERIFY(w->isEnabled());
    QVERIFY(d.Inputs().range2);
    d.ui->SpeedButton30->click();
    QVERIFY(!d.ui->dtpDateFr->isEnabled());
    QVERIFY(d.ui->edt_qzdh->isEnabled() && d.ui->edt_zzdh->isEnabled());
    QCOMPARE(Color(d.ui->edt_qzdh), int(clSilver));  // the range toggles leave the colour
    // Switching off only the upper bound leaves range 1 in force with its values.
    Tfmzhacx upper;
    upper.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    upper.ui->SpeedButton31->click();
    QVERIFY(!upper.ui->dtpDatestop->isEnabled());
    QVERIFY(upper.Inputs().range1);
    QCOMPARE(upper.Inputs().to1.time, QTime(23, 59, 59));
  }

  // The lookups: operator, goods, location and shift names are cut at "/"; the others are whole.
  void lookupCut_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("result");
    QTest::newRow("sby1") << "sby1" << "Operator" << "张三";
    QTest::newRow("sby2") << "sby2" << "Operator" << "张三";
    QTest::newRow("pm") << "pm" << "Dict_HWName" << "张三";
    QTest::newRow("hw") << "hw" << "Dict_CWName" << "张三";
    QTest::newRow("bc") << "bc" << "Dict_BanCi" << "张三";
    QTest::newRow("ghdw") << "ghdw" << "Dict_DWName" << "张三 / 早班";
    QTest::newRow("jsy") << "jsy" << "Dict_Car" << "张三 / 早班";
  }
  void lookupCut() {
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, result);
    Tfmzhacx d;
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    QString asked;
    QStringList startedWith;
    SetModalHook(QStringLiteral("Tfmunitcx"), [&](QDialog* l) {
      auto* lookup = static_cast<Tfmunitcx*>(l);
      asked = lookup->Request().table;
      startedWith << lookup->Result();
      lookup->SetResult(QStringLiteral("  张三 / 早班 "));
      l->reject();
    });
    d.RowLookup(field)->click();
    QCOMPARE(asked, table);
    QCOMPARE(static_cast<QComboBox*>(d.RowInput(field))->currentText(), result);
    d.RowLookup(field)->click();
    QCOMPARE(startedWith, (QStringList{QString(), QString()}));
  }

  // 确定 lists in the opening list's order on either engine, whatever order the records were
  // weighed in: the browsers' largest 流水号 first, else by 流水号.
  void conditionOrder_data() {
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("orderDir");
    QTest::addColumn<QStringList>("tickets");
    QTest::newRow("the browsers' order") << "lsh" << "  DESC " << QStringList{"T5", "T4", "T3", "T2", "T1"};
    QTest::newRow("no order named") << "" << "" << QStringList{"T1", "T2", "T3", "T4", "T5"};
  }
  void conditionOrder() {
    QFETCH(QString, keyField);
    QFETCH(QString, orderDir);
    QFETCH(QStringList, tickets);
    // Weighed at 08:00, 11:00 and 07:00, after T1 (09:00) and T2 (10:00) were stored.
    for (const auto& [ticket, time] : {std::pair{"T3", "08:00"}, std::pair{"T4", "11:00"}, std::pair{"T5", "07:00"}})
      fx.Exec(QStringLiteral("insert into DICT_CZJL (czrq, czsj1, bdh, ch, mz, sfwc) values "
                             "('2026-12-13', '2026-12-13 %1:00', '%2', '粤C', 1, '是')")
                  .arg(QString::fromLatin1(time), QString::fromLatin1(ticket)));
    opener.keyField = keyField;
    opener.orderDir = orderDir;
    Tfmzhacx d;
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    d.ui->BitBtn2->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QStringList listed;
    Query* q = DM->qryOpenDs;
    for (q->First(); !q->Eof(); q->Next()) listed << q->FieldByName(QStringLiteral("磅单号")).AsString();
    QCOMPARE(listed, tickets);
  }

  // 取消 changes nothing; a select the database refuses keeps the dialog open and the globals.
  void conditionCancelAndRefused() {
    RecordQueries().sql = QStringLiteral("before");
    RecordQueries().done = QStringLiteral("2");
    {
      Tfmzhacx d;
      d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
      d.ui->BitBtn1->click();
      QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QCOMPARE(RecordQueries().sql, QStringLiteral("before"));
    QVERIFY(!DM->qryOpenDs->Active());
    opener.codes << QStringLiteral("nosuchcolumn");
    opener.captions << QStringLiteral("没有");
    Tfmzhacx d;
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    d.show();
    d.ui->BitBtn2->click();
    QVERIFY(d.isVisible());
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QCOMPARE(RecordQueries().sql, QStringLiteral("before"));
    QCOMPARE(RecordQueries().done, QStringLiteral("2"));
    // Corrected, it runs: today's complete records with the vehicle typed.
    opener.codes.removeLast();
    opener.captions.removeLast();
    d.setProperty(kListQueryProperty, QVariant::fromValue(opener));
    static_cast<QComboBox*>(d.RowInput(QStringLiteral("ch")))->setEditText(QStringLiteral("粤B2"));
    d.ui->spt_wc->setChecked(true);
    d.ui->BitBtn2->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(RecordQueries().done, QStringLiteral("1"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 1);
    QCOMPARE(DM->qryOpenDs->FieldByName(QStringLiteral("磅单号")).AsString(), QStringLiteral("T2"));
  }

  // 组合查询 as it opens: the three created rows select today's complete records; the list state
  // is the weighing records'.
  void combinedCreatedRows() {
    Tfmzhcx d;
    QCOMPARE(d.Rows().size(), 3);
    QCOMPARE(d.Rows()[0].value, QStringLiteral("2026-12-13 00:00:00"));
    QCOMPARE(d.CriteriaLoaded(), QStringLiteral("0"));
    d.ui->ToolButton5->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(RecordQueries().done, QStringLiteral("1"));
    QVERIFY(RecordQueries().sql.endsWith(QStringLiteral(" where czsj1 >= '2026-12-13 00:00:00' and czsj1 <= '2026-12-13 23:59:59' "
                                             "and sfwc = '是' order by 流水号  ")));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
    QCOMPARE(d.List().table, QStringLiteral("DICT_CZJL"));
    QCOMPARE(d.List().keyField, QStringLiteral("流水号"));
    QCOMPARE(ListOrder.dir, QStringLiteral("  "));
    QCOMPARE(fx.Scalar("select count(*) from t_zhcx_t").toInt(), 3);
    QCOMPARE(fx.Scalar("select 检索项目1 from t_zhcx_t where 检索项目='是否完成'"), QStringLiteral("sfwc"));
  }

  // 毛重 > "x": refused, nothing runs, the dialog stays; 添加条件 and 刷新 bring back what was saved.
  void combinedRefusedThenRefresh() {
    RecordQueries().sql = QStringLiteral("before");
    Tfmzhcx d;
    d.show();
    d.ToolButton4Click();
    QCOMPARE(d.Rows().last().op, QStringLiteral("包含"));
    QCOMPARE(d.Rows().last().caption, d.List().captions.first());
    d.ToolButton6Click();
    d.AppendRow({QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral(">"), QStringLiteral("x")});
    d.ToolButton5Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("条件输入不对，请重新输入!")});
    QVERIFY(d.isVisible());
    QCOMPARE(RecordQueries().sql, QStringLiteral("before"));
    QVERIFY(!DM->qryOpenDs->Active());
    QCOMPARE(fx.Scalar("select count(*) from t_zhcx_t").toInt(), 4);  // saved before the check
    // Another dialog: 刷新 shows the saved rows; corrected, they run.
    Tfmzhcx again;
    again.ToolButton13Click();
    QCOMPARE(again.Rows().size(), 4);
    QCOMPARE(again.Rows().last().value, QStringLiteral("x"));
    again.ui->DBGrid1->item(3, 3)->setText(QStringLiteral("20"));
    again.ToolButton5Click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QVERIFY(RecordQueries().sql.contains(QStringLiteral(" and mz > 20 order by")));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 1);
    // 调入条件 runs the saved rows without saving the grid first.
    Tfmzhcx third;
    third.ToolButton7Click();
    QCOMPARE(third.CriteriaLoaded(), QStringLiteral("1"));
    third.ui->DBGrid1->item(3, 3)->setText(QStringLiteral("5"));
    third.ToolButton5Click();
    QCOMPARE(third.CriteriaLoaded(), QStringLiteral("0"));
    QCOMPARE(fx.Scalar("select 取值 from t_zhcx_t where 检索项目='毛重'"), QStringLiteral("20"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
  }

  // 保存条件 after a failed read of the fields' columns: told once, and the saved criteria keep
  // their fields' columns (nothing is saved).
  void combinedSaveAfterFailedRead() {
    Tfmzhcx d;
    d.ToolButton8Click();
    const QString saved = QStringLiteral("select count(*) from t_zhcx_t where 检索项目1 <> ''");
    QCOMPARE(fx.Scalar(saved).toInt(), 3);
    d.AppendRow({QStringLiteral("并且"), QStringLiteral("毛重"), QStringLiteral(">"), QStringLiteral("5")});
    fx.Exec("alter table dict_sz rename to dict_sz_away");
    d.ToolButton8Click();
    fx.Exec("alter table dict_sz_away rename to dict_sz");
    QCOMPARE(fx.Boxes().Texts(), QStringList{DatabaseReadErrorText()});
    QCOMPARE(fx.Scalar("select count(*) from t_zhcx_t").toInt(), 3);
    QCOMPARE(fx.Scalar(saved).toInt(), 3);
  }

  // 包含 and like find the values that hold the text as typed, on both engines alike: the
  // characters %, _ and \ stand for themselves, letters match in either case.
  void combinedContains_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("tickets");
    QTest::newRow("backslash") << "包含" << "a\\b" << QStringList{"L1"};
    QTest::newRow("percent") << "包含" << "a%b" << QStringList{"L2"};
    QTest::newRow("underscore") << "包含" << "a_b" << QStringList{"L3"};
    QTest::newRow("plain, either case") << "包含" << "AXB" << QStringList{"L4"};
    QTest::newRow("backslash before a wildcard") << "包含" << "\\%" << QStringList{"L5"};
    QTest::newRow("like alike") << "like" << "_" << QStringList{"L3"};
  }
  void combinedContains() {
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, tickets);
    const QStringList names = {"a\\b", "a%b", "a_b", "axb", "x\\%y", "ab"};
    for (int i = 0; i < names.size(); ++i)
      fx.Exec(QStringLiteral("insert into DICT_CZJL (bdh, pm, sfwc) values ('L%1', %2, '否')")
                  .arg(i + 1)
                  .arg(QuotedStr(names[i])));
    Tfmzhcx d;
    d.ui->DBGrid1->setRowCount(0);
    d.AppendRow({QStringLiteral("并且"), QStringLiteral("品名"), op, value});
    d.ToolButton5Click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QStringList found = ListColumn(QStringLiteral("磅单号"));
    found.sort();
    QCOMPARE(found, tickets);
  }

  // The value column: a picker for times and dates, 是/否 for completion fields.
  void combinedPickers() {
    Tfmzhcx d;
    d.show();
    d.ui->DBGrid1->setCurrentCell(2, 3);
    QCOMPARE(d.ValuePickList(), (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    QVERIFY(d.ui->DateTimePicker1->isHidden());
    d.ui->DBGrid1->setCurrentCell(1, 3);
    QVERIFY(!d.ui->DateTimePicker1->isHidden());
    d.ui->DateTimePicker1->setDate(QDate(2026, 11, 2));
    d.DateTimePicker1CloseUp();
    QCOMPARE(d.Rows()[1].value, QStringLiteral("2026-11-02 23:59:59"));
    QVERIFY(d.ui->DateTimePicker1->isHidden());
    d.ui->DBGrid1->item(1, 2)->setText(QStringLiteral("="));
    d.DateTimePicker1CloseUp();
    QCOMPARE(d.Rows()[1].value, QStringLiteral("2026-11-02"));
    QVERIFY(d.FieldPickList().contains(QStringLiteral("毛重")));
  }
};

QTEST_MAIN(TstQueryDialogs)
#include "tst_querydialogs.moc"
