// The weighing screen's cameras and picture panels: the video button switches the four
// channels on and off (with or without cameras, silently), closing the screen releases
// them, and the picture panels switch between the two weighings.
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "platform/capture/RecordingCaptureCard.h"
#include "platform/ui/ModalHost.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/czyw.h"
#include "tests/support/TestFixture.h"
#include "ui_czyw.h"

using namespace mdPublic;

namespace {
const QString kVideoOff = QStringLiteral("打开视频");
const QString kVideoOn = QStringLiteral("关闭视频");
}  // namespace

class TstCzywVideo : public QObject {
  Q_OBJECT

  TestFixture fx;
  std::unique_ptr<Tfwczyw> form;
  Ui::Tfwczyw* ui() { return form->ui; }

  void OpenScreen() {
    ThisStation.LocParaType = QStringLiteral("3");  // no layout file to apply
    form = std::make_unique<Tfwczyw>();
    fx.Boxes().Reset();  // creation asks for the port settings that the test folder lacks
  }
  QList<QWidget*> Windows() { return {ui()->wndVideo0, ui()->wndVideo1, ui()->wndVideo2, ui()->wndVideo3}; }
  bool VideoShown() {
    if (ui()->suiPanel1->isHidden()) return false;
    for (QWidget* w : Windows())
      if (w->isHidden()) return false;
    return true;
  }

 private slots:
  void init() {
    if (!fx.Init()) return;
    ResetGlobals();
    czyw::ResetStationState();
    SetModalTestMode(true);
    CurOp.CurOpNo = QStringLiteral("0001");
  }
  void cleanup() {
    form.reset();
    SetStationCaptureCard(nullptr);
    ResetModalHost();
    ResetGlobals();
    czyw::ResetStationState();
    fx.Cleanup();
  }

  // On: the caption says how to switch it off, the panel and its four windows show, and
  // each channel draws into its own window. Off: the channels stop, all hides again.
  void videoOnAndOff() {
    RecordingCaptureCard card;
    OpenScreen();
    QCOMPARE(ui()->ToolButton20->text(), kVideoOff);
    QVERIFY(!VideoShown());

    ui()->ToolButton20->click();
    QCOMPARE(ui()->ToolButton20->text(), kVideoOn);
    QVERIFY(VideoShown());
    QCOMPARE(card.connects, (QList<int>{0, 1, 2, 3}));
    for (int channel = 0; channel < 4; ++channel) QCOMPARE(card.video.value(channel), Windows()[channel]);
    QVERIFY(card.disconnects.isEmpty());

    // A second click never switches it on twice: it switches it off.
    ui()->ToolButton20->click();
    QCOMPARE(ui()->ToolButton20->text(), kVideoOff);
    QVERIFY(ui()->suiPanel1->isHidden());
    for (QWidget* w : Windows()) QVERIFY(w->isHidden());
    QCOMPARE(card.disconnects, (QList<int>{0, 1, 2, 3}));
    QVERIFY(card.video.isEmpty());
    QCOMPARE(card.connects.size(), 4);
    QVERIFY(fx.Boxes().Texts().isEmpty());
  }

  // A station without cameras: the button and the panel behave the same, the windows stay
  // dark, nothing is said.
  void videoWithoutCameras() {
    NoCaptureDevice none;
    SetStationCaptureCard(&none);
    OpenScreen();
    ui()->ToolButton20->click();
    QCOMPARE(ui()->ToolButton20->text(), kVideoOn);
    QVERIFY(VideoShown());
    for (QWidget* w : Windows()) QVERIFY(w->findChildren<QWidget*>().isEmpty());
    ui()->ToolButton20->click();
    QCOMPARE(ui()->ToolButton20->text(), kVideoOff);
    QVERIFY(!VideoShown());
    QVERIFY(fx.Boxes().Texts().isEmpty());
  }

  // Closing the screen releases the four channels whatever the button says, and leaves the
  // caption alone; a screen that never switched the video on leaves the card alone.
  void closeReleasesVideo_data() {
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("switchedOff");
    QTest::addColumn<QList<int>>("released");
    QTest::newRow("video on") << true << false << QList<int>{0, 1, 2, 3};
    QTest::newRow("switched on and off") << true << true << QList<int>{0, 1, 2, 3, 0, 1, 2, 3};
    QTest::newRow("never on") << false << false << QList<int>{};
  }
  void closeReleasesVideo() {
    QFETCH(bool, switchedOn);
    QFETCH(bool, switchedOff);
    QFETCH(QList<int>, released);
    RecordingCaptureCard card;
    ThisStation.LocParaType = QStringLiteral("3");
    QString caption;
    bool closed = false;
    SetModalHook(QStringLiteral("Tfwczyw"), [&](QDialog* d) {
      auto& f = *static_cast<Tfwczyw*>(d);
      if (switchedOn) f.ui->ToolButton20->click();
      if (switchedOff) f.ui->ToolButton20->click();
      caption = f.ui->ToolButton20->text();
      f.ui->ToolButton1->click();  // 关闭窗口, nothing pending
      closed = !f.isVisible();
      QCOMPARE(f.ui->ToolButton20->text(), caption);
    });
    Tfwczyw screen;
    ShowModal(&screen);
    QVERIFY(closed);
    QCOMPARE(card.disconnects, released);
    QVERIFY(card.video.isEmpty());
  }

  // 图像浏览 shows the first weighing's pictures with "<" and ">", and hides them again;
  // ">" and "<" switch between the weighings. The panes show even where a layout hid them.
  void picturePanels() {
    OpenScreen();
    ui()->Button111->hide();  // as showing the screen leaves them
    ui()->Button112->hide();
    ui()->Panel12->hide();
    ui()->Image11->hide();
    struct Step {
      QAbstractButton* button;
      bool first, second, switches;
    };
    const Step steps[] = {
        {ui()->ToolButton22, true, false, true},  {ui()->Button112, false, true, true},
        {ui()->Button111, true, false, true},     {ui()->Button112, false, true, true},
        {ui()->ToolButton22, true, false, true},  // the second weighing's panel gives way to the first's
        {ui()->ToolButton22, false, false, false},
    };
    int n = 0;
    for (const Step& s : steps) {
      s.button->click();
      const QByteArray where = "step " + QByteArray::number(n++);
      QVERIFY2(ui()->suiPanel5->isHidden() == !s.first, where);
      QVERIFY2(ui()->suiPanel6->isHidden() == !s.second, where);
      QVERIFY2(ui()->Button111->isHidden() == !s.switches, where);
      QVERIFY2(ui()->Button112->isHidden() == !s.switches, where);
      if (s.first || s.second) QVERIFY2(!ui()->Panel12->isHidden() && !ui()->Image11->isHidden(), where);
    }
    QVERIFY(fx.Boxes().Texts().isEmpty());
  }
};

QTEST_MAIN(TstCzywVideo)
#include "tst_czywvideo.moc"
