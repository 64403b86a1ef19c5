// The record on the weighing screen: the vehicle lookup (open record, stored tare, new record
// and its ticket number), a loaded record never taken over by another vehicle, 新增(放弃) and
// 取消, today's grid filters, the record view with its pictures, and a loaded record's weights
// shown with the weight decimals.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/TestFixture.h"
#include "tests/support/StationSettingsEdit.h"
#include "ui_czyw.h"

using namespace mdPublic;

class TstCzywRecord : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void lookup_data();
  void lookup();
  void loadedRecordKept_data();
  void loadedRecordKept();
  void newestOpenRecord();
  void ticketNo_data();
  void ticketNo();
  void newRecord_data();
  void newRecord();
  void cancel();
  void filters_data();
  void filters();
  void recordView();
  void recordGoneMeanwhile();
  void loadedWeights_data();
  void loadedWeights();

 private:
  void Open(const std::function<void(Tfwczyw&)>& check) {
    SetModalHook(QStringLiteral("Tfwczyw"), [&](QDialog* d) { check(*static_cast<Tfwczyw*>(d)); });
    Tfwczyw form;
    ShowModal(&form);
  }
  void Infor(const QString& code, const QString& value) {
    fx.Exec(QStringLiteral("delete from InforCode where Code=") + QuotedStr(code));
    if (!value.isNull())
      fx.Exec(QStringLiteral("insert into InforCode (Code, Infor) values (%1, %2)").arg(QuotedStr(code), QuotedStr(value)));
  }
  void Right(const QString& code) {
    fx.Exec(QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', %1, '0001')").arg(QuotedStr(code)));
  }
  // One weighing record of today; weights "" are stored as null.
  void Record(const QString& bdh, const QString& ch, const QString& sfwc, const QString& mz, const QString& pz,
              const QString& pm = QStringLiteral("煤"), const QString& rwh = QStringLiteral("R7"),
              const QString& day = QString()) {
    auto number = [](const QString& v) { return v.isEmpty() ? QStringLiteral("null") : v; };
    fx.Exec(QStringLiteral("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, pm, rwh, czrq, by10) values "
                           "(%1, %2, %3, %4, %5, %6, %7, %8, %1)")
                .arg(QuotedStr(bdh), QuotedStr(ch), QuotedStr(sfwc), number(mz), number(pz), QuotedStr(pm),
                     QuotedStr(rwh), QuotedStr(day.isEmpty() ? Today() : day)));
  }
  void GridColumns() {
    fx.Exec(QStringLiteral("delete from dict_sz where bm='DICT_CZJL'"));
    fx.Exec(QStringLiteral("insert into dict_sz (bm, jdywmc, jdzwmc, xh, bz) values "
                           "('DICT_CZJL', 'bdh', '磅单号', '1', '√'), ('DICT_CZJL', 'ch', '车号', '2', '√')"));
  }
  QString Blob(const QByteArray& bytes) const {
    const QString hex = QString::fromLatin1(bytes.toHex());
    return TestFixture::IsPostgres() ? QStringLiteral("decode('%1', 'hex')").arg(hex) : QStringLiteral("X'%1'").arg(hex);
  }
  static QByteArray Picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
  }
  static bool HasFocus(Tfwczyw& f, QWidget* w) {
    QWidget* focused = f.focusWidget();
    return focused && (focused == w || focused == w->focusProxy() || focused->focusProxy() == w);
  }
  static QString Today() { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()); }
  static void TypeVehicle(Tfwczyw& f, const QString& vehicle) { f.ui->db_biahao->setEditText(vehicle); }
  static void PressEnter(Tfwczyw& f) { QTest::keyClick(f.ui->db_biahao->lineEdit(), Qt::Key_Return); }
  // Leaves the vehicle field for the remark field, as a click elsewhere does.
  static void LeaveVehicleField(Tfwczyw& f) {
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ui->db_biahao->setFocus();
    QVERIFY(HasFocus(f, f.ui->db_biahao));
    f.ui->db_beizu->setFocus();
  }
  // The number a new record gets: the station's reservation, which the lookup made.
  static QString Reserved() { return ReserveTicketNo(QStringLiteral("1")); }

  TestFixture fx;
};

void TstCzywRecord::init() {
  if (!fx.Init()) return;
  SetModalTestMode(true);
  czyw::ResetStationState();
  CurOp.CurOpNo = QStringLiteral("0001");
  CurOp.CurOpName = QStringLiteral("张三");
  ThisStation.LocParaType = QStringLiteral("3");  // no layout: every field as designed
}

void TstCzywRecord::cleanup() {
  ResetModalHost();
  ResetGlobals();
  czyw::ResetStationState();
  fx.Cleanup();
}

void TstCzywRecord::lookup_data() {
  QTest::addColumn<QString>("mode");    // InforCode 0406
  QTest::addColumn<QString>("record");  // the vehicle's newest record marked open: "open", "complete", "none"
  QTest::addColumn<bool>("boxChecked");
  QTest::addColumn<bool>("storedTare");  // dict_pz has 12.5 for the vehicle
  QTest::addColumn<QString>("vehicle");
  QTest::addColumn<QStringList>("expected");  // gross, tare, Edit42, goods
  const QString v = QStringLiteral("京A1");
  QTest::newRow("one weighing, stored tare") << "1" << "open" << true << true << v << QStringList{"", "12.5", "", "old"};
  QTest::newRow("one weighing, no stored tare") << "1" << "open" << true << false << v << QStringList{"", "8", "", "old"};
  QTest::newRow("two, open record") << "2" << "open" << true << true << v << QStringList{"   30.00", "", "T1", "煤"};
  QTest::newRow("two, open record, quote") << "2" << "open" << true << false << "京A'1"
                                           << QStringList{"   30.00", "", "T1", "煤"};
  QTest::newRow("two, open but complete") << "2" << "complete" << true << true << v << QStringList{"", "", "", "old"};
  QTest::newRow("two, none, box checked") << "2" << "none" << true << true << v << QStringList{"", "", "", "old"};
  QTest::newRow("two, none, stored tare") << "2" << "none" << false << true << v << QStringList{"9", "12.5", "", "old"};
  QTest::newRow("two, none, no stored tare") << "2" << "none" << false << false << v << QStringList{"9", "", "", "old"};
  QTest::newRow("neither mode") << "5" << "open" << false << true << v << QStringList{"9", "8", "", "old"};
}

// Enter in the vehicle field with the screen holding a new record's leftovers.
void TstCzywRecord::lookup() {
  QFETCH(QString, mode);
  QFETCH(QString, record);
  QFETCH(bool, boxChecked);
  QFETCH(bool, storedTare);
  QFETCH(QString, vehicle);
  QFETCH(QStringList, expected);
  Infor(QStringLiteral("0406"), mode);
  if (record == QLatin1String("open")) Record(QStringLiteral("T1"), vehicle, QStringLiteral("否"), "30", "");
  if (record == QLatin1String("complete")) Record(QStringLiteral("T1"), vehicle, QStringLiteral("否"), "30", "10");
  // A newer completed record of the vehicle, and another vehicle's open one: never loaded.
  Record(QStringLiteral("T0"), vehicle, QStringLiteral("是"), "50", "", QStringLiteral("铁"));
  Record(QStringLiteral("T9"), QStringLiteral("京B2"), QStringLiteral("否"), "70", "", QStringLiteral("铁"));
  if (storedTare) fx.Exec(QStringLiteral("insert into dict_pz (bh, pz) values (%1, '12.5')").arg(QuotedStr(vehicle)));
  const bool loads = expected[2] == QLatin1String("T1");
  Open([&](Tfwczyw& f) {
    f.ui->CheckBox1->setChecked(boxChecked);
    f.ui->db_maozhong->setText(QStringLiteral("9"));
    f.ui->db_pizhong->setText(QStringLiteral("8"));
    f.ui->db_pinming->setEditText(QStringLiteral("old"));
    f.ui->db_jine->setText(QStringLiteral("5"));
    f.ui->db_jhdh->setText(QStringLiteral("J0"));
    f.ui->db_ranwuhao->setText(QStringLiteral("R0"));
    f.ui->ed_rwh->setText(QStringLiteral("R0"));
    f.TodayList().table = QStringLiteral("dict_pz");
    TypeVehicle(f, QStringLiteral("  ") + vehicle + QStringLiteral(" "));
    PressEnter(f);
    QCOMPARE((QStringList{f.ui->db_maozhong->text(), f.ui->db_pizhong->text(), f.ui->Edit42->text(),
                          f.ui->db_pinming->currentText()}),
             expected);
    QCOMPARE(f.TodayList().table, QStringLiteral("DICT_CZJL"));
    QCOMPARE(f.ui->db_jhdh->text(), QString());
    // The open record brings its task number, into the record and the plan panel.
    QCOMPARE(f.ui->db_ranwuhao->text(), loads ? QStringLiteral("R7") : QString());
    QCOMPARE(f.ui->ed_rwh->text(), loads ? QStringLiteral("R7") : QStringLiteral("R0"));
    QCOMPARE(f.ui->db_jine->text(), mode == QLatin1String("2") ? QString() : QStringLiteral("5"));
    if (loads) QCOMPARE(f.ui->Edit41->text(), fx.Scalar(QStringLiteral("select lsh from DICT_CZJL where bdh='T1'")));
    QCOMPARE(f.Session().CurTicketNo(), loads ? QStringLiteral("T1") : Reserved());
    QCOMPARE(f.ui->db_by10->text(), f.Session().CurTicketNo());
    QCOMPARE(f.Session().LastTicketNo(), f.Session().CurTicketNo());
    QCOMPARE(f.focusWidget(), f.ui->db_maozhong);
  });
}

void TstCzywRecord::loadedRecordKept_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("vehicle");
  QTest::addColumn<QStringList>("expected");  // Edit42, gross, task number
  QTest::newRow("two, other vehicle") << "2" << "京B2" << QStringList{"", "", ""};
  QTest::newRow("one, other vehicle") << "1" << "京B2" << QStringList{"", "", ""};
  QTest::newRow("neither, other vehicle") << "5" << "京B2" << QStringList{"", "", ""};
  QTest::newRow("one, same vehicle") << "1" << "京A1" << QStringList{"T1", "", "R7"};
  QTest::newRow("neither, same vehicle") << "5" << "京A1" << QStringList{"T1", "   30.00", "R7"};
  QTest::newRow("neither, same vehicle, other case") << "5" << "京a1" << QStringList{"T1", "   30.00", "R7"};
}

// A record loaded from today's list, then a vehicle typed and the field left: another vehicle
// weighs as a record of its own (a save can no longer write it over the loaded one); the
// loaded record's own vehicle keeps it.
void TstCzywRecord::loadedRecordKept() {
  QFETCH(QString, mode);
  QFETCH(QString, vehicle);
  QFETCH(QStringList, expected);
  Infor(QStringLiteral("0406"), mode);
  GridColumns();
  Record(QStringLiteral("T1"), QStringLiteral("京A1"), QStringLiteral("是"), "30", "10");
  Open([&](Tfwczyw& f) {
    f.ui->CheckBox1->setChecked(false);
    f.suiDBGrid2CellClick();
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T1"));
    QCOMPARE(f.ui->db_maozhong->text(), QStringLiteral("   30.00"));
    TypeVehicle(f, vehicle);
    LeaveVehicleField(f);
    QCOMPARE((QStringList{f.ui->Edit42->text(), f.ui->db_maozhong->text(), f.ui->db_ranwuhao->text()}), expected);
    const bool kept = !expected[0].isEmpty();
    QCOMPARE(f.ui->Edit41->text().isEmpty(), !kept);
    QCOMPARE(f.ui->db_biahao->currentText(), vehicle);
    QCOMPARE(f.ui->db_pinming->currentText(), QStringLiteral("煤"));  // descriptive entries stay
    QCOMPARE(f.Session().CurTicketNo(), kept ? QStringLiteral("T1") : Reserved());
    if (!kept) QVERIFY(f.Session().CurTicketNo() != QLatin1String("T1"));
  });
}

// Two open records of one vehicle: the newest by its identity, whatever key field and order a
// list left in the shared list state (the stored-tare register leaves "ch").
void TstCzywRecord::newestOpenRecord() {
  Infor(QStringLiteral("0406"), QStringLiteral("2"));
  Record(QStringLiteral("T1"), QStringLiteral("京A1"), QStringLiteral("否"), "10", "");
  Record(QStringLiteral("T2"), QStringLiteral("京A1"), QStringLiteral("否"), "20", "");
  Open([&](Tfwczyw& f) {
    f.TodayList().keyField = QStringLiteral("ch");
    ListOrder.dir.clear();
    TypeVehicle(f, QStringLiteral("京A1"));
    PressEnter(f);
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T2"));
    QCOMPARE(f.ui->db_maozhong->text(), QStringLiteral("   20.00"));
    QCOMPARE(f.TodayList().keyField, QStringLiteral("ch"));
  });
}

void TstCzywRecord::ticketNo_data() {
  QTest::addColumn<QString>("scheme");   // InforCode 0415; null: no row
  QTest::addColumn<QString>("vehicle");
  QTest::addColumn<QString>("expected");  // "reserved": the station's reservation
  QTest::newRow("scheme row") << "1" << "京C3" << "reserved";
  QTest::newRow("no scheme row") << QString() << "京C3" << "1001";
  QTest::newRow("empty vehicle") << "1" << "  " << "";
}

// Leaving the vehicle field gives a new record its number (none without a vehicle).
void TstCzywRecord::ticketNo() {
  QFETCH(QString, scheme);
  QFETCH(QString, vehicle);
  QFETCH(QString, expected);
  Infor(QStringLiteral("0406"), QStringLiteral("2"));
  Infor(QStringLiteral("0415"), scheme);
  Open([&](Tfwczyw& f) {
    f.Session().SetCurTicketNo(QStringLiteral("X"));
    f.Session().SetLastTicketNo(QStringLiteral("X"));
    f.ui->db_by10->setText(QStringLiteral("X"));
    TypeVehicle(f, vehicle);
    LeaveVehicleField(f);
    const QString want = expected == QLatin1String("reserved") ? Reserved() : expected;
    QCOMPARE(f.Session().CurTicketNo(), want);
    QCOMPARE(f.Session().LastTicketNo(), want);
    QCOMPARE(f.ui->db_by10->text(), want);
  });
}

void TstCzywRecord::newRecord_data() {
  QTest::addColumn<QString>("keep");  // KeepScreenInfo; "" without a 0409 row
  QTest::addColumn<QStringList>("rights");
  QTest::newRow("keep descriptions, no rights") << "1" << QStringList();
  QTest::newRow("clear all, 105 107") << "2" << QStringList{"105", "107"};
  QTest::newRow("no setting, 101 105") << "" << QStringList{"101", "105"};
}

void TstCzywRecord::newRecord() {
  QFETCH(QString, keep);
  QFETCH(QStringList, rights);
  for (const QString& r : rights) Right(r);
  const bool r101 = rights.contains(QStringLiteral("101"));
  const bool r105 = rights.contains(QStringLiteral("105"));
  Open([&](Tfwczyw& f) {
    f.ui->db_beizu->setFocus();  // out of the vehicle field before the screen is filled
    EditSettings([&](StationSettings& s) { s.keepScreenInfo = KeepScreenInfoOf(keep); });
    TypeVehicle(f, QStringLiteral("京A1"));
    f.ui->db_maozhong->setText(QStringLiteral("30"));
    f.ui->db_pinming->setEditText(QStringLiteral("煤"));
    f.ui->db_by1->setText(QStringLiteral("b1"));
    f.ui->db_djzl->setText(QStringLiteral("7"));
    // The keys of the weighing and what belongs to it alone: its card, the settlement weight in
    // capitals, its ticket and task number (also as the plan panel shows it) go whatever 0409
    // keeps.
    const QList<QLineEdit*> own{f.ui->Edit41, f.ui->Edit42, f.ui->db_jhdh,      f.ui->db_by7,
                                f.ui->db_by9,  f.ui->db_by10, f.ui->db_ranwuhao, f.ui->ed_rwh};
    for (QLineEdit* e : own) e->setText(QStringLiteral("x"));
    for (QLineEdit* e : {f.ui->db_baozhuang, f.ui->db_jinzhong}) e->setReadOnly(true);
    f.Session().SetCurTicketNo(QStringLiteral("T5"));
    f.Session().SetLastTicketNo(QStringLiteral("T5"));
    f.ui->ToolButton5->click();
    const bool weights = !keep.isEmpty();
    QCOMPARE(f.ui->db_biahao->currentText(), weights ? QString() : QStringLiteral("京A1"));
    QCOMPARE(f.ui->db_maozhong->text(), weights ? QString() : QStringLiteral("30"));
    QCOMPARE(f.ui->db_djzl->text(), weights ? QStringLiteral("0") : QStringLiteral("7"));
    QCOMPARE(f.ui->db_pinming->currentText(), keep == QLatin1String("2") ? QString() : QStringLiteral("煤"));
    QCOMPARE(f.ui->db_by1->text(), keep == QLatin1String("2") ? QString() : QStringLiteral("b1"));
    for (QLineEdit* e : own) QCOMPARE(e->text(), QString());
    QCOMPARE(f.Session().CurTicketNo(), QStringLiteral("T5"));
    QCOMPARE(f.Session().LastTicketNo(), QStringLiteral("T5"));
    QCOMPARE(f.ui->ToolButton6->isVisibleTo(&f), rights.contains(QStringLiteral("107")));
    QCOMPARE(f.ui->db_baozhuang->isReadOnly(), !r105);
    QCOMPARE(f.ui->db_jinzhong->isReadOnly(), !r105);
    // Gross and tare follow right 101 alone.
    QCOMPARE(f.ui->db_maozhong->isReadOnly(), !r101);
    QCOMPARE(f.ui->db_pizhong->isReadOnly(), !r101);
    QVERIFY(HasFocus(f, f.ui->db_biahao));
  });
}

// 取消 empties every entry and the record's keys; rights, focus and the ticket numbers stay.
void TstCzywRecord::cancel() {
  Right(QStringLiteral("107"));
  Open([&](Tfwczyw& f) {
    f.ui->db_beizu->setFocus();
    TypeVehicle(f, QStringLiteral("京A1"));
    f.ui->db_pinming->setEditText(QStringLiteral("煤"));
    for (QLineEdit* e :
         {f.ui->db_maozhong, f.ui->db_by9, f.ui->db_ranwuhao, f.ui->ed_rwh, f.ui->db_by10, f.ui->Edit41, f.ui->Edit42})
      e->setText(QStringLiteral("x"));
    f.ui->db_hwzl->setText(QStringLiteral("3"));
    f.ui->ToolButton6->hide();
    f.Session().SetCurTicketNo(QStringLiteral("T5"));
    f.Session().SetLastTicketNo(QStringLiteral("T5"));
    f.ui->rb_qx->click();
    QCOMPARE(f.ui->db_biahao->currentText(), QString());
    QCOMPARE(f.ui->db_pinming->currentText(), QString());
    for (QLineEdit* e :
         {f.ui->db_maozhong, f.ui->db_by9, f.ui->db_ranwuhao, f.ui->ed_rwh, f.ui->db_by10, f.ui->Edit41, f.ui->Edit42})
      QCOMPARE(e->text(), QString());
    QCOMPARE(f.ui->db_hwzl->text(), QStringLiteral("0"));
    QVERIFY(!f.ui->ToolButton6->isVisibleTo(&f));
    QVERIFY(HasFocus(f, f.ui->db_beizu));
    QCOMPARE(f.Session().CurTicketNo(), QStringLiteral("T5"));
    QCOMPARE(f.Session().LastTicketNo(), QStringLiteral("T5"));
  });
}

void TstCzywRecord::filters_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("where");
  QTest::addColumn<QStringList>("tickets");  // the grid's rows
  QTest::newRow("all") << "rb_all" << " where  czrq='%1'" << QStringList{"T3", "T2", "T1"};
  QTest::newRow("open") << "rb_one" << " where sfwc='否'  and czrq='%1'" << QStringList{"T3", "T1"};
  QTest::newRow("complete") << "rb_two2" << " where sfwc='是'  and  czrq='%1'" << QStringList{"T2"};
}

void TstCzywRecord::filters() {
  QFETCH(QString, button);
  QFETCH(QString, where);
  QFETCH(QStringList, tickets);
  GridColumns();
  const QString yesterday = FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now().addDays(-1));
  Record(QStringLiteral("T1"), QStringLiteral("京A1"), QStringLiteral("否"), "30", "");
  Record(QStringLiteral("T2"), QStringLiteral("京A2"), QStringLiteral("是"), "30", "10");
  Record(QStringLiteral("T0"), QStringLiteral("京A0"), QStringLiteral("否"), "30", "", QStringLiteral("煤"),
         QStringLiteral("R7"), yesterday);
  Record(QStringLiteral("T3"), QStringLiteral("京A3"), QStringLiteral("否"), "30", "");
  Open([&](Tfwczyw& f) {
    // What another list left: a key, an extra order text, a filter.
    f.TodayList().keyField = QStringLiteral("ch");
    f.TodayList().orderExtra = ListOrder.extra = QStringLiteral(", bdh");
    f.TodayList().where = QStringLiteral(" where  ch='京A1'");
    auto* radio = Control<QRadioButton>(f, button);
    if (radio->isChecked()) f.ui->rb_two2->click();
    radio->click();
    const QString w = where.arg(Today());
    QCOMPARE(f.TodayList().where, w);
    QCOMPARE(f.TodayList().selectSql,
             QStringLiteral("select bdh as 磅单号,ch as 车号 from DICT_CZJL ") + w + QStringLiteral(" order by lsh  deSC"));
    QCOMPARE(f.TodayList().orderExtra, QString());
    QAbstractItemModel* m = f.ui->suiDBGrid2->model();
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r) shown << m->index(r, 0).data().toString();
    QCOMPARE(shown, tickets);
  });
  // 展开列表 is 筛选: the column chooser over all of today's records.
  Open([&](Tfwczyw& f) {
    f.ui->rb_zklb->click();
    QCOMPARE(f.TodayList().where, QStringLiteral(" where  czrq=") + QuotedStr(Today()));
  });
  QVERIFY(ModalFormsShown().contains(QStringLiteral("Tfmbrush")));
}

// A click on a row of today's list loads the record and its pictures: JPEG, a Windows bitmap,
// an empty column and data that is neither (both clear their picture).
void TstCzywRecord::recordView() {
  GridColumns();
  Record(QStringLiteral("T1"), QStringLiteral("京A1"), QStringLiteral("否"), "30", "10");
  Record(QStringLiteral("T2"), QStringLiteral("京A2"), QStringLiteral("否"), "40", "", QStringLiteral("铁"),
         QStringLiteral(""));
  fx.Exec(QStringLiteral("insert into dict_czjl_tp (bdh, tp1, tp2, tp3, tp4, tp5) values ('T1', %1, %2, null, %3, %4)")
              .arg(Blob(Picture(40, 30, "JPEG")), Blob(Picture(20, 10, "BMP")), Blob("not a picture"), Blob("")));
  Open([&](Tfwczyw& f) {
    TDBGrid* grid = f.ui->suiDBGrid2;
    grid->setFocus();  // leaving the (empty) vehicle field sets the ticket numbers: done first
    QCOMPARE(grid->model()->rowCount(), 2);
    QPixmap old(5, 5);
    old.fill(Qt::blue);
    for (TImage* i : {f.ui->Image8, f.ui->Image9, f.ui->Image10, f.ui->Image13}) i->SetPicture(old);
    f.Session().SetCurTicketNo(QStringLiteral("CUR"));
    f.ui->db_jhdh->setText(QStringLiteral("J0"));
    auto clickRow = [&](int row) {
      grid->show();
      const QRect cell = grid->visualRect(grid->model()->index(row, 0));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(1);  // newest first: T1 is the second row
    QCOMPARE(f.Session().LastTicketNo(), QStringLiteral("T1"));
    QCOMPARE(f.Session().CurTicketNo(), QStringLiteral("CUR"));
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T1"));
    QCOMPARE(f.ui->Edit41->text(), fx.Scalar(QStringLiteral("select lsh from DICT_CZJL where bdh='T1'")));
    QCOMPARE(f.ui->db_biahao->currentText(), QStringLiteral("京A1"));
    QCOMPARE(f.ui->db_maozhong->text(), QStringLiteral("   30.00"));
    QCOMPARE(f.ui->db_pizhong->text(), QStringLiteral("   10.00"));
    QCOMPARE(f.ui->db_by10->text(), QStringLiteral("T1"));
    QCOMPARE(f.ui->db_ranwuhao->text(), QStringLiteral("R7"));
    QCOMPARE(f.ui->ed_rwh->text(), QStringLiteral("R7"));
    QCOMPARE(f.ui->db_jhdh->text(), QString());
    QCOMPARE(f.ui->Image6->Picture().size(), QSize(40, 30));
    QCOMPARE(f.ui->Image7->Picture().size(), QSize(20, 10));
    QVERIFY(f.ui->Image8->Picture().isNull());
    QVERIFY(f.ui->Image9->Picture().isNull());
    QVERIFY(f.ui->Image10->Picture().isNull());
    QVERIFY(f.ui->Image13->Picture().isNull());

    // A record without a picture row leaves the pictures as they were.
    clickRow(0);
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T2"));
    QCOMPARE(f.ui->db_pinming->currentText(), QStringLiteral("铁"));
    QCOMPARE(f.ui->db_pizhong->text(), QString());
    QCOMPARE(f.ui->db_ranwuhao->text(), QString());
    QCOMPARE(f.ui->Image6->Picture().size(), QSize(40, 30));

    // An empty list: no ticket, the record stays.
    f.ui->rb_two2->click();
    QCOMPARE(grid->model()->rowCount(), 0);
    f.suiDBGrid2CellClick();
    QCOMPARE(f.Session().LastTicketNo(), QString());
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T2"));
  });
}

// A row of today's list whose record was deleted meanwhile at another station loads nothing
// and says so; the record on the screen stays. A click on an empty list says nothing.
void TstCzywRecord::recordGoneMeanwhile() {
  GridColumns();
  Record(QStringLiteral("T1"), QStringLiteral("京A1"), QStringLiteral("否"), "30", "10");
  Record(QStringLiteral("T2"), QStringLiteral("京A2"), QStringLiteral("否"), "40", "");
  Open([&](Tfwczyw& f) {
    TDBGrid* grid = f.ui->suiDBGrid2;
    grid->setFocus();
    auto clickRow = [&](int row) {
      grid->show();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    };
    clickRow(1);
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T1"));
    fx.Exec(QStringLiteral("delete from DICT_CZJL where bdh='T2'"));
    fx.Boxes().Reset();
    clickRow(0);
    QCOMPARE(fx.Boxes().Texts(), QStringList{Tfwczyw::RecordGoneText(QStringLiteral("T2"))});
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T1"));
    QCOMPARE(f.ui->db_biahao->currentText(), QStringLiteral("京A1"));
    fx.Boxes().Reset();
    f.ui->rb_two2->click();
    f.suiDBGrid2CellClick();
    QCOMPARE(fx.Boxes().Texts(), QStringList{});
  });
}

void TstCzywRecord::loadedWeights_data() {
  QTest::addColumn<QString>("decimals");  // InforCode 0404
  QTest::addColumn<bool>("picked");       // else looked up by the vehicle
  QTest::addColumn<QStringList>("shown");  // gross, tare, net, packaging, deduction, settlement
  const QStringList two{"   35.50", "    0.00", "   35.50", "    0.50", "", "   35.00"};
  QTest::newRow("2, vehicle lookup") << "2" << false << two;
  QTest::newRow("2, picked") << "2" << true << two;
  QTest::newRow("3, vehicle lookup") << "3" << false
                                     << QStringList{"  35.500", "   0.000", "  35.500", "   0.500", "", "  35.000"};
  QTest::newRow("0, picked") << "0" << true << QStringList{"      36", "       0", "      36", "       1", "", "      35"};
}

// A stored record shows its weights as a weight taken from the indicator shows and the ticket
// prints them: with the weight decimals, not as the stored number ("35.5"); an empty weight
// stays empty.
void TstCzywRecord::loadedWeights() {
  QFETCH(QString, decimals);
  QFETCH(bool, picked);
  QFETCH(QStringList, shown);
  Infor(QStringLiteral("0404"), decimals);
  Infor(QStringLiteral("0406"), QStringLiteral("2"));
  GridColumns();
  fx.Exec(QStringLiteral("insert into DICT_CZJL (bdh, ch, sfwc, mz, pz, jz, bzwzl, nkl, jszl, czrq) values "
                         "('T1', '京A1', '否', 35.5, 0, 35.5, 0.5, null, 35, %1)")
              .arg(QuotedStr(Today())));
  Open([&](Tfwczyw& f) {
    if (picked) {
      f.suiDBGrid2CellClick();
    } else {
      TypeVehicle(f, QStringLiteral("京A1"));
      PressEnter(f);
    }
    QCOMPARE(f.ui->Edit42->text(), QStringLiteral("T1"));
    QCOMPARE((QStringList{f.ui->db_maozhong->text(), f.ui->db_pizhong->text(), f.ui->db_jinzhong->text(),
                          f.ui->db_baozhuang->text(), f.ui->db_lingkou->text(), f.ui->db_jgzl->text()}),
             shown);
  });
}

QTEST_MAIN(TstCzywRecord)
#include "tst_czywrecord.moc"
