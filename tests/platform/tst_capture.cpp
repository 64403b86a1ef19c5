// The cameras: a machine without them shows no video and writes no picture, and says
// nothing; pictures are written only inside the program's photo/ folder, whole or not at all.
#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/capture/CameraCaptureCard.h"
#include "platform/capture/RecordingCaptureCard.h"
#include "platform/shell/ProgramDir.h"

namespace {

QtMsgType g_worst = QtDebugMsg;
QStringList g_messages;
void RecordMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  g_messages << text;
  if (type != QtDebugMsg && type != QtInfoMsg) g_worst = type;
}

QImage Picture() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  return image;
}

}  // namespace

class TstCapture : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void noDevice();
  void stationCard();
  void snapshotPath_data();
  void snapshotPath();
  void writeSnapshot();
  void cameraPictures();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString Path(const QString& relative) const { return dir_->path() + QLatin1Char('/') + relative; }
};

void TstCapture::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  SetProgramDir(dir_->path());
}

void TstCapture::cleanup() {
  SetProgramDir(QString());
  dir_.reset();
}

// The real card without cameras, and the card of a station without them: nothing starts,
// no window gets a picture, no file is written, nothing is said (not even a warning).
void TstCapture::noDevice() {
  QDir().mkpath(Path(QStringLiteral("photo")));
  CameraCaptureCard cameras(QList<QCameraDevice>{});
  NoCaptureDevice none;
  for (CaptureCard* card : {static_cast<CaptureCard*>(&cameras), static_cast<CaptureCard*>(&none)}) {
    g_messages.clear();
    g_worst = QtDebugMsg;
    QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    QFrame window;
    QVERIFY(!card->HasDevice());
    for (int channel = 0; channel < 4; ++channel) {
      QVERIFY(!card->ConnectVideo(channel, &window));
      QVERIFY(!card->VideoConnected(channel));
      card->DisconnectVideo(channel);
      QVERIFY(!card->CapturePicture(channel, Path(QStringLiteral("photo/T1_20250101120000_%1.jpg").arg(channel))));
    }
    QTest::qWait(0);
    qInstallMessageHandler(previous);
    QVERIFY(window.children().isEmpty());
    QVERIFY(QDir(Path(QStringLiteral("photo"))).isEmpty());
    QVERIFY2(g_worst == QtDebugMsg, qPrintable(g_messages.join(QLatin1Char('\n'))));
  }
}

// A card put in place is the station's while it lives; after it, the machine's cameras or,
// on this machine without /dev/video*, "no device".
void TstCapture::stationCard() {
  {
    RecordingCaptureCard card;
    QCOMPARE(&StationCaptureCard(), static_cast<CaptureCard*>(&card));
  }
  if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
    QSKIP("this machine has cameras");
  QVERIFY(!StationCaptureCard().HasDevice());
  QVERIFY(!StationCaptureCard().CapturePicture(0, Path(QStringLiteral("photo/x.jpg"))));
}

void TstCapture::snapshotPath_data() {
  QTest::addColumn<QString>("path");  // "@" stands for the program folder
  QTest::addColumn<bool>("allowed");
  QTest::newRow("a picture in photo/") << "@photo/2025010100000112_20250101120000_0.jpg" << true;
  QTest::newRow("relative to the program folder") << "photo/T1_20250101120000_3.jpg" << true;
  QTest::newRow("a sub-folder of photo/") << "@photo/2025/T1.jpg" << true;
  QTest::newRow("up and out") << "@photo/../LocPara.ini" << false;
  QTest::newRow("up and back in") << "@photo/../photo/T1.jpg" << true;
  QTest::newRow("up twice") << "@photo/../../etc/passwd.jpg" << false;
  QTest::newRow("the folder itself") << "@photo/" << false;
  QTest::newRow("a neighbour named alike") << "@photos/T1.jpg" << false;
  QTest::newRow("the program folder") << "@T1.jpg" << false;
  QTest::newRow("elsewhere") << "/tmp/T1.jpg" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("NUL cuts the name") << QStringLiteral("@photo/T1.jpg") + QChar(0) + QStringLiteral("/../../x") << false;
}

void TstCapture::snapshotPath() {
  QFETCH(QString, path);
  QFETCH(bool, allowed);
  path.replace(QLatin1Char('@'), dir_->path() + QLatin1Char('/'));
  QCOMPARE(CameraCaptureCard::SnapshotPathAllowed(path), allowed);
}

// A picture is written as JPEG into photo/ (made when missing) under the exact name; a
// refused path or an empty picture writes nothing anywhere.
void TstCapture::writeSnapshot() {
  const QString name = Path(QStringLiteral("photo/T1_20250101120000_0.jpg"));
  QVERIFY(CameraCaptureCard::WriteSnapshot(Picture(), name));
  QImageReader reader(name);
  QCOMPARE(reader.format(), QByteArray("jpeg"));
  const QImage back = reader.read();
  QCOMPARE(back.size(), QSize(64, 48));
  QVERIFY(qAbs(back.pixelColor(10, 10).red() - 200) < 10);
  QCOMPARE(QDir(Path(QStringLiteral("photo"))).entryList(QDir::Files), QStringList{"T1_20250101120000_0.jpg"});

  QVERIFY(!CameraCaptureCard::WriteSnapshot(Picture(), Path(QStringLiteral("photo/../T1.jpg"))));
  QVERIFY(!QFile::exists(Path(QStringLiteral("T1.jpg"))));
  QVERIFY(!CameraCaptureCard::WriteSnapshot(QImage(), Path(QStringLiteral("photo/T2.jpg"))));
  QVERIFY(!QFile::exists(Path(QStringLiteral("photo/T2.jpg"))));

  // A sub-folder that is missing is not made: the write fails, nothing is left behind.
  QVERIFY(!CameraCaptureCard::WriteSnapshot(Picture(), Path(QStringLiteral("photo/none/T3.jpg"))));
  QCOMPARE(QDir(Path(QStringLiteral("photo"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList{"T1_20250101120000_0.jpg"});
}

// Two cameras giving the multimedia back end's default source (GStreamer's test pattern):
// a picture of a channel that shows live video and one of a channel started for it are
// both written as JPEG; the live video goes on; stopping it empties its window.
void TstCapture::cameraPictures() {
  // GStreamer's test source stops sending after about a second on an offscreen platform, and
  // a loaded machine can take longer than that to settle a camera: a run by hand only.
  if (!qEnvironmentVariableIsSet("MORVANE_CAMERA_TEST")) QSKIP("set MORVANE_CAMERA_TEST=1 to run the GStreamer test source");
  const QByteArray backEnd = qgetenv("QT_MEDIA_BACKEND");
  if (!backEnd.isEmpty() && backEnd != "gstreamer") QSKIP("only GStreamer has a default source");
  CameraCaptureCard cameras({QCameraDevice(), QCameraDevice()});
  QFrame window;
  window.resize(190, 150);
  QVERIFY(cameras.HasDevice());
  QVERIFY(cameras.ConnectVideo(0, &window));
  QVERIFY(cameras.VideoConnected(0));
  QVERIFY(!cameras.VideoConnected(1));
  const QString live = Path(QStringLiteral("photo/T1_20250101120000_0.jpg"));
  const QString started = Path(QStringLiteral("photo/T1_20250101120000_1.jpg"));
  QVERIFY(cameras.CapturePicture(0, live));
  QVERIFY(cameras.CapturePicture(1, started));
  QVERIFY(!cameras.CapturePicture(1, Path(QStringLiteral("T1.jpg"))));
  QVERIFY(!cameras.CapturePicture(2, Path(QStringLiteral("photo/T1_20250101120000_2.jpg"))));
  // The pictures come once the cameras have settled (under a second).
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(live) && QFile::exists(started), 20000);
  for (const QString& name : {live, started}) {
    QImageReader reader(name);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QVERIFY(!reader.read().isNull());
  }
  QVERIFY(!QFile::exists(Path(QStringLiteral("T1.jpg"))));
  QVERIFY(cameras.VideoConnected(0));
  QCOMPARE(window.findChildren<QWidget*>().size(), 1);
  cameras.DisconnectVideo(0);
  QVERIFY(!cameras.VideoConnected(0));
  QVERIFY(window.findChildren<QWidget*>().isEmpty());
}

QTEST_MAIN(TstCapture)
#include "tst_capture.moc"
