// The two weighing-record browsers on both engines: opening (empty grid, the query dialog once),
// 刷新 and sorting, editing under the rights with the weights recalculated on Enter, deleting with
// its log and its honest result, pictures, export, the grid report and the ticket, and the move
// of finished weighings from the staging table.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <optional>

#include "app/DefaultTickets.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPages.h"
#include "platform/shell/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ModalHost.h"
#include "records/QueryMemory.h"
#include "records/unitfhdxxbf.h"
#include "records/unitfhdxxbf_wc.h"
#include "records/zhacx.h"
#include "shell/RecordGuard.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "tests/support/DroppedRole.h"
#include "tests/support/PdfWords.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"
#include "ui_unitfhdxxbf.h"
#include "ui_unitfhdxxbf_wc.h"

using namespace mdPublic;

namespace {
const QString kToday = QStringLiteral("2026-12-13");

QString Grant(const QString& op, const QString& code) {
  return QStringLiteral("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '%1', '%2')").arg(code, op);
}

// The column of the grid's dataset under a caption.
int Col(const QString& caption) { return DM->qryOpenDs->FieldByName(caption).Index(); }
// The dataset row whose 磅单号 is the ticket.
int RowOf(const QString& ticket) {
  Query* q = DM->qryOpenDs;
  for (int r = 0; r < q->RecordCount(); ++r)
    if (q->CellText(r, Col(QStringLiteral("磅单号"))) == ticket) return r;
  return -1;
}
void Select(TDBGrid* grid, const QList<int>& rows) {
  grid->selectionModel()->clearSelection();
  for (int r : rows) {
    grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DM->qryOpenDs->SetRecNo(r + 1);
  }
}
bool Type(TDBGrid* grid, int row, const QString& caption, const QString& text) {
  return grid->model()->setData(grid->model()->index(row, Col(caption)), text, Qt::EditRole);
}
// Another desk on the same database: a data module of its own (its own connection and shared
// queries), as another station's or office's program has. DM is that module while Run runs.
class OtherDesk {
 public:
  explicit OtherDesk(const QString& connection) : dm_(std::make_unique<TDM>()) {
    Run([&] { QVERIFY(ConnectDB(connection)); });
  }
  template <typename F>
  void Run(F f) {
    TDM* mine = DM;
    DM = dm_.get();
    f();
    DM = mine;
  }

 private:
  std::unique_ptr<TDM> dm_;
};

QByteArray Jpeg() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}
}  // namespace

class TstRecordBrowser : public QObject {
  Q_OBJECT
  TestFixture fx;

  // 提取已完成的記錄 through to its message, which comes after the move's pause.
  void Move(Tfmunitfhdxxbf_wc& f) {
    f.ToolButton3Click();
    QTRY_VERIFY(f.isEnabled());
  }

  QString BlobLiteral(const QByteArray& bytes) {
    return TestFixture::IsPostgres() ? QStringLiteral("decode('%1','hex')").arg(QString::fromLatin1(bytes.toHex()))
                                     : QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
  }
  void Record(const QString& ticket, const QString& vehicle, const QString& mz, const QString& pz, const QString& sfwc,
              const QString& day = kToday, const QString& table = QStringLiteral("DICT_CZJL")) {
    fx.Exec(QStringLiteral("insert into %1 (czrq, czsj1, bdh, ch, mz, pz, jz, bzwzl, nkl, jszl, sfwc) values "
                           "('%2', '%2 09:00:00', '%3', '%4', %5, %6, %5 - %6, 1, 2, %5 - %6 - 3, '%7')")
                .arg(table, day, ticket, vehicle, mz, pz, sfwc));
  }
  QString Field(const QString& ticket, const QString& column) {
    return fx.Scalar(QStringLiteral("select %1 from DICT_CZJL where bdh='%2'").arg(column, ticket));
  }

  // The shipped layout of N1's detail report into Report/.
  bool SaveShippedDetailLayout() {
    QDir().mkpath(fx.Path(QStringLiteral("Report")));
    for (const DefaultReport& d : DefaultReports())
      if (d.fileName == QStringLiteral("车号--毛皮净称重记录明细报表.rls")) {
        Report r;
        r.Template() = d.layout;
        return r.SaveToFile(fx.Path(QStringLiteral("Report/") + d.fileName));
      }
    return false;
  }
 private slots:
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    CurOp.CurOpNo = QStringLiteral("0000");
    ThisStation.ThisSoftNo = QStringLiteral("1");
    fx.SetUp([this] {
      Record(QStringLiteral("T1"), QStringLiteral("粤A1"), QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("是"));
      Record(QStringLiteral("T2"), QStringLiteral("粤B2"), QStringLiteral("25"), QStringLiteral("5"), QStringLiteral("否"));
      Record(QStringLiteral("T3"), QStringLiteral("粤A3"), QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("是"),
             QStringLiteral("2026-12-01"));
    });
  }
  void cleanup() {
    SetPreviewHook(nullptr);
    SetExportProgressHook(nullptr);
    SetDesignerHook(nullptr);
    SetFileDialogHandler(nullptr);
    ResetModalHost();
    ResetGlobals();
    RecordQueries() = {};
    fx.Cleanup();
  }

  // Opening shows the shown columns without rows; the first tick opens the query dialog, later
  // ticks never again; the dialog's 确定 lists today's records.
  void opensThenQueriesOnce() {
    int opened = 0;
    SetModalHook(QStringLiteral("Tfmzhacx"), [&](QDialog* d) {
      ++opened;
      static_cast<Tfmzhacx*>(d)->BitBtn2Click();
    });
    Tfmunitfhdxxbf f;
    QVERIFY(DM->qryOpenDs->Active());
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    QVERIFY(DM->qryOpenDs->FieldNames().contains(QStringLiteral("毛重")));
    QCOMPARE(f.BrowserState(), QStringLiteral("1"));
    QCOMPARE(f.Timer1()->objectName(), QStringLiteral("Timer1"));
    QCOMPARE(f.Timer1()->interval(), 1000);
    QVERIFY(f.Timer1()->isActive());
    f.setEnabled(false);  // inside a command's pause: the tick waits
    f.Timer1Timer();
    QCOMPARE(opened, 0);
    f.setEnabled(true);
    f.Timer1Timer();
    f.Timer1Timer();
    f.Timer1Timer();
    QCOMPARE(opened, 1);
    QCOMPARE(f.BrowserState(), QStringLiteral("2"));
    QCOMPARE(RecordQueries().done, QStringLiteral("1"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);  // today's two, not T3
    QVERIFY(RecordQueries().sql.contains(QStringLiteral("czsj1 >='2026-12-13 00:00:00'")));
    // 查找 opens it again; 取消 leaves the list.
    SetModalHook(QStringLiteral("Tfmzhacx"), [&](QDialog* d) { static_cast<Tfmzhacx*>(d)->BitBtn1Click(); });
    f.ui->suiButton1->click();
    QCOMPARE(DM->qryOpenDs->RecordCount(), 2);
  }

  // The browser says how many records its list holds: none at the start, then after each
  // query, refresh and sort.
  void countShown() {
    SetModalHook(QStringLiteral("Tfmzhacx"), [&](QDialog* d) { static_cast<Tfmzhacx*>(d)->BitBtn2Click(); });
    Tfmunitfhdxxbf f;
    QCOMPARE(f.ui->lblCount->text(), QStringLiteral("共0条记录"));
    f.ui->suiButton1->click();
    QCOMPARE(f.ui->lblCount->text(), QStringLiteral("共2条记录"));  // today's
    f.RefreshClick();
    QCOMPARE(f.ui->lblCount->text(), QStringLiteral("共3条记录"));
    f.TitleClick(Col(QStringLiteral("车号")));
    QCOMPARE(f.ui->lblCount->text(), QStringLiteral("共3条记录"));
  }

  // 刷新 lists every record newest first and marks the plain refresh; heading clicks sort
  // ascending, descending, ascending, and another heading ascending.
  void refreshAndSort() {
    Tfmunitfhdxxbf f;
    RecordQueries().done = QStringLiteral("1");
    f.RefreshClick();
    QCOMPARE(RecordQueries().done, QStringLiteral("2"));
    Query* q = DM->qryOpenDs;
    QCOMPARE(q->RecordCount(), 3);
    QCOMPARE(q->CellText(0, Col(QStringLiteral("磅单号"))), QStringLiteral("T3"));
    auto vehicles = [&] {
      QStringList v;
      for (int r = 0; r < q->RecordCount(); ++r) v << q->CellText(r, Col(QStringLiteral("车号")));
      return v.join(QLatin1Char(','));
    };
    const int ch = Col(QStringLiteral("车号"));
    f.TitleClick(ch);
    QCOMPARE(vehicles(), QStringLiteral("粤A1,粤A3,粤B2"));
    f.TitleClick(ch);
    QCOMPARE(vehicles(), QStringLiteral("粤B2,粤A3,粤A1"));
    QVERIFY(f.LastSortField().isEmpty());
    f.TitleClick(ch);
    QCOMPARE(vehicles(), QStringLiteral("粤A1,粤A3,粤B2"));
    f.TitleClick(Col(QStringLiteral("毛重")));
    QCOMPARE(q->CellText(0, Col(QStringLiteral("毛重"))), QStringLiteral("25"));
    QCOMPARE(f.LastSortField(), QStringLiteral("毛重"));
    f.SortHintClick();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("  点击每一列的字段的汉字标题可以进行排序 ！\r点一下为正序，再点一下为反序."));
  }

  // Which commands an operator sees, and which columns 修改 leaves alone.
  void rights_data() {
    QTest::addColumn<bool>("completed");  // the completed-record browser
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("weightsEditable");
    QTest::newRow("records: none") << false << "" << false << false << true;
    QTest::newRow("records: 105") << false << "105" << true << false << true;
    QTest::newRow("records: 105 107") << false << "105,107" << true << true << true;
    QTest::newRow("completed: none") << true << "" << false << false << true;
    QTest::newRow("completed: 106") << true << "106" << true << false << false;
    QTest::newRow("completed: 105") << true << "105" << true << false << true;
    QTest::newRow("completed: 105 106 107") << true << "105,106,107" << true << true << true;
  }
  void rights() {
    QFETCH(bool, completed);
    QFETCH(QString, codes);
    QFETCH(bool, modify);
    QFETCH(bool, remove);
    QFETCH(bool, weightsEditable);
    CurOp.CurOpNo = QStringLiteral("0009");
    for (const QString& c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) fx.Exec(Grant(CurOp.CurOpNo, c));
    std::unique_ptr<RecordBrowser> f;
    if (completed)
      f = std::make_unique<Tfmunitfhdxxbf_wc>();
    else
      f = std::make_unique<Tfmunitfhdxxbf>();
    f->FormShow();
    auto shown = [&](const char* name) { return !f->findChild<QWidget*>(QLatin1String(name))->isHidden(); };
    QCOMPARE(shown("ToolButton19"), modify);
    QCOMPARE(shown("ToolButton8"), modify);
    QCOMPARE(shown("ToolButton6"), remove);
    f->RefreshClick();
    TDBGrid* grid = f->Grid();
    // 修改 without a selected row: a warning and no editing.
    f->ModifyClick();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("请选择修改记录数据!！"));
    QVERIFY(!grid->Editable());
    Select(grid, {0});
    f->ModifyClick();
    QVERIFY(grid->Editable());
    QCOMPARE(RecordQueries().gridEditing, QStringLiteral("1"));
    QVERIFY(grid->ColumnReadOnly(Col(QStringLiteral("流水号"))));
    QVERIFY(grid->ColumnReadOnly(Col(QStringLiteral("磅单号"))));
    QCOMPARE(grid->ColumnReadOnly(Col(QStringLiteral("称重时间1"))), completed);
    QVERIFY(!grid->ColumnReadOnly(Col(QStringLiteral("称重日期"))));
    QCOMPARE(!grid->ColumnReadOnly(Col(QStringLiteral("毛重"))), weightsEditable);
    QCOMPARE(!grid->ColumnReadOnly(Col(QStringLiteral("净重"))), weightsEditable);
    // Without a modify right Enter recalculates nothing, whatever the grid-editing flag says.
    if (!modify) {
      QVERIFY(Type(grid, 0, QStringLiteral("毛重"), QStringLiteral("99")));
      QTest::keyClick(grid, Qt::Key_Return);
      QCOMPARE(Field(QStringLiteral("T3"), QStringLiteral("jz")).toDouble(), 20.0);
    }
    // The marks go when the list opens again.
    f->RefreshClick();
    QVERIFY(!grid->ColumnReadOnly(Col(QStringLiteral("磅单号"))));
  }

  // Enter in edit mode: the typed cell is stored, net and settlement follow. A weight has no
  // more decimals than the station's weight decimals (here 3), and the record's moisture, oil
  // and impurity take nothing off.
  void recalc_data() {
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("hide");  // a dict_sz column hidden
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<QString>("box");  // empty: none
    QTest::newRow("20.004 gives 15.004") << "20.004" << "" << "15.004" << "12.004" << "";
    QTest::newRow("20.25 gives 15.25") << "20.25" << "" << "15.25" << "12.25" << "";
    // A net below 0 is refused: nothing of the edit is stored.
    QTest::newRow("gross below tare") << "4" << "" << "20" << "17" << "皮重不能大于毛重：净重不能小于 0，修改没有保存。";
    QTest::newRow("packaging hidden") << "30" << "bzwzl" << "25" << "23" << "";
    QTest::newRow("settlement hidden") << "30" << "jszl" << "25" << "17" << "";
    QTest::newRow("negative settlement") << "7.5" << "" << "2.5" << "0" << "";
  }
  void recalc() {
    QFETCH(QString, gross);
    QFETCH(QString, hide);
    QFETCH(QString, net);
    QFETCH(QString, settlement);
    QFETCH(QString, box);
    if (!hide.isEmpty()) fx.Exec(QStringLiteral("update dict_sz set bz='×' where bm='DICT_CZJL' and jdywmc='%1'").arg(hide));
    // The captions stay in the grid: the shown test reads dict_sz, the grid is the caption select.
    fx.Exec(QStringLiteral("update DICT_CZJL set pz=5, sf=10, hy=5, zz=5 where bdh='T2'"));
    fx.Exec(QStringLiteral("update InforCode set Infor='3' where Code='0404'"));
    Tfmunitfhdxxbf f;
    LoadVisibleFields(QStringLiteral("DICT_CZJL"), &f.List());
    if (!hide.isEmpty()) {  // keep the hidden column in the list so that a wrong write would show
      f.List().codes << hide;
      f.List().captions << (hide == QLatin1String("bzwzl") ? QStringLiteral("包装物重量") : QStringLiteral("结算重量"));
    }
    f.RefreshClick();
    TDBGrid* grid = f.Grid();
    const int row = RowOf(QStringLiteral("T2"));
    Select(grid, {row});
    f.ModifyClick();
    QVERIFY(Type(grid, row, QStringLiteral("毛重"), gross));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(Field(QStringLiteral("T2"), QStringLiteral("mz")).toDouble(), box.isEmpty() ? gross.toDouble() : 25.0);
    QCOMPARE(Field(QStringLiteral("T2"), QStringLiteral("jz")).toDouble(), net.toDouble());
    QCOMPARE(Field(QStringLiteral("T2"), QStringLiteral("jszl")).toDouble(), settlement.toDouble());
    QCOMPARE(fx.Boxes().Texts(), box.isEmpty() ? QStringList() : QStringList{box});
    // After 保存 Enter still recalculates, until 删除.
    f.SaveClick();
    QVERIFY(!grid->Editable());
    QCOMPARE(RecordQueries().gridEditing, QStringLiteral("1"));
  }

  // Every number typed in the browser by the rule of its kind (weights: not negative, at most
  // 15 significant digits and the weight decimals, 2 here; prices: 4 decimals; counts: whole);
  // a net below 0 is refused; an accepted weight recalculates net and settlement, by Enter and
  // by 保存 alike.
  void numberRules_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");     // 保存 rather than Enter
    QTest::addColumn<QString>("box");   // empty: none
    QTest::addColumn<QString>("after");  // T1's mz|pz|jz|jszl|js|dj
    const QString weight = QStringLiteral("必须是不小于 0 的数，最多 14 位整数、2 位小数、15 位有效数字");
    const QString price = QStringLiteral("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字");
    const QString negative = QStringLiteral("皮重不能大于毛重：净重不能小于 0，修改没有保存。");
    const QString before = QStringLiteral("30|10|20|17||");
    QTest::newRow("tare -5") << "皮重" << "-5" << false << "皮重" + weight << before;
    QTest::newRow("tare -0") << "皮重" << "-0" << true << "皮重" + weight << before;
    QTest::newRow("tare 1e3") << "皮重" << "1e3" << false << "皮重" + weight << before;
    QTest::newRow("gross 30 digits") << "毛重" << "123456789012345678901234567890.5" << true << "毛重" + weight
                                     << before;
    QTest::newRow("gross 3 decimals") << "毛重" << "30.123" << false << "毛重" + weight << before;
    QTest::newRow("gross 16 significant digits") << "毛重" << "12345678901234.56" << false << "毛重" + weight << before;
    QTest::newRow("gross 15 digits") << "毛重" << "100000000000000" << false << "毛重" + weight << before;
    QTest::newRow("net below 0, Enter") << "皮重" << "40" << false << negative << before;
    QTest::newRow("net below 0, 保存") << "皮重" << "9000" << true << negative << before;
    QTest::newRow("tare by 保存") << "皮重" << "12.5" << true << "" << "30|12.5|17.5|14.5||";
    QTest::newRow("gross 2 decimals") << "毛重" << "30.12" << false << "" << "30.12|10|20.12|17.12||";
    QTest::newRow("pieces 2.5") << "件数" << "2.5" << false << "件数必须是不小于 0 的整数，最多 9 位" << before;
    QTest::newRow("pieces 3") << "件数" << "3" << true << "" << "30|10|20|17|3|";
    QTest::newRow("price -1") << "单价" << "-1" << true << "单价" + price << before;
    QTest::newRow("price 12.25") << "单价" << "12.25" << true << "" << "30|10|20|17||12.25";
  }
  void numberRules() {
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(QString, box);
    QFETCH(QString, after);
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    TDBGrid* grid = f.Grid();
    const int row = RowOf(QStringLiteral("T1"));
    Select(grid, {row});
    f.ModifyClick();
    Type(grid, row, caption, typed);
    if (save)
      f.SaveClick();
    else
      QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(fx.Boxes().Texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QStringList stored;
    for (const char* column : {"mz", "pz", "jz", "jszl", "js", "dj"}) {
      const QString v = Field(QStringLiteral("T1"), QLatin1String(column));
      stored << (v.isEmpty() ? v : QString::number(v.toDouble()));
    }
    QCOMPARE(stored.join(QLatin1Char('|')), after);
  }

  // An edit the database refuses (a rule of the table, or on PostgreSQL a role without the
  // right to change records) is told in one box, by Enter, 保存 or a move to another row alike,
  // and nothing of it is stored: the row shows the stored values again.
  void refusedEdit_data() {
    QTest::addColumn<bool>("privilege");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("by");  // Enter, 保存, or a move to another row
    for (bool privilege : {false, true})
      for (const char* caption : {"毛重", "车号"})
        for (const char* by : {"Enter", "保存", "move", "editor move"})
          QTest::addRow("%s, %s, %s", privilege ? "no right" : "refused", caption, by)
              << privilege << QString::fromUtf8(caption) << QString::fromUtf8(by);
  }
  void refusedEdit() {
    QFETCH(bool, privilege);
    QFETCH(QString, caption);
    QFETCH(QString, by);
    if (privilege && !TestFixture::IsPostgres()) QSKIP("a file has no database users");
    const QString clerk = QStringLiteral("morvane_clerk_%1").arg(QCoreApplication::applicationPid());
    DroppedRole dropRole{fx, privilege ? clerk : QString()};
    std::optional<RefusedWrites> refusal;
    if (privilege) {
      fx.Exec("do $$ begin if not exists (select from pg_roles where rolname = '" + clerk + "') then create role " +
              clerk + " login; end if; end $$");
      fx.Exec("grant all on all tables in schema public to " + clerk);
      fx.Exec("grant all on all sequences in schema public to " + clerk);
      fx.Exec("revoke update on DICT_CZJL from " + clerk);
      ConnectionParams p = ConnectionParams::Parse(fx.ConnectionString());
      DM->mainConnect->Close();
      DM->mainConnect->SetConnectionString(
          QString(fx.ConnectionString()).replace("User ID=" + p.Value("User ID"), "User ID=" + clerk));
    } else {
      refusal.emplace(fx, QStringLiteral("DICT_CZJL"), QStringLiteral("update"));
    }
    {
      Tfmunitfhdxxbf f;
      f.RefreshClick();
      TDBGrid* grid = f.Grid();
      const int row = RowOf(QStringLiteral("T1"));
      Select(grid, {row});
      f.ModifyClick();
      if (by.startsWith(QStringLiteral("editor"))) {
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QModelIndex cell = grid->model()->index(row, Col(caption));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget* editor = grid->indexWidget(cell);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("35"));
        if (by.endsWith(QStringLiteral("Enter"))) {
          QTest::keyClick(editor, Qt::Key_Return);
        } else {
          const QModelIndex other = grid->model()->index(RowOf(QStringLiteral("T2")), Col(caption));
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(other).center());
        }
        QCoreApplication::processEvents();
      } else {
        QVERIFY(Type(grid, row, caption, QStringLiteral("35")));
      }
      if (by.startsWith(QStringLiteral("editor"))) {
      } else if (by == QStringLiteral("保存")) {
        f.SaveClick();
      } else if (by == QStringLiteral("Enter")) {
        QTest::keyClick(grid, Qt::Key_Return);
      } else {
        const QModelIndex other = grid->model()->index(RowOf(QStringLiteral("T2")), Col(caption));
        grid->setCurrentIndex(other);
        QCoreApplication::processEvents();
      }
      // Told once: 保存 afterwards does not try the refused edit again.
      f.SaveClick();
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      QVERIFY(!fx.Boxes().Texts().first().isEmpty());
      QVERIFY(DM->qryOpenDs->State() != DataSetState::Edit);
      const QString shown = DM->qryOpenDs->CellText(row, Col(caption));
      if (caption == QStringLiteral("毛重"))
        QCOMPARE(shown.toDouble(), 30.0);
      else
        QCOMPARE(shown, QStringLiteral("粤A1"));
      QVERIFY(!DM->mainConnect->TransactionOpen());
    }
    refusal.reset();
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("mz")).toDouble(), 30.0);
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("ch")), QStringLiteral("粤A1"));
  }

  // The completed-record browser finds the weights under their current dict_sz captions.
  void recalcUnderRenamedCaption() {
    fx.Exec("update dict_sz set jdzwmc='毛重量' where bm='DICT_CZJL' and jdywmc='mz'");
    Tfmunitfhdxxbf_wc f;
    f.RefreshClick();
    TDBGrid* grid = f.Grid();
    const int row = RowOf(QStringLiteral("T1"));
    Select(grid, {row});
    f.ModifyClick();
    QVERIFY(Type(grid, row, QStringLiteral("毛重量"), QStringLiteral("31.5")));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("jz")).toDouble(), 21.5);
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("jszl")).toDouble(), 18.5);
    QCOMPARE(fx.Boxes().Texts(), QStringList());
  }

  // A weight column takes only a number; an empty grid stores nothing.
  void refusedTextAndEmptyGrid() {
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    TDBGrid* grid = f.Grid();
    const int row = RowOf(QStringLiteral("T1"));
    Select(grid, {row});
    f.ModifyClick();
    QVERIFY(!Type(grid, row, QStringLiteral("毛重"), QStringLiteral("abc")));
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("毛重必须是不小于 0 的数，最多 14 位整数、2 位小数、15 位有效数字")});
    QTest::keyClick(grid, Qt::Key_Return);
    f.SaveClick();
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("mz")).toDouble(), 30.0);
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("jz")).toDouble(), 20.0);
    // A text column takes any text.
    Select(grid, {row});
    f.ModifyClick();
    QVERIFY(Type(grid, row, QStringLiteral("车号"), QStringLiteral("abc")));
    f.SaveClick();
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("ch")), QStringLiteral("abc"));

    f.List().where = QStringLiteral("  where  1=2  ");
    BuildCaptionSelectWhere(&f.List(), DM->qryOpenDs);
    RecordQueries().gridEditing = QStringLiteral("1");
    QTest::keyClick(grid, Qt::Key_Return);
    f.SaveClick();
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL").toInt(), 3);
  }

  // Escape leaves a cell edit, with nothing stored, and never closes the browser: not in the
  // editor, not in the grid after a refused value's box, not with an editor that lost the focus.
  void escape() {
    Tfmunitfhdxxbf f;
    f.show();
    f.RefreshClick();
    TDBGrid* grid = f.Grid();
    const int row = RowOf(QStringLiteral("T1"));
    Select(grid, {row});
    f.ModifyClick();
    const QModelIndex cell = grid->model()->index(row, Col(QStringLiteral("毛重")));
    grid->setCurrentIndex(cell);
    const auto openEditor = [&](const QString& text) {
      grid->edit(cell);
      QWidget* editor = grid->indexWidget(cell);
      if (editor) QTest::keyClicks(editor, text);
      return editor;
    };
    QWidget* editor = openEditor(QStringLiteral("99"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!grid->indexWidget(cell));
    QVERIFY(f.isVisible());
    editor = openEditor(QStringLiteral("12,5"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("毛重必须是不小于 0 的数，最多 14 位整数、2 位小数、15 位有效数字")});
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QVERIFY(openEditor(QStringLiteral("7")));
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!grid->indexWidget(cell));
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    QCOMPARE(Field(QStringLiteral("T1"), QStringLiteral("mz")).toDouble(), 30.0);
  }

  // 删除: the selected records go, each logged (not in the completed-record browser); the grid
  // reopens the last query when RecordQueries().done is "1", all records otherwise.
  void deleteSelected_data() {
    QTest::addColumn<bool>("completed");
    QTest::newRow("records") << false;
    QTest::newRow("completed") << true;
  }
  void deleteSelected() {
    QFETCH(bool, completed);
    std::unique_ptr<RecordBrowser> f;
    if (completed)
      f = std::make_unique<Tfmunitfhdxxbf_wc>();
    else
      f = std::make_unique<Tfmunitfhdxxbf>();
    RecordQueries().gridEditing = QStringLiteral("1");
    f->DeleteSelectedRecords();
    QCOMPARE(RecordQueries().gridEditing, QStringLiteral("2"));
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("请选择称重数据记录！"));
    RecordQueries().sql = QStringLiteral("select lsh as 流水号,bdh as 磅单号 from DICT_CZJL where czrq='2026-12-13'");
    RecordQueries().done = QStringLiteral("1");
    OpenQueryOn(DM->qryOpenDs, RecordQueries().sql);
    const QString lsh1 = Field(QStringLiteral("T1"), QStringLiteral("lsh"));
    for (const char* ticket : {"T1", "T2", "T3"})
      fx.Exec(QStringLiteral("insert into dict_czjl_tp (bdh) values ('%1')").arg(QLatin1String(ticket)));
    Select(f->Grid(), {RowOf(QStringLiteral("T1")), RowOf(QStringLiteral("T2"))});
    f->DeleteSelectedRecords();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("数据删除成功！"));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL").toInt(), 1);
    // The records go with their pictures.
    QCOMPARE(fx.Scalar("select bdh from dict_czjl_tp"), QStringLiteral("T3"));
    QCOMPARE(DM->qryOpenDs->SQL().trimmed(), RecordQueries().sql);
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    QCOMPARE(fx.Scalar("select count(*) from OperateLog where Remark='删除：'").toInt(), completed ? 0 : 2);
    if (!completed)
      QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog where AccountNo='%1'").arg(lsh1)).toInt(), 1);
    // A record another station deleted meanwhile: not reported as deleted but as changed; all
    // records reopen.
    f->RefreshClick();
    Select(f->Grid(), {0});
    fx.Exec("delete from DICT_CZJL");
    f->DeleteSelectedRecords();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("记录已被其他磅房或用户修改，请刷新后重试。"));
    QCOMPARE(DM->qryOpenDs->RecordCount(), 0);
    QVERIFY(!DM->qryOpenDs->SQL().contains(QStringLiteral("2026-12-13")));
  }

  // Right 108 alone deletes only incomplete records.
  void deleteIncompleteOnly() {
    CurOp.CurOpNo = QStringLiteral("0009");
    fx.Exec(Grant(CurOp.CurOpNo, QStringLiteral("108")));
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    Select(f.Grid(), {RowOf(QStringLiteral("T1")), RowOf(QStringLiteral("T2"))});
    f.DeleteSelectedRecords();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("有 1 条记录未能删除，原因见错误日志。"));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh='T2'").toInt(), 0);
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh='T1'").toInt(), 1);
  }

  // Plans follow their records: a posted edit that changes a complete record's net credits the
  // difference to its plan, a delete takes the net back; the move credits what it moves, so a
  // delete after it brings the plan back to where it was before the move.
  void planCredits_data() {
    QTest::addColumn<bool>("completed");
    QTest::newRow("records") << false;
    QTest::newRow("completed") << true;
  }
  void planCredits() {
    QFETCH(bool, completed);
    fx.Exec("insert into dict_jhgl (rwh, sfwc, jhsl, wcsl) values ('R1', '否', 100, 20)");
    fx.Exec("update DICT_CZJL set rwh='R1' where bdh in ('T1', 'T2')");
    std::unique_ptr<RecordBrowser> f;
    if (completed)
      f = std::make_unique<Tfmunitfhdxxbf_wc>();
    else
      f = std::make_unique<Tfmunitfhdxxbf>();
    f->RefreshClick();
    TDBGrid* grid = f->Grid();
    int row = RowOf(QStringLiteral("T1"));
    Select(grid, {row});
    f->ModifyClick();
    QVERIFY(Type(grid, row, QStringLiteral("毛重"), QStringLiteral("35")));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 25.0);
    // An incomplete record credits nothing, edited or not.
    row = RowOf(QStringLiteral("T2"));
    Select(grid, {row});
    f->ModifyClick();
    QVERIFY(Type(grid, row, QStringLiteral("毛重"), QStringLiteral("50")));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 25.0);
    Select(grid, {RowOf(QStringLiteral("T1")), RowOf(QStringLiteral("T2"))});
    f->DeleteSelectedRecords();
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 0.0);
    if (completed) {
      fx.Exec("insert into dict_czjl_first (bdh, jz, rwh, sfwc) values ('F1', 7, 'R1', '是')");
      fx.Exec("insert into dict_czjl_first (bdh, jz, rwh, sfwc) values ('F2', 2.5, ' r1 ', '是')");
      fx.Exec("insert into dict_czjl_first (bdh, jz, rwh, sfwc) values ('F3', 0, 'R1', '是')");
      Move(*static_cast<Tfmunitfhdxxbf_wc*>(f.get()));
      QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh like 'F%'").toInt(), 3);
      QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 9.5);
      f->RefreshClick();
      Select(grid, {RowOf(QStringLiteral("F1")), RowOf(QStringLiteral("F2")), RowOf(QStringLiteral("F3"))});
      f->DeleteSelectedRecords();
      QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh like 'F%'").toInt(), 0);
      QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 0.0);
    }
  }

  // A weighing record written from two desks: the station (S) completing it, this browser (B)
  // and another one (O) editing or deleting it. Whoever writes from what it loaded before the
  // other's write is refused and writes nothing; refreshed, it tries again and succeeds. At the
  // end net is gross − tare, settlement net − packaging − deduction, and the plan holds the net
  // of the stored record once.
  //   S:load  the station looks up the vehicle        S:tare:<t>  types the tare and saves
  //   B:list  the browser lists every record           B:gross:<w>, B:tare:<t>  edits, Enter
  //   B:delete  deletes the record                     O:...  the same in the other browser
  //   B:typed:<w>  types the gross without Enter       B:move  moves to another row (posts)
  void twoDesksOnOneRecord_data() {
    QTest::addColumn<bool>("complete");  // the record starts complete: mz 40, pz 10 (else open, mz 40)
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("stored");  // "mz,pz,jz" at the end, empty when deleted
    const QString changed = RecordGuard::ChangedText();
    QTest::newRow("browser edit after station save")
        << false << QStringList{"B:list", "S:load", "S:tare:15", "B:gross:45", "B:list", "B:gross:45"}
        << QStringList{changed} << "45,15,30";
    QTest::newRow("station save after browser edit")
        << false << QStringList{"S:load", "B:list", "B:gross:45", "S:tare:15", "S:load", "S:tare:15"}
        << QStringList{changed} << "45,15,30";
    QTest::newRow("browser delete after station save")
        << false << QStringList{"B:list", "S:load", "S:tare:15", "B:delete", "B:list", "B:delete"}
        << QStringList{changed, "数据删除成功！"} << "";
    QTest::newRow("station save after browser delete")
        << false << QStringList{"S:load", "B:list", "B:delete", "S:tare:15"}
        << QStringList{"数据删除成功！", "保存失败：磅单号T9的称重记录已不存在（可能已被删除）。"} << "";
    QTest::newRow("browser moves off its edit after station save")
        << false << QStringList{"B:list", "S:load", "S:tare:15", "B:typed:45", "B:move", "B:list", "B:gross:45"}
        << QStringList{changed} << "45,15,30";
    QTest::newRow("two browsers on one row")
        << true << QStringList{"B:list", "O:list", "O:gross:45", "B:tare:15", "B:list", "B:tare:15"}
        << QStringList{changed} << "45,15,30";
  }
  void twoDesksOnOneRecord() {
    QFETCH(bool, complete);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stored);
    fx.Exec(QStringLiteral("insert into dict_jhgl (rwh, sfwc, jhsl, wcsl) values ('R1', '否', 100, %1)").arg(complete ? 30 : 0));
    fx.Exec(QStringLiteral("insert into DICT_CZJL (czrq, bdh, ch, mz, pz, jz, bzwzl, nkl, jszl, rwh, sfwc) values "
                           "('%1', 'T9', '沪A9', 40, %2, %3, 1, 2, %4, 'R1', '%5')")
                .arg(czyw::Today(), complete ? "10" : "0", complete ? "30" : "40", complete ? "27" : "37",
                     complete ? "是" : "否"));
    czyw::ResetStationState();
    StationSettings settings = StationSettings::Current();
    settings.weighingsPerRecord = StationSettings::WeighingsPerRecord::Two;
    StationSettings::Install(settings);
    CurOp.CurOpName = QStringLiteral("张三");
    ThisStation.LocParaType = QStringLiteral("3");
    OtherDesk other(fx.ConnectionString());
    Tfmunitfhdxxbf browser;
    browser.Timer1()->stop();
    std::unique_ptr<Tfmunitfhdxxbf> otherBrowser;
    std::unique_ptr<Tfwczyw> station;
    other.Run([&] {
      otherBrowser = std::make_unique<Tfmunitfhdxxbf>();
      otherBrowser->Timer1()->stop();
      station = std::make_unique<Tfwczyw>();
    });
    fx.Boxes().Reset();  // the station's port-settings notes

    auto browse = [](RecordBrowser& b, const QString& action, const QString& value) {
      if (action == QLatin1String("list")) return b.RefreshClick();
      TDBGrid* grid = b.Grid();
      const int row = RowOf(QStringLiteral("T9"));
      QVERIFY(row >= 0);
      if (action == QLatin1String("move")) {  // the row being edited is posted as the grid leaves it
        grid->setCurrentIndex(grid->model()->index(RowOf(QStringLiteral("T1")), 0));
        return;
      }
      Select(grid, {row});
      if (action == QLatin1String("delete")) return b.DeleteSelectedRecords();
      b.ModifyClick();
      QVERIFY(Type(grid, row, action == QLatin1String("tare") ? QStringLiteral("皮重") : QStringLiteral("毛重"), value));
      if (action != QLatin1String("typed")) QTest::keyClick(grid, Qt::Key_Return);
    };
    for (const QString& step : steps) {
      const QStringList part = step.split(QLatin1Char(':'));
      if (part[0] == QLatin1String("B")) {
        browse(browser, part[1], part.value(2));
      } else if (part[0] == QLatin1String("O")) {
        other.Run([&] { browse(*otherBrowser, part[1], part.value(2)); });
      } else {
        other.Run([&] {
          if (part[1] == QLatin1String("load")) {
            station->ui->db_biahao->setEditText(QStringLiteral("沪A9"));
            station->db_biahaoKeyDown(Qt::Key_Return);
          } else {
            station->ui->db_pizhong->setText(part[2]);  // typed: the screen recalculates on the key
            QTest::keyRelease(station->ui->db_pizhong, Qt::Key_5);
            station->ToolButton8Click();
            QCoreApplication::processEvents();  // what the save left queued
          }
        });
      }
      if (QTest::currentTestFailed()) return;
    }
    other.Run([&] {
      station.reset();
      otherBrowser.reset();
    });

    const QList<QStringList> rows = QueryRows(&fx.Side(), "select mz, pz, jz, bzwzl, nkl, jszl from DICT_CZJL where bdh='T9'");
    if (stored.isEmpty()) {
      QVERIFY(rows.isEmpty());
    } else {
      QCOMPARE(rows.size(), 1);
      const QStringList& r = rows.first();
      QCOMPARE(QStringList({QString::number(r[0].toDouble()), QString::number(r[1].toDouble()),
                            QString::number(r[2].toDouble())})
                   .join(QLatin1Char(',')),
               stored);
      QCOMPARE(r[5].toDouble(), r[2].toDouble() - r[3].toDouble() - r[4].toDouble());
    }
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(),
             fx.Scalar("select coalesce(sum(jz), 0) from DICT_CZJL where rwh='R1' and sfwc='是' and jz > 0").toDouble());
    QCOMPARE(fx.Boxes().Texts(), boxes);
  }

  // Pictures: a ticket without a picture row keeps the images; empty blobs empty them; JPEG shows.
  void pictures() {
    fx.Exec(QStringLiteral("insert into dict_czjl_tp (bdh, tp1, tp5) values ('T1', %1, %1)").arg(BlobLiteral(Jpeg())));
    fx.Exec(QStringLiteral("insert into dict_czjl_tp (bdh, tp1) values ('T2', %1)").arg(BlobLiteral(QByteArray())));
    Tfmunitfhdxxbf f;
    QVERIFY(f.ui->suiPanel5->isHidden());
    QVERIFY(f.ui->suiButton3->isHidden());
    f.RefreshClick();
    auto shows = [](QLabel* l) { return !l->pixmap().isNull(); };
    DM->qryOpenDs->SetRecNo(RowOf(QStringLiteral("T1")) + 1);
    f.ShowRecordPhotos();
    QVERIFY(shows(f.ui->Image6));
    QVERIFY(shows(f.ui->Image10));
    QVERIFY(!shows(f.ui->Image7));
    DM->qryOpenDs->SetRecNo(RowOf(QStringLiteral("T3")) + 1);  // no picture row
    f.ShowRecordPhotos();
    QVERIFY(shows(f.ui->Image6));
    DM->qryOpenDs->SetRecNo(RowOf(QStringLiteral("T2")) + 1);  // empty blobs
    f.ShowRecordPhotos();
    QVERIFY(!shows(f.ui->Image6));
    QVERIFY(!shows(f.ui->Image10));
    f.suiButton3Click();
    QVERIFY(!f.ui->suiPanel5->isHidden());
  }

  // 导出: CSV with Chinese text read back, the extension appended; an xlsx workbook.
  void exportList() {
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    QString offered;
    int index = 3;
    QString typed = QStringLiteral("list");
    SetFileDialogHandler([&](const FileDialogRequest& r) {
      offered = r.filter;
      if (r.filterIndex) *r.filterIndex = index;
      return fx.Path(typed);
    });
    f.ExportClick();
    QVERIFY(offered.startsWith(QStringLiteral("Excel 文檔 (*.xlsx)|*.XLSX|文本文件 (*.txt)|*.TXT|")));
    QFile csv(fx.Path(QStringLiteral("list.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    QVERIFY(text.contains(QStringLiteral("磅单号")));
    QVERIFY(text.contains(QStringLiteral("粤B2")));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 4);
    index = 1;
    typed = QStringLiteral("list.XLSX");
    f.ExportClick();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fx.Path(QStringLiteral("list.XLSX")),
                                          QStringLiteral("xl/sharedStrings.xml")});
    QVERIFY(unzip.waitForFinished());
    QVERIFY(QString::fromUtf8(unzip.readAllStandardOutput()).contains(QStringLiteral("粤A3")));
  }

  // N1/N2 without the grid layout: Cancel does nothing; OK previews or designs an empty grid
  // report that saves where the layout belongs.
  void gridReport() {
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    int previews = 0;
    QStringList texts;
    SetPreviewHook([&](const Report& r) {
      ++previews;
      for (const PreparedPage& p : r.Pages()) texts << p.Texts();
    });
    fx.Boxes().Answer(IDCANCEL);
    f.N1Click();
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("磅单元格式档未找到或已被损坏 ！\r是否重新创建?"));
    QCOMPARE(previews, 0);
    fx.Boxes().Answer(IDOK);
    f.N1Click();
    QCOMPARE(previews, 1);
    QVERIFY(texts.contains(QStringLiteral("粤B2")));
    QString designedFile;
    bool grid = false;
    SetDesignerHook([&](Report& r) {
      designedFile = r.FileName();
      grid = r.Template().kind == TemplateKind::Grid;
    });
    fx.Boxes().Answer(IDOK);
    f.N2Click();
    QCOMPARE(designedFile, fx.Path(QStringLiteral("Report/车号--毛皮净称重记录明细报表.rls")));
    QVERIFY(grid);
  }

  // N1 with the shipped layout: nine-digit totals print whole, inside their cells, on the
  // page and in the PDF.
  void gridReportTotals() {
    QVERIFY(SaveShippedDetailLayout());
    Record(QStringLiteral("T8"), QStringLiteral("粤C8"), QStringLiteral("300000000"), QStringLiteral("150000000"),
           QStringLiteral("是"));
    Record(QStringLiteral("T9"), QStringLiteral("粤C9"), QStringLiteral("212345678.5"), QStringLiteral("100000000.25"),
           QStringLiteral("是"));
    fx.Exec(QStringLiteral("update DICT_CZJL set je=1 where bdh='T8'"));
    fx.Exec(QStringLiteral("update DICT_CZJL set je=987654321.75 where bdh='T9'"));
    Tfmunitfhdxxbf f;
    f.RefreshClick();
    PreparedPages pages;
    SetPreviewHook([&](const Report& r) { pages = r.Pages(); });
    f.N1Click();
    QVERIFY(!pages.empty());
    const QStringList totals = {QStringLiteral("512345773.5"), QStringLiteral("250000035.25"),
                                QStringLiteral("262345738.25"), QStringLiteral("262345723.25"),
                                QStringLiteral("987654322.75")};
    const QString wrong = CheckPrintedWhole(pages, totals, fx.Path(QStringLiteral("detail.pdf")));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // N1 over a month of records: preparing the preview shows its progress (after a second,
  // the window's events handled meanwhile); 取消 there opens no preview, leaves the list on its
  // record and the window taking input; the next N1 previews every record.
  void gridReportPreparationCancelled() {
    QVERIFY(SaveShippedDetailLayout());
    fx.Exec(QStringLiteral("insert into DICT_CZJL (czrq, czsj1, bdh, ch, mz, pz, jz, sfwc) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
                           "select '%1', '%1 10:00:00', 'M' || i, '粤M' || i, 30, 10, 20, '是' from n")
                .arg(kToday));
    Tfmunitfhdxxbf f;
    f.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();  // no query dialog in between
    f.RefreshClick();
    QCOMPARE(DM->qryOpenDs->RecordCount(), 1503);
    DM->qryOpenDs->SetRecNo(7);
    int previews = 0, pages = 0;
    SetPreviewHook([&](const Report& r) {
      ++previews;
      pages = int(r.Pages().size());
    });
    bool queuedRan = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] { queuedRan = true; });
    int shownAt = 0, ranAt = 0, last = 0, steps = 0;
    QString caption, label;
    SetExportProgressHook([&](QProgressDialog* dialog, int done) {
      TestClock::Advance(10);  // each record takes 10 ms
      last = done;
      steps = dialog->maximum();
      if (!shownAt && dialog->isVisible()) {
        shownAt = done;
        caption = dialog->windowTitle();
        label = dialog->labelText();
      }
      if (!ranAt && queuedRan) ranAt = done;
      if (done == 600) dialog->cancel();
    });
    f.N1Click();
    QCOMPARE(previews, 0);
    QCOMPARE(last, 600);
    QCOMPARE(steps, 1503);
    // Not before a second (record 100), soon after.
    QVERIFY2(shownAt > 100 && shownAt < 200, qPrintable(QString::number(shownAt)));
    QCOMPARE(caption, QStringLiteral("预览"));
    QCOMPARE(label, QStringLiteral("正在准备报表…"));
    QCOMPARE(ranAt, shownAt);
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(DM->qryOpenDs->RecNo(), 7);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!(qobject_cast<QProgressDialog*>(w) && w->isVisible()));
    // The window goes on: another preview, not cancelled, holds every record.
    SetExportProgressHook(nullptr);
    f.N1Click();
    QCOMPARE(previews, 1);
    QVERIFY2(pages > 20, qPrintable(QString::number(pages)));
    QCOMPARE(DM->qryOpenDs->RecNo(), 7);
  }

  // N5: the current record's ticket; a missing 0401 template falls back to 过称单.rmf; no
  // current record prints nothing and leaves the list state.
  void ticket() {
    QDir().mkpath(fx.Path(QStringLiteral("Report")));
    for (const DefaultReport& d : DefaultReports())
      if (d.fileName == QStringLiteral("过称单.rmf")) {
        Report r;
        r.Template() = d.layout;
        QVERIFY(r.SaveToFile(fx.Path(QStringLiteral("Report/过称单.rmf"))));
      }
    fx.Exec("update InforCode set Infor='没有的模板' where Code='0401'");
    Tfmunitfhdxxbf f;
    QStringList texts;
    int previews = 0;
    SetPreviewHook([&](const Report& r) {
      ++previews;
      for (const PreparedPage& p : r.Pages()) texts << p.Texts();
    });
    const QString where = f.List().where;
    f.N5Click();  // empty grid
    QCOMPARE(previews, 0);
    QCOMPARE(f.List().where, where);
    f.RefreshClick();
    DM->qryOpenDs->SetRecNo(RowOf(QStringLiteral("T2")) + 1);
    f.N5Click();
    QCOMPARE(previews, 1);
    QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("粤B2")));
    QVERIFY(!texts.join(QLatin1Char(' ')).contains(QStringLiteral("粤A1")));
    QCOMPARE(StationSettings::Current().ticketTemplatePath, fx.Path(QStringLiteral("Report/没有的模板.rmf")));
    QCOMPARE(f.List().orderDir, QStringLiteral("  DESC"));
    QCOMPARE(fx.Boxes().Texts(), QStringList());
  }

  // The move: exactly the finished staging rows, in their order, copied and deleted in one
  // step, the message after the pause; a ticket number already stored rolls all of it back,
  // credits nothing and says so.
  void move() {
    Record(QStringLiteral("F2"), QStringLiteral("粤F2"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("是"),
           kToday, QStringLiteral("dict_czjl_first"));
    Record(QStringLiteral("F0"), QStringLiteral("粤F0"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("否"),
           kToday, QStringLiteral("dict_czjl_first"));
    Record(QStringLiteral("F1"), QStringLiteral("粤F1"), QStringLiteral("13"), QStringLiteral("3"), QStringLiteral("是"),
           kToday, QStringLiteral("dict_czjl_first"));
    Tfmunitfhdxxbf_wc f;
    f.RefreshClick();
    const qint64 paused = TestClock::PausedMs();
    f.ToolButton3Click();
    QVERIFY(!f.isEnabled());
    f.ToolButton3Click();  // inside the pause: no second move
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QTRY_VERIFY(f.isEnabled());
    QCOMPARE(TestClock::PausedMs() - paused, qint64(200));
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("处理完成!")});
    QCOMPARE(DM->qryOpenDs->RecordCount(), 3);  // the grid is not reopened
    QCOMPARE(fx.Scalar("select bdh from dict_czjl_first"), QStringLiteral("F0"));
    QVERIFY(Field(QStringLiteral("F2"), QStringLiteral("lsh")).toInt() < Field(QStringLiteral("F1"), QStringLiteral("lsh")).toInt());
    QCOMPARE(Field(QStringLiteral("F1"), QStringLiteral("jz")).toDouble(), 10.0);
    QCOMPARE(fx.Scalar("select count(*) from OperateLog").toInt(), 0);
    // Nothing finished: nothing moves, and it still says so.
    Move(f);
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("处理完成!"));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL").toInt(), 5);

    fx.Exec("insert into dict_jhgl (rwh, sfwc, jhsl, wcsl) values ('R1', '否', 100, 20)");
    Record(QStringLiteral("F3"), QStringLiteral("粤F3"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("是"), kToday,
           QStringLiteral("dict_czjl_first"));
    Record(QStringLiteral("T1"), QStringLiteral("粤A1"), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("是"), kToday,
           QStringLiteral("dict_czjl_first"));
    fx.Exec("update dict_czjl_first set rwh='R1'");
    Move(f);
    QVERIFY(fx.Boxes().Texts().last().startsWith(QStringLiteral("提取已完成的记录失败：")));
    QCOMPARE(fx.Scalar("select count(*) from dict_czjl_first").toInt(), 3);
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh='F3'").toInt(), 0);
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 20.0);
  }

  // On the server a staging row that another station finishes while the move runs is neither
  // copied nor deleted: the move works on the rows it read. The other station also holds the
  // plan's row, so the move waits inside its transaction (at the plan's credit, after the copy
  // and before the delete) until that station has finished the row and committed.
  void moveWhileAnotherFinishes() {
    if (!TestFixture::IsPostgres()) QSKIP("the file engine holds its write lock for the whole move");
    fx.Exec("insert into dict_jhgl (rwh, sfwc, jhsl, wcsl) values ('R1', '否', 100, 0)");
    Record(QStringLiteral("F1"), QStringLiteral("粤F1"), QStringLiteral("13"), QStringLiteral("3"), QStringLiteral("是"),
           kToday, QStringLiteral("dict_czjl_first"));
    Record(QStringLiteral("F2"), QStringLiteral("粤F2"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("否"),
           kToday, QStringLiteral("dict_czjl_first"));
    fx.Exec("update dict_czjl_first set rwh='R1'");
    Tfmunitfhdxxbf_wc f;
    QSemaphore holding;
    QString otherError;
    bool moveWaited = false;
    const QString connection = fx.ConnectionString();
    std::unique_ptr<QThread> other(QThread::create([&] {
      try {
        Connection c;
        c.SetConnectionString(connection);
        Transaction t(&c, Transaction::Write);
        c.Execute(QStringLiteral("update dict_jhgl set jhsl=jhsl where rwh='R1'"));
        c.Execute(QStringLiteral("update dict_czjl_first set sfwc='是' where bdh='F2'"));
        holding.release();
        // Until the move waits for the plan's row (a few seconds at most).
        const QString waiting = QStringLiteral(
            "select count(*) from pg_stat_activity where datname=current_database() and wait_event_type='Lock'");
        for (int i = 0; i < 500 && !moveWaited; ++i) {
          moveWaited = QueryRows(&c, waiting).value(0).value(0) != QLatin1String("0");
          if (!moveWaited) QThread::msleep(10);
        }
        t.Commit();
      } catch (const std::exception& e) {
        otherError = QString::fromUtf8(e.what());
        holding.release();
      }
    }));
    other->start();
    holding.acquire();
    Move(f);
    other->wait();
    QCOMPARE(otherError, QString());
    QVERIFY(moveWaited);
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("处理完成!"));
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh='F1'").toInt(), 1);
    QCOMPARE(fx.Scalar("select count(*) from DICT_CZJL where bdh='F2'").toInt(), 0);
    QCOMPARE(fx.Scalar("select sfwc from dict_czjl_first where bdh='F2'"), QStringLiteral("是"));
    QCOMPARE(fx.Scalar("select wcsl from dict_jhgl where rwh='R1'").toDouble(), 10.0);
  }
};

QTEST_MAIN(TstRecordBrowser)
#include "tst_recordbrowser.moc"
