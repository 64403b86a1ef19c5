// The weighing ticket from the screen: 预览 of the record saved, the organisation name as
// "dwmc", the configured template and its fallback, a broken or misplaced template, 打印
// after a save that stored nothing, 第二不打印 (kec) and the print question (showprint).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "platform/capture/RecordingCaptureCard.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportTemplate.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "station/czywIndicator.h"
#include "tests/support/StationSettingsEdit.h"
#include "tests/support/TestFixture.h"
#include "tests/support/TicketTemplate.h"
#include "ui_czyw.h"

using namespace mdPublic;

namespace {

// Runs what a save left queued: the cameras' wait and the print after it.
void Settle() { QCoreApplication::processEvents(); }

// A ticket whose title names the template, with the organisation and the record's fields.
void WriteTicket(const QString& path, const QString& title) {
  // The template text is the title, then the organisation field in lower case and in upper case,
  // then the vehicle and gross fields. The expected previews have two spaces after 东港码头, so only
  // "[dwmc]" gets the name and "[DWMC]" comes out empty.
  QVERIFY(WriteTicketTemplateTo(path, title + QStringLiteral(" [dwmc] [DWMC] 车号:[车号] 毛重:[毛重]")));
}

// Joins the texts of every prepared page with '|', so the whole preview can be checked with one
// string comparison.
QString TicketText(const Report& r) {
  QStringList out;
  for (const PreparedPage& p : r.Pages()) out << p.Texts();
  return out.join(QLatin1Char('|'));
}

}  // namespace

// A fresh form is built for each test. `previews` gathers the text of each report that the preview
// hook receives, in the order the previews happen.
class TstCzywPrint : public QObject {
  Q_OBJECT
  TestFixture fx;
  std::unique_ptr<Tfwczyw> form;
  QStringList previews;
  Ui::Tfwczyw* ui() { return form->ui; }

  // One weighing typed on the screen and saved through 打印.
  void WeighAndPrint(const QString& gross, const QString& tare) {
    // Sets the current and last ticket numbers to the same value, so the save done by 打印 writes
    // under one known number.
    form->Session().SetCurTicketNo(QStringLiteral("20261213000001"));
    form->Session().SetLastTicketNo(QStringLiteral("20261213000001"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A12345"));
    ui()->db_maozhong->setText(gross);
    ui()->db_pizhong->setText(tare);
    // Clicks 打印. Settle then runs the print that the save queued, so its message boxes are shown
    // before `Boxes()` is read.
    form->ToolButton9Click();
    Settle();
  }
  QStringList Boxes() { return fx.Boxes().Texts(); }

 private slots:
  // If the fixture fails to start, the rest of setup is skipped. Setup writes two templates, the
  // 过称单.rmf fallback and the configured 横条式 one, so each test can reach either. The boxes are
  // reset last so that no message from setup is counted.
  void init() {
    if (!fx.Init()) return;
    SetModalTestMode(true);
    czyw::ResetStationState();
    CurOp.CurOpNo = QStringLiteral("0001");
    ThisStation.LocParaType = QStringLiteral("3");
    form = std::make_unique<Tfwczyw>();
    EditSettings([](StationSettings& s) { s.weighOrgName = QStringLiteral("东港码头"); });
    // WriteTicket writes into Report/, so that folder has to exist before the first template is
    // written.
    QDir().mkpath(ProgramPath(QStringLiteral("Report")));
    WriteTicket(ProgramPath(QStringLiteral("Report/过称单.rmf")), QStringLiteral("默认"));
    EditSettings(
        [](StationSettings& s) { s.ticketTemplatePath = ProgramPath(QStringLiteral("Report/过称单(横条式).rmf")); });
    WriteTicket(StationSettings::Current().ticketTemplatePath, QStringLiteral("横条式"));
    previews.clear();
    // The hook takes the place of the preview window: it records the ticket's text, which the
    // tests then compare.
    SetPreviewHook([this](const Report& r) { previews << TicketText(r); });
    fx.Boxes().Reset();
  }
  // The hooks are cleared before the form is destroyed. The designer hook in designNeedsRight109
  // holds a reference to a local list, which no longer exists after that test returns.
  void cleanup() {
    SetPreviewHook(nullptr);
    SetDesignerHook(nullptr);
    form.reset();
    ResetModalHost();
    czyw::ResetStationState();
    ResetGlobals();
    fx.Cleanup();
  }

  // ToolButton15Click is 预览. With nothing saved it shows only the prompt and never reaches the
  // hook.
  void previewNeedsARecord() {
    form->ToolButton15Click();
    QCOMPARE(Boxes(), QStringList{"请先录入并保存磅单！或从下面的数据窗口中选一条记录。"});
    QVERIFY(previews.isEmpty());
  }

  // The configured template, else 过称单.rmf; "dwmc" answered exactly, not "DWMC".
  void previewOfTheSavedRecord_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("title");
    QTest::newRow("configured") << "过称单(横条式)" << "横条式";
    QTest::newRow("missing: fallback") << "没有的模板" << "默认";
  }
  // In the "missing" row the configured path points at a file that does not exist, so the preview
  // falls back to 过称单.rmf and its title is 默认.
  void previewOfTheSavedRecord() {
    QFETCH(QString, configured);
    QFETCH(QString, title);
    EditSettings([&](StationSettings& s) { s.ticketTemplatePath = ProgramPath("Report/" + configured + ".rmf"); });
    form->Session().SetCurTicketNo(QStringLiteral("20261213000001"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A12345"));
    ui()->db_maozhong->setText("35.46");
    form->ToolButton8Click();
    Settle();
    // Checks that the save wrote a record before previewing it; if it had not, the preview would
    // show the prompt instead.
    QVERIFY(form->LastSaveStored);
    form->ToolButton15Click();
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews[0], title + " 东港码头  车号:沪A12345 毛重:35.46");
  }

  void refusedTemplates_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("outside Report/") << "Report/../LocPara.rmf" << QByteArray() << "Report";
    // The message names the file, wherever it lies.
    QTest::newRow("outside the program folder") << "/srv/tickets/磅单.rmf" << QByteArray()
                                                << "磅单模板“/srv/tickets/磅单.rmf”无效";
    QTest::newRow("broken") << "Report/过称单(竖式三联).rmf" << QByteArray("RMF\x01\x02 binary") << "过称单(竖式三联).rmf";
  }
  // Each row sets a template that has to be refused. A relative path is placed under the program
  // folder, and an absolute one is kept as given. The broken row writes non-template bytes into
  // the file. The message only has to contain the expected text.
  void refusedTemplates() {
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    EditSettings([&](StationSettings& s) { s.ticketTemplatePath = path.startsWith('/') ? path : ProgramPath(path); });
    if (!bytes.isEmpty()) {
      QFile f(StationSettings::Current().ticketTemplatePath);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    form->Session().SetCurTicketNo(QStringLiteral("20261213000001"));
    form->Session().SetLastTicketNo(QStringLiteral("20261213000001"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A12345"));
    ui()->db_maozhong->setText("35.46");
    form->ToolButton8Click();
    Settle();
    // Clears the boxes from the save, so only the preview's refusal is counted.
    fx.Boxes().Reset();
    form->ToolButton15Click();
    QVERIFY(previews.isEmpty());
    QCOMPARE(Boxes().size(), 1);
    QVERIFY2(Boxes()[0].contains(message), qPrintable(Boxes()[0]));
  }

  // 打印 saves first; what follows depends on the save, kec and showprint. Without a printer
  // the print says so (and offers a PDF, declined here).
  void printAfterSave_data() {
    QTest::addColumn<QString>("kec");
    QTest::addColumn<QString>("showprint");
    QTest::addColumn<QString>("tare");
    QTest::addColumn<bool>("infraredBlocked");
    QTest::addColumn<QStringList>("boxes");
    const QString noPrinter = "没有安装打印机，无法打印。\r是否导出为 PDF 文件?";
    const QString ask = "磅单！\r是否打印磅单?";
    QTest::newRow("first weighing") << "0" << "0" << "" << false << QStringList{noPrinter};
    QTest::newRow("kec: first weighing") << "1" << "0" << "" << false << QStringList{};
    QTest::newRow("kec: complete") << "1" << "0" << "12.3" << false << QStringList{noPrinter};
    QTest::newRow("showprint: asked") << "0" << "1" << "12.3" << false << QStringList{ask, noPrinter};
    QTest::newRow("save refused") << "0" << "0" << "12.3" << true << QStringList{};
  }
  // Rows, by outcome: a first weighing without tare still prints unless kec is "1". With showprint
  // "1", the question comes before the print. When infrared is blocked, the save stores nothing
  // and nothing follows it.
  void printAfterSave() {
    QFETCH(QString, kec);
    QFETCH(QString, showprint);
    QFETCH(QString, tare);
    QFETCH(bool, infraredBlocked);
    QFETCH(QStringList, boxes);
    RecordingCaptureCard card;
    SetLocPara("kec", kec);
    SetLocPara("showprint", showprint);
    if (infraredBlocked) {
      SetLocPara("hw", "1");
      // The infrared setting is on, scale one is active and the vehicle is not in position, so the
      // save is refused.
      form->Session().SetCurrentScale(WeighingSession::Side::One);
      form->Cycle().VehicleInPosition = false;
    }
    // Answers are used in the order the boxes appear: first the print question (only when it is
    // asked), then the PDF offer.
    if (showprint == "1") fx.Boxes().Answer(IDOK);  // print
    fx.Boxes().Answer(IDCANCEL);                      // no PDF instead
    WeighAndPrint("35.46", tare);
    QStringList shown = Boxes();
    // Turns "\r\n" into "\r", so the expected texts can be written with "\r" alone.
    for (QString& s : shown) s.replace("\r\n", "\r");
    QCOMPARE(shown, boxes);
  }

  // 磅单设置 opens the template in the designer only with right 109, over the record's
  // columns without a row; without a configured template it designs 过称单.rmf.
  void designNeedsRight109_data() {
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("designed");
    QTest::newRow("right") << "√" << "过称单(横条式)" << "过称单(横条式)";
    QTest::newRow("nothing configured") << "√" << "" << "过称单";
    QTest::newRow("right denied") << "×" << "过称单(横条式)" << "";
    QTest::newRow("no right row") << "" << "过称单(横条式)" << "";
  }
  // A right row is inserted only when `right` is non-empty. "×" denies the right, and having no
  // row denies it too. When the right is granted, the designer opens exactly one file, the
  // configured template or 过称单.rmf.
  void designNeedsRight109() {
    QFETCH(QString, right);
    QFETCH(QString, configured);
    QFETCH(QString, designed);
    if (!right.isEmpty())
      fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('" + right + "', '109', '0001')");
    EditSettings([&](StationSettings& s) {
      // An empty `configured` leaves the template path empty, which is the case that designs
      // 过称单.rmf.
      s.ticketTemplatePath = configured.isEmpty() ? QString() : ProgramPath("Report/" + configured + ".rmf");
    });
    QStringList opened;
    SetDesignerHook([&](Report& r) {
      opened << r.FileName();
      // The designer works on the report dataset. It is opened with the ticket condition bdh='0o'
      // and has no rows, yet it still shows the record's columns, such as 车号.
      QVERIFY(r.DataSet() == DM->adqreport && r.DataSet()->Active());
      QVERIFY(r.DataSet()->SQL().contains("bdh='0o'"));
      QCOMPARE(r.DataSet()->RecordCount(), 0);
      QVERIFY(r.DataSet()->FieldNames().contains("车号"));
    });
    form->ToolButton19Click();
    // Expects either no file opened, or the single expected path under Report/.
    QCOMPARE(opened, designed.isEmpty() ? QStringList() : QStringList{ProgramPath("Report/" + designed + ".rmf")});
    QVERIFY(Boxes().isEmpty());
  }

  // A design changed and saved in the designer is what the next preview shows.
  void changedDesignPrintsChanged() {
    fx.Exec("insert into t_meun_gn_t (允许, 代码, 操作员代码) values ('√', '109', '0001')");
    SetModalHook("ReportDesigner", [](QDialog* dialog) {
      auto* d = qobject_cast<ReportDesigner*>(dialog);
      QVERIFY(d);
      // Selects the first object of the first band. A copy of it gets new text and is written back
      // with ChangeObject.
      d->Select(0, 0);
      ReportObject memo = d->Design().bands[0].objects[0];
      memo.text = "改过 [车号] [毛重]";
      QVERIFY(d->ChangeObject(memo));
      d->reject();  // asks whether to save: the default answer saves
    });
    form->ToolButton19Click();
    // The single box is the designer's save question. It gets the default answer, which saves the
    // design, so the configured template now holds "改过 [车号] [毛重]".
    QCOMPARE(Boxes(), QStringList{"报表设计已修改，是否保存？"});
    form->Session().SetCurTicketNo(QStringLiteral("20261213000001"));
    form->Session().SetLastTicketNo(QStringLiteral("20261213000001"));
    ui()->db_biahao->setEditText(QStringLiteral("沪A12345"));
    ui()->db_maozhong->setText("35.46");
    form->ToolButton8Click();
    Settle();
    form->ToolButton15Click();
    QCOMPARE(previews, QStringList{"改过 沪A12345 35.46"});
  }
};

// Builds the application object that the widgets need and runs each private slot, with init before
// it and cleanup after it.
QTEST_MAIN(TstCzywPrint)
#include "tst_czywprint.moc"
