// Stored tares: the register lists dict_pz under its captions, picks and finds a vehicle by
// the column bh whatever its caption, adds, changes and deletes rows only under rights
// 102/103, and hands the shared list state back to the weighing records when it closes; the
// weighing screen's 存皮 stores the screen's tare under the same rights and empties the
// screen only when the tare was stored.
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "station/Station.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "station/unitpizong.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"
#include "ui_unitpizong.h"

using namespace mdPublic;

namespace {
const char kDenied[] = "对不起，您没有此项操作的权限！";

// 0409 "1": after a save the screen keeps its entries but the weights.
void KeepEntriesAfterSave() {
  StationSettings settings = StationSettings::Current();
  settings.keepScreenInfo = StationSettings::KeepScreenInfo::KeepEntries;
  StationSettings::Install(settings);
}
}

class TstUnitpizong : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    RegisterStationForms();
    fx.ReadOnlyFunctions({"openAndClose", "enterKeys"});
  }
  void init();
  void cleanup();

  void openAndClose();
  void pickAndFind_data();
  void pickAndFind();
  void enterKeys();
  void save_data();
  void save();
  void remove_data();
  void remove();
  void failedWritesSaySo();
  void storeTare_data();
  void storeTare();
  void storeTareFailureKeepsScreen();

 private:
  void Right(const QString& code) {
    fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', %1, '0001')")
                .arg(QuotedStr(code)));
  }
  void Rights(const QString& codes) {
    for (const QString& c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) Right(c);
  }
  // dict_pz as "bh=pz@jlsj" rows in vehicle order.
  QStringList Rows() {
    Query q(&fx.Side());
    q.SetSQL(QStringLiteral("select bh, pz, jlsj from dict_pz order by bh"));
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
      rows << q.Fields(0).AsString() + QLatin1Char('=') + q.Fields(1).AsString() + QLatin1Char('@') +
                  q.Fields(2).AsString();
    return rows;
  }
  // dict_pz again, refusing one tare value, with one row.
  void RefuseTare(const QString& tare) {
    const QString text = TestFixture::IsPostgres() ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
    fx.Exec(QStringLiteral("drop table dict_pz"));
    fx.Exec(QStringLiteral("create table dict_pz (bh %1 primary key, pz %1 check (pz <> %2), jlsj %1)")
                .arg(text, QuotedStr(tare)));
    fx.Exec(QStringLiteral("insert into dict_pz (bh, pz, jlsj) values ('苏A1001', '12.5', '2026-01-05')"));
  }
  static QStringList Headings(TDBGrid* g) {
    QStringList h;
    for (int c = 0; c < g->model()->columnCount(); ++c)
      if (!g->isColumnHidden(c)) h << g->model()->headerData(c, Qt::Horizontal).toString();
    return h;
  }
  // Clicks the list row of a vehicle (found by its bh column, wherever that stands).
  static void Pick(Tfmunitpizong& f, const QString& vehicle) {
    f.ui->suiEdit5->setText(vehicle);
    f.suiEdit5KeyUp();
    f.suiDBGrid1CellClick();
  }
  QString LastBox() { return fx.Boxes().Texts().value(fx.Boxes().Texts().size() - 1); }

  TestFixture fx;
};

void TstUnitpizong::init() {
  if (!fx.Init()) return;
  SetModalTestMode(true);
  czyw::ResetStationState();
  CurOp.CurOpNo = QStringLiteral("0001");
  ThisStation.LocParaType = QStringLiteral("3");
  fx.SetUp([this] {
    fx.Exec(QStringLiteral("insert into dict_pz (bh, pz, jlsj) values ('苏A1001', '12.5', '2026-01-05'), "
                           "('苏B2002', '8', '2026-02-01 09:30:00'), ('苏C3003', '9.25', '')"));
  });
}

void TstUnitpizong::cleanup() {
  ResetModalHost();
  ResetGlobals();
  czyw::ResetStationState();
  fx.Cleanup();
}

// Opened by its registered name as the main window and the weighing screen open it: the list
// under the captions, the labels from dict_sz, on its own list.
void TstUnitpizong::openAndClose() {
  ListOrder.dir = QStringLiteral("  DESC");  // left by the weighing screen: the list runs backwards
  bool checked = false;
  SetModalHook(QStringLiteral("Tfmunitpizong"), [&](QDialog* d) {
    auto* f = static_cast<Tfmunitpizong*>(d);
    QCOMPARE(f->windowTitle(), QStringLiteral("皮重设置"));
    QCOMPARE(Headings(f->ui->suiDBGrid1), (QStringList{"编号", "皮重", "记录时间"}));
    QCOMPARE(f->ADOQuery11->RecordCount(), 3);
    QCOMPARE(f->ADOQuery11->Fields(0).AsString(), QStringLiteral("苏C3003"));  // the last first
    QCOMPARE(f->ui->Label1->text(), QStringLiteral("编号:"));
    QCOMPARE(f->ui->Label2->text(), QStringLiteral("皮重:"));
    QCOMPARE(f->ui->Label3->text(), QStringLiteral("记录时间:"));
    QCOMPARE(f->List().table, QStringLiteral("dict_pz"));
    QCOMPARE(f->List().keyField, QStringLiteral("bh"));
    QVERIFY(!f->ui->suiPanel7->isVisible());
    f->ToolButton11Click();
    QVERIFY(f->ui->suiPanel7->isVisible());
    f->ToolButton11Click();
    QVERIFY(!f->ui->suiPanel7->isVisible());
    // 筛选: the column chooser for dict_pz, whatever the list state says by then.
    QString chooserTable;
    SetModalHook(QStringLiteral("Tfmbrush"), [&](QDialog* d) {
      const ListQuery& list = static_cast<Tfmbrush*>(d)->List();
      chooserTable = list.table + "/" + list.keyField;
    });
    f->ToolButton12Click();
    QCOMPARE(chooserTable, QStringLiteral("dict_pz/bh"));
    checked = true;
    f->suiButton8Click();
  });
  ShowModalForm(QStringLiteral("Tfmunitpizong"));
  QVERIFY(checked);
  QVERIFY(fx.Boxes().Texts().isEmpty());
}

void TstUnitpizong::pickAndFind_data() {
  QTest::addColumn<QString>("captions");  // the bh row of dict_sz: caption and position, or × hidden
  QTest::addColumn<QString>("find");
  QTest::addColumn<QString>("vehicle");   // what the pick loads; empty: nothing
  QTest::addColumn<QString>("tare");
  QTest::addColumn<QDate>("date");
  QTest::newRow("seeded caption") << "编号,1" << "苏A1001" << "苏A1001" << "12.5" << QDate(2026, 1, 5);
  QTest::newRow("renamed and moved") << "车号,9" << "苏B2002" << "苏B2002" << "8" << QDate(2026, 2, 1);
  QTest::newRow("letter case ignored") << "编号,1" << "苏b2002" << "苏B2002" << "8" << QDate(2026, 2, 1);
  QTest::newRow("no stored time: today") << "编号,1" << "苏C3003" << "苏C3003" << "9.25" << QDate(2026, 12, 13);
  // No match: the list stays on its first row, which the click then loads.
  QTest::newRow("not found stays") << "编号,1" << "无此车" << "苏A1001" << "12.5" << QDate(2026, 1, 5);
  QTest::newRow("bh hidden: nothing to pick") << "编号,×" << "苏A1001" << "" << "" << QDate();
}

void TstUnitpizong::pickAndFind() {
  QFETCH(QString, captions);
  QFETCH(QString, find);
  QFETCH(QString, vehicle);
  QFETCH(QString, tare);
  QFETCH(QDate, date);
  const QStringList c = captions.split(QLatin1Char(','));
  const bool hidden = c[1] == QStringLiteral("×");
  fx.Exec(QStringLiteral("update dict_sz set jdzwmc=%1, xh=%2, bz=%3 where bm='dict_pz' and jdywmc='bh'")
              .arg(QuotedStr(c[0]), QuotedStr(hidden ? QStringLiteral("1") : c[1]),
                   QuotedStr(hidden ? QStringLiteral("×") : QStringLiteral("√"))));
  Tfmunitpizong f;
  QVERIFY(f.ADOQuery11->Active());
  QCOMPARE(f.ADOQuery11->FindField(c[0]).has_value(), !hidden);
  f.ADOQuery11->First();
  Pick(f, find);
  QCOMPARE(f.ui->suiEdit1->text(), vehicle);
  QCOMPARE(f.ui->suiEdit3->text(), vehicle);
  QCOMPARE(f.ui->suiEdit2->text(), tare);
  if (date.isValid()) QCOMPARE(f.ui->dtpDateFr->date(), date);
  QVERIFY(fx.Boxes().Texts().isEmpty());
}

// Enter moves through the entry fields and saves from the date; the find field finds as the
// text comes in (typed or composed) and moves on with Enter.
void TstUnitpizong::enterKeys() {
  bool checked = false;
  SetModalHook(QStringLiteral("Tfmunitpizong"), [&](QDialog* d) {
    auto* f = static_cast<Tfmunitpizong*>(d);
    Ui::Tfmunitpizong* ui = f->ui;
    ui->suiEdit1->setFocus();
    QTest::keyClick(ui->suiEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ui->suiEdit2);
    QTest::keyClick(ui->suiEdit2, Qt::Key_Enter);
    QVERIFY(ui->dtpDateFr->hasFocus());
    QTest::keyClick(ui->dtpDateFr, Qt::Key_Return);
    QCOMPARE(fx.Boxes().Texts(), QStringList{"編號不能為空，請輸入!"});

    f->ToolButton11Click();
    ui->suiEdit5->setFocus();
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("苏b2002"));
    QApplication::sendEvent(ui->suiEdit5, &composed);
    QCOMPARE(f->ADOQuery11->RecNo(), 2);
    ui->suiEdit5->setText(QStringLiteral("苏C300"));
    QTest::keyClick(ui->suiEdit5, Qt::Key_3);
    QCOMPARE(f->ADOQuery11->RecNo(), 3);
    ui->suiEdit5->setText(QStringLiteral("苏A1001"));
    QTest::keyClick(ui->suiEdit5, Qt::Key_Return);
    QCOMPARE(f->ADOQuery11->RecNo(), 1);
    QCOMPARE(QApplication::focusWidget(), ui->suiEdit2);
    checked = true;
  });
  ShowModalForm(QStringLiteral("Tfmunitpizong"));
  QVERIFY(checked);
}

void TstUnitpizong::save_data() {
  QTest::addColumn<QString>("rights");
  QTest::addColumn<QString>("pick");     // the row picked first; empty: a new row
  QTest::addColumn<QString>("vehicle");  // then typed into suiEdit1
  QTest::addColumn<QString>("tare");
  QTest::addColumn<QString>("box");      // the last message; empty: none
  QTest::addColumn<QString>("changed");  // the row as stored afterwards; empty: nothing changed
  const QString dup = Tfmunitpizong::DuplicateText(QStringLiteral("苏a1001"));
  QTest::newRow("new, trimmed") << "102" << "" << " 沪D4004 " << " 10.5 " << "" << "沪D4004=10.5@2026-12-13";
  QTest::newRow("new with a quote") << "102" << "" << "A'B" << "3" << "" << "A'B=3@2026-12-13";
  QTest::newRow("new denied") << "103" << "" << "沪D4004" << "10.5" << kDenied << "";
  QTest::newRow("new duplicate") << "102" << "" << "苏a1001" << "10.5" << dup << "";
  QTest::newRow("no vehicle") << "102,103" << "" << "  " << "10.5" << "編號不能為空，請輸入!" << "";
  QTest::newRow("no tare") << "102,103" << "" << "沪D4004" << " " << "皮重不能為空，請輸入!" << "";
  QTest::newRow("change keeps vehicle") << "103" << "苏B2002" << "沪X9" << "7.75" << ""
                                        << "苏B2002=7.75@2026-02-01";
  QTest::newRow("change denied") << "102" << "苏B2002" << "苏B2002" << "7.75" << kDenied << "";
}

void TstUnitpizong::save() {
  QFETCH(QString, rights);
  QFETCH(QString, pick);
  QFETCH(QString, vehicle);
  QFETCH(QString, tare);
  QFETCH(QString, box);
  QFETCH(QString, changed);
  Rights(rights);
  QStringList expected = Rows();
  Tfmunitpizong f;
  f.ui->dtpDateFr->setDate(QDate(2026, 12, 13));
  if (!pick.isEmpty()) Pick(f, pick);
  f.ui->suiEdit1->setText(vehicle);
  f.ui->suiEdit2->setText(tare);
  f.ToolButton8Click();
  QCOMPARE(LastBox(), box);
  if (!changed.isEmpty()) {
    const QString key = changed.section(QLatin1Char('='), 0, 0);
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](const QString& r) { return r.startsWith(key + QLatin1Char('=')); }),
                   expected.end());
    expected << changed;
    std::sort(expected.begin(), expected.end());
    QStringList rows = Rows();
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, expected);
    // The list shows the stored row; the entries stay.
    QCOMPARE(f.ADOQuery11->RecordCount(), expected.size());
    QCOMPARE(f.ui->suiEdit1->text(), vehicle);
  } else {
    QCOMPARE(Rows(), expected);
  }
}

void TstUnitpizong::remove_data() {
  QTest::addColumn<QString>("rights");
  QTest::addColumn<QString>("pick");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("box");  // the first message
  QTest::addColumn<bool>("deleted");
  QTest::newRow("nothing picked") << "103" << "" << IDYES << "對不起，請您先選中要刪除的記錄！" << false;
  QTest::newRow("denied") << "102" << "苏A1001" << IDYES << kDenied << false;
  QTest::newRow("answered no") << "103" << "苏A1001" << IDNO << "您確定要刪除\"苏A1001\"記錄嗎？" << false;
  QTest::newRow("deleted") << "103" << "苏A1001" << IDYES << "您確定要刪除\"苏A1001\"記錄嗎？" << true;
}

void TstUnitpizong::remove() {
  QFETCH(QString, rights);
  QFETCH(QString, pick);
  QFETCH(int, answer);
  QFETCH(QString, box);
  QFETCH(bool, deleted);
  Rights(rights);
  Tfmunitpizong f;
  if (!pick.isEmpty()) Pick(f, pick);
  fx.Boxes().Answer(answer);
  f.ToolButton6Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{box});
  QCOMPARE(fx.Scalar("select count(*) from dict_pz where bh='苏A1001'"), deleted ? "0" : "1");
  QCOMPARE(fx.Scalar("select count(*) from dict_pz"), deleted ? "2" : "3");
  if (deleted) {
    QCOMPARE(f.ADOQuery11->RecordCount(), 2);
    for (QLineEdit* e : {f.ui->suiEdit1, f.ui->suiEdit2, f.ui->suiEdit3, f.ui->suiEdit4}) QVERIFY(e->text().isEmpty());
  } else if (!pick.isEmpty()) {
    QCOMPARE(f.ui->suiEdit3->text(), pick);
  }
}

// A write the database refuses is told, and the entries stay for another try.
void TstUnitpizong::failedWritesSaySo() {
  Rights(QStringLiteral("102,103"));
  RefuseTare(QStringLiteral("99"));
  Tfmunitpizong f;
  Pick(f, QStringLiteral("苏A1001"));
  f.ui->suiEdit2->setText(QStringLiteral("99"));
  f.ToolButton8Click();  // the change
  f.ToolButton4Click();
  f.ui->suiEdit1->setText(QStringLiteral("沪D4004"));
  f.ui->suiEdit2->setText(QStringLiteral("99"));
  f.ToolButton8Click();  // a new row
  QCOMPARE(fx.Boxes().Texts().size(), 2);
  for (const QString& box : fx.Boxes().Texts()) QVERIFY2(box.startsWith("保存失败！") && box.size() > 5, qPrintable(box));
  QCOMPARE(f.ui->suiEdit1->text(), QStringLiteral("沪D4004"));
  QCOMPARE(f.ui->suiEdit2->text(), QStringLiteral("99"));
  QCOMPARE(Rows(), (QStringList{"苏A1001=12.5@2026-01-05"}));

  Pick(f, QStringLiteral("苏A1001"));
  fx.Exec(QStringLiteral("drop table dict_pz"));
  fx.Boxes().Reset();
  fx.Boxes().Answer(IDYES);
  f.ToolButton6Click();
  QVERIFY2(LastBox().startsWith(QStringLiteral("删除失败！")), qPrintable(LastBox()));
  QCOMPARE(f.ui->suiEdit3->text(), QStringLiteral("苏A1001"));
}

void TstUnitpizong::storeTare_data() {
  QTest::addColumn<QString>("rights");
  QTest::addColumn<QString>("vehicle");
  QTest::addColumn<QString>("tare");
  QTest::addColumn<QString>("box");     // empty: none, and the screen is emptied
  QTest::addColumn<QString>("stored");  // the vehicle's row afterwards; empty: none
  const QString at = QStringLiteral("@2026-12-13 08:00:00");
  QTest::newRow("new vehicle") << "102" << " 沪D4004 " << "  10.50" << "" << "沪D4004=10.50" + at;
  QTest::newRow("new vehicle with a quote") << "102" << "沪'D" << "3" << "" << "沪'D=3" + at;
  QTest::newRow("new vehicle denied") << "103" << "沪D4004" << "10.50" << kDenied << "";
  QTest::newRow("stored tare replaced") << "103" << "苏a1001" << "13" << "" << "苏A1001=13" + at;
  QTest::newRow("replacing denied") << "102" << "苏A1001" << "13" << kDenied << "苏A1001=12.5@2026-01-05";
  QTest::newRow("no vehicle") << "102,103" << " " << "13" << "车号不能为空，请输入!" << "";
  QTest::newRow("no tare") << "102,103" << "沪D4004" << " " << "皮重重量不能为空，请输入!" << "";
  // A tare that is no number is refused before anything is looked up; a number is stored
  // from its value, with the decimals it was typed with.
  // The screen's weight decimals (0404: 2) bound the decimals.
  const QString refused = QStringLiteral("空车重量必须是不小于 0 的数，最多 14 位整数、2 位小数、15 位有效数字，皮重没有保存！");
  QTest::newRow("comma") << "102,103" << "沪D4004" << "12,3" << refused << "";
  QTest::newRow("unit") << "102,103" << "苏A1001" << "12.3吨" << refused << "苏A1001=12.5@2026-01-05";
  QTest::newRow("-5") << "102,103" << "沪D4004" << "-5" << refused << "";
  QTest::newRow("-0") << "102,103" << "沪D4004" << "-0" << refused << "";
  QTest::newRow("1e3") << "102,103" << "沪D4004" << "1e3" << refused << "";
  QTest::newRow("30 digits") << "102,103" << "沪D4004" << "123456789012345678901234567890.5" << refused << "";
  QTest::newRow("5 decimals") << "102,103" << "沪D4004" << "12.34567" << refused << "";
  QTest::newRow("3 decimals") << "102,103" << "沪D4004" << "12.345" << refused << "";
  QTest::newRow("sign and blanks") << "102" << "沪D4004" << " +010.20 " << "" << "沪D4004=10.20" + at;
}

void TstUnitpizong::storeTare() {
  QFETCH(QString, rights);
  QFETCH(QString, vehicle);
  QFETCH(QString, tare);
  QFETCH(QString, box);
  QFETCH(QString, stored);
  Rights(rights);
  Tfwczyw screen;
  fx.Boxes().Reset();  // what creating the screen says of the unset ports
  Ui::Tfwczyw* ui = screen.ui;
  KeepEntriesAfterSave();
  ui->db_biahao->setEditText(vehicle);
  ui->db_pizhong->setText(tare);
  ui->Edit42->setText(QStringLiteral("20261213001"));
  screen.ToolButton3Click();
  QCOMPARE(fx.Boxes().Texts(), box.isEmpty() ? QStringList() : QStringList{box});
  const QString key = stored.isEmpty() ? vehicle.trimmed() : stored.section(QLatin1Char('='), 0, 0);
  const QStringList rows = Rows();
  QStringList match;
  for (const QString& r : rows)
    if (r.section(QLatin1Char('='), 0, 0).compare(key, Qt::CaseInsensitive) == 0) match << r;
  QCOMPARE(match, stored.isEmpty() ? QStringList() : QStringList{stored});
  if (box.isEmpty()) {
    // Stored: the screen is emptied for the next vehicle.
    QVERIFY(ui->db_biahao->currentText().isEmpty());
    QVERIFY(ui->db_pizhong->text().isEmpty());
    QVERIFY(ui->Edit42->text().isEmpty());
  } else {
    // Nothing stored: the weighing stays as it was.
    QCOMPARE(ui->db_biahao->currentText(), vehicle);
    QCOMPARE(ui->db_pizhong->text(), tare);
    QCOMPARE(ui->Edit42->text(), QStringLiteral("20261213001"));
  }
}

// A tare the database refuses to store, or a table it cannot read, is told and the weighing
// stays on the screen.
void TstUnitpizong::storeTareFailureKeepsScreen() {
  Rights(QStringLiteral("102,103"));
  RefuseTare(QStringLiteral("99"));
  Tfwczyw screen;
  fx.Boxes().Reset();
  KeepEntriesAfterSave();
  for (const QString& vehicle : {QStringLiteral("沪D4004"), QStringLiteral("苏A1001")}) {
    screen.ui->db_biahao->setEditText(vehicle);
    screen.ui->db_pizhong->setText(QStringLiteral("99"));
    screen.ToolButton3Click();
    QCOMPARE(LastBox(), QStringLiteral("存皮失败！"));
    QCOMPARE(screen.ui->db_biahao->currentText(), vehicle);
    QCOMPARE(screen.ui->db_pizhong->text(), QStringLiteral("99"));
  }
  QCOMPARE(Rows(), (QStringList{"苏A1001=12.5@2026-01-05"}));

  fx.Exec(QStringLiteral("drop table dict_pz"));
  screen.ToolButton3Click();
  QCOMPARE(LastBox(), DatabaseReadErrorText(QStringLiteral("皮重没有保存。")));
  QCOMPARE(screen.ui->db_biahao->currentText(), QStringLiteral("苏A1001"));
  QCOMPARE(fx.Boxes().Texts().size(), 3);
}

QTEST_MAIN(TstUnitpizong)
#include "tst_unitpizong.moc"
