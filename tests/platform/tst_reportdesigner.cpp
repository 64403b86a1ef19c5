// The report designer: a design made with the mouse and the panel saves where the report's
// file name says and loads back the same; a field dropped by its caption prints its value;
// undo and redo step through every edit; names that lead out of Report/ are refused.
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "tests/support/TestFixture.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint pos) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
  static_cast<QObject*>(w)->event(&e);  // straight to the canvas, as a real press would reach it
}

void DragMouse(QWidget* w, QPoint from, QPoint to) {
  Mouse(w, QEvent::MouseButtonPress, from);
  Mouse(w, QEvent::MouseMove, (from + to) / 2);
  Mouse(w, QEvent::MouseMove, to);
  Mouse(w, QEvent::MouseButtonRelease, to);
}

// What a drag from the field list puts down on the canvas.
bool Drop(QWidget* canvas, QPoint pos, const QString& text) {
  QMimeData data;
  data.setText(text);
  QDropEvent e(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject*>(canvas)->event(&e);
  return e.isAccepted();
}

QPoint AtMm(const ReportDesignCanvas* c, const ReportTemplate& t, int band, double x, double y) {
  const double k = ReportDesignCanvas::kPxPerMm;
  return QPoint(qRound((t.page.marginLeft + x) * k), c->BandTop(band) + qRound(y * k));
}

}  // namespace

class TestReportDesigner : public QObject {
  Q_OBJECT
  TestFixture fx;
  Query* q = nullptr;

 private slots:
  void init() {
    if (!fx.Init()) return;
    fx.Exec("create table rec (id integer primary key, ch text, mz numeric)");
    fx.Exec("insert into rec values (1, '京A1', 35.5)");
    q = new Query(DM->mainConnect);
    q->SetSQL("select ch as 车号, mz as 毛重 from rec order by id");
    q->Open();
    QDir(fx.Dir()).mkpath("Report");
  }
  void cleanup() {
    ResetModalHost();
    delete q;
    q = nullptr;
    fx.Cleanup();
  }

  // The designer opens within the screen's free area, whatever it is, and can be resized.
  void fitsTheScreen() {
    Report r;
    r.SetDataSet(q);
    ReportDesigner d(r);
    d.show();
    const QRect free = d.screen()->availableGeometry();
    QVERIFY2(free.contains(d.frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                              .arg(d.frameGeometry().width())
                                                              .arg(d.frameGeometry().height())
                                                              .arg(free.width())
                                                              .arg(free.height())));
    QVERIFY(d.minimumSize().width() < d.maximumSize().width());
    QVERIFY(d.minimumSize().height() < d.maximumSize().height());
    const QSize opened = d.size();
    d.resize(opened - QSize(100, 100));
    QCOMPARE(d.size(), opened - QSize(100, 100));
  }

  // A new report (Clear, then its file name): bands added, a field dropped by its caption,
  // moved and resized with the mouse, a band made taller, a property changed, a variable.
  // The saved file loads back as designed, and the field prints the record's value.
  void designSavesReloadsAndPrints() {
    Report r;
    r.Template().bands.push_back({});
    r.Clear();
    const QString path = ProgramPath("Report/新磅单.rmf");
    r.SetFileName(path);
    r.SetDataSet(q);
    ReportDesigner d(r);
    QCOMPARE(d.FieldNames(), (QStringList{"车号", "毛重"}));
    QCOMPARE(d.AddBand(BandType::MasterData), 0);
    QCOMPARE(d.AddBand(BandType::Title), 0);  // bands stand in print order
    ReportDesignCanvas* c = d.Canvas();
    QVERIFY(Drop(c, AtMm(c, d.Design(), 1, 20, 2), "[毛重]"));
    const ReportObject* memo = &d.Design().bands[1].objects.at(0);
    QCOMPARE(memo->text, QString("[毛重]"));
    QCOMPARE(memo->name, QString("Memo1"));
    QCOMPARE(QPointF(memo->left, memo->top), QPointF(20, 2));
    QCOMPARE(d.SelectedObject(), 0);

    DragMouse(c, AtMm(c, d.Design(), 1, 22, 4), AtMm(c, d.Design(), 1, 52, 5));  // move by 30 × 1 mm
    memo = &d.Design().bands[1].objects.at(0);
    QCOMPARE(QPointF(memo->left, memo->top), QPointF(50, 3));
    const QRect r0 = c->ObjectRect(1, 0);
    DragMouse(c, r0.bottomRight(), r0.bottomRight() + QPoint(qRound(10 * ReportDesignCanvas::kPxPerMm), 0));
    memo = &d.Design().bands[1].objects.at(0);
    QCOMPARE(QSizeF(memo->width, memo->height), QSizeF(40, 6));
    const int bandBottom = c->BandTop(1) + qRound(10 * ReportDesignCanvas::kPxPerMm);
    DragMouse(c, QPoint(5, bandBottom), QPoint(5, bandBottom + qRound(5 * ReportDesignCanvas::kPxPerMm)));
    QCOMPARE(d.Design().bands[1].height, 15.0);

    ReportObject bold = d.Design().bands[1].objects[0];
    bold.bold = true;
    bold.align = TextAlign::Right;
    d.Select(1, 0);
    QVERIFY(d.ChangeObject(bold));
    QVERIFY(d.AddVariable("dwmc"));
    QVERIFY(d.Modified());

    QVERIFY(d.Save());
    QVERIFY(!d.Modified() && d.Saved());
    QCOMPARE(r.FileName(), path);
    QCOMPARE(r.Template().ToXml(), d.Design().ToXml());
    Report back;
    QVERIFY(back.LoadFromFile(path));
    QCOMPARE(back.Template().ToXml(), d.Design().ToXml());
    back.SetDataSet(q);
    back.PrepareReport();
    QVERIFY2(back.Pages().at(0).Texts().contains("35.5"), qPrintable(back.Pages().at(0).Texts().join('|')));
  }

  // Every edit, the mouse's included, is one step back and one step forward; a new edit
  // after an undo drops what could be redone.
  void undoAndRedo() {
    Report r;
    r.SetDataSet(q);
    ReportDesigner d(r);
    QList<QByteArray> states{d.Design().ToXml()};
    d.AddBand(BandType::MasterData);
    states << d.Design().ToXml();
    d.DropText("[车号]", 0, QPointF(1, 1));
    states << d.Design().ToXml();
    ReportDesignCanvas* c = d.Canvas();
    DragMouse(c, AtMm(c, d.Design(), 0, 2, 2), AtMm(c, d.Design(), 0, 12, 2));
    states << d.Design().ToXml();
    d.AddObject(ObjectType::Line, 0, QPointF(0, 8));
    states << d.Design().ToXml();
    d.Select(0, 0);
    d.DeleteSelected();
    states << d.Design().ToXml();
    d.AddVariable("dwmc");
    states << d.Design().ToXml();
    QCOMPARE(QSet<QByteArray>(states.begin(), states.end()).size(), states.size());  // each edit changed something

    for (int i = states.size() - 2; i >= 0; --i) {
      d.Undo();
      QCOMPARE(d.Design().ToXml(), states[i]);
    }
    QVERIFY(!d.CanUndo());
    for (int i = 1; i < states.size(); ++i) {
      d.Redo();
      QCOMPARE(d.Design().ToXml(), states[i]);
    }
    d.Undo();
    d.SetBandHeight(0, 30);
    QVERIFY(!d.CanRedo());
  }

  // The property panel changes what it is told and nothing else (a position read from a file
  // keeps its digits); a name another object holds is refused.
  void propertyPanel() {
    Report r;
    ReportDesigner d(r);
    d.AddBand(BandType::MasterData);
    d.DropText("[车号]", 0, QPointF(0, 0));
    d.DropText("[毛重]", 0, QPointF(0, 10));
    ReportObject exact = d.Design().bands[0].objects[1];
    exact.left = 19.125;
    QVERIFY(d.ChangeObject(exact));
    d.findChild<QCheckBox*>("objBold")->setChecked(true);
    d.findChild<QPlainTextEdit*>("objText")->setPlainText("毛重：[毛重]");
    d.findChild<QPushButton*>("applyText")->click();
    const ReportObject& o = d.Design().bands[0].objects[1];
    QVERIFY(o.bold);
    QCOMPARE(o.text, QString("毛重：[毛重]"));
    QCOMPARE(o.left, 19.125);
    d.findChild<QDoubleSpinBox*>("objLeft")->setValue(25);
    QCOMPARE(d.Design().bands[0].objects[1].left, 25.0);

    const QByteArray before = d.Design().ToXml();
    fx.Boxes().Reset();
    auto* name = d.findChild<QLineEdit*>("objName");
    name->setText("memo1");
    emit name->editingFinished();
    QCOMPARE(fx.Boxes().Texts(), QStringList{"名称“memo1”已被使用。"});
    QCOMPARE(d.Design().ToXml(), before);
    QCOMPARE(name->text(), QString("Memo2"));
  }

  // A picture shows an image file of its own; a file that is no picture is refused.
  void pictureFromFile() {
    Report r;
    ReportDesigner d(r);
    d.AddBand(BandType::Title);
    d.AddObject(ObjectType::Picture, 0, QPointF(0, 0));
    const QString notImage = fx.Path("logo.txt"), image = fx.Path("logo.png");
    QFile text(notImage);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no picture") > 0);
    text.close();
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(image));
    const QByteArray before = d.Design().ToXml();
    fx.Boxes().Reset();
    QVERIFY(!d.LoadPicture(notImage));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QCOMPARE(d.Design().ToXml(), before);
    QVERIFY(d.LoadPicture(image));
    QFile png(image);
    QVERIFY(png.open(QIODevice::ReadOnly));
    QCOMPARE(d.Design().bands[0].objects[0].picture, png.readAll());
  }

  // A name that would leave Report/ is refused with a message and writes nothing; so is a
  // file name the report was given outside it.
  void refusedSaveNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("parent") << "../过称单" << "";
    QTest::newRow("separator") << "sub/过称单" << "";
    QTest::newRow("backslash") << "sub\\过称单" << "";
    QTest::newRow("dots") << ".." << "";
    QTest::newRow("file outside") << "" << "LocPara.rmf";
    QTest::newRow("file leading out") << "" << "Report/../x.rmf";
  }
  void refusedSaveNames() {
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    Report r;
    r.SetFileName(fileName.isEmpty() ? QString() : ProgramPath(fileName));
    ReportDesigner d(r);
    d.AddBand(BandType::MasterData);
    const QStringList before = QDir(fx.Dir()).entryList(QDir::Files) + QDir(fx.Path("Report")).entryList(QDir::Files);
    fx.Boxes().Reset();
    QVERIFY(!(name.isEmpty() ? d.Save() : d.SaveAs(name)));
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    QVERIFY2(fx.Boxes().Texts()[0].contains("Report"), qPrintable(fx.Boxes().Texts()[0]));
    QVERIFY(!d.Saved() && d.Modified());
    QCOMPARE(QDir(fx.Dir()).entryList(QDir::Files) + QDir(fx.Path("Report")).entryList(QDir::Files), before);

    QVERIFY(d.SaveAs("过称单"));  // a plain name goes into Report/
    QVERIFY(QFile::exists(ProgramPath("Report/过称单.rmf")));
  }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
