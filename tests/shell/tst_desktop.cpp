// The desktop and its picture: the stored picture at creation and its failures,
// the picture types, the picture form's list, preview, apply and store, and the
// about box.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

#include "platform/shell/RegularFile.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/UnitWorkFlow.h"
#include "shell/about.h"
#include "shell/desk.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"

namespace {

// Looks up a descendant of form by its objectName, searching recursively, and stops the whole run
// with qFatal when it is absent, so a renamed control ends the run at once instead of leaving a
// null pointer to be used.
template <typename T>
T* Child(QObject* form, const char* name) {
  T* w = form->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no control %s", name);
  return w;
}

// A small one-coloured picture; format as the image writer names it.
void WritePicture(const QString& path, const QColor& color, const char* format = "png", QSize size = {8, 6}) {
  // Creates the parent folders first, so callers may name files in folders such as glyph/ or
  // pictures/ that do not exist yet.
  QDir().mkpath(QFileInfo(path).path());
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  // QVERIFY2 inside a void helper returns only from the helper; the failure is still recorded,
  // with the path as its message.
  QVERIFY2(image.save(path, format), qPrintable(path));
}

// Writes raw bytes, used for files that must exist but must not decode as the picture their
// extension claims.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Bitwise CRC-32 as PNG chunk checksums use it: the value starts as all ones, each byte is XORed
// into the low bits and shifted out in eight steps, and the result is inverted at the end.
quint32 Crc32(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= quint8(ch);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only on odd values, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG stores lengths and sizes; for example 30000 gives the bytes
// 00 00 75 30.
QByteArray BigEndian(quint32 v) {
  const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(bytes, 4);
}

// The length counts only the data, while the checksum covers type plus data but not the length;
// for IEND the empty data gives length 0 and a checksum over the four type bytes alone.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
  return BigEndian(quint32(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A PNG file that announces width x height RGBA pixels (its pixel data is a stub: nothing must
// try to decode that many).
QByteArray PngHeaderOnly(quint32 width, quint32 height) {
  // Thirteen bytes of IHDR data: the two 4-byte sizes followed by five fixed bytes.
  const QByteArray ihdr = BigEndian(width) + BigEndian(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
  // The whole file is 65 bytes (8 signature, 25 IHDR, 20 IDAT, 12 IEND), so only the announced
  // size in the header makes it large.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", QByteArray());
}

// The expected text for a file that cannot be opened. QString::arg does not rescan the text it
// inserts, so a path that itself holds %1 keeps that placeholder for a later arg.
QString NotFound(const QString& path) {
  return QStringLiteral("无法打开文件“%1”。系统找不到指定的文件。").arg(path);
}

// The test pictures are one colour, so pixel (0,0) tells which file is on show.
QColor CornerColour(const QPixmap& p) { return p.toImage().pixelColor(0, 0); }

}  // namespace

class TstDesktop : public QObject {
  Q_OBJECT

 private slots:
  // Passes the slot names of three tests to the fixture as read-only; the strings must match the
  // slot names exactly.
  void initTestCase() { fx.ReadOnlyFunctions({"deskListsFolder", "deskCloses", "aboutBoxTexts"}); }
  void init() {
    if (!fx.Init()) return;
  }
  void cleanup() { fx.Cleanup(); }

  void desktopShowsStoredPicture();
  void desktopFallsBack_data();
  void desktopFallsBack();
  void desktopWithoutRowKeepsDefault();
  void pictureTypes_data();
  void pictureTypes();

  void deskListsFolder_data();
  void deskListsFolder();
  void deskApplyWithoutClickStoresNothing();
  void deskClickAppliesAndStores_data();
  void deskClickAppliesAndStores();
  void deskTypedPathShowsButStoresClickedName();
  void deskUnreadableEntryKeepsLastChoice();
  void deskRefusesNameWithSeparator();
  void deskStoresWithoutDesktop();
  void deskStoreNotTaken_data();
  void deskStoreNotTaken();
  void deskCloses();

  void aboutBoxTexts();

 private:
  // With an empty name this gives the glyph folder itself, ending in a slash.
  QString Glyph(const QString& name) const { return fx.Path(QStringLiteral("glyph/")) + name; }
  // Doubles each single quote so a name such as it's.png becomes the SQL literal 'it''s.png'; the
  // copy is needed because replace changes the string in place and name is const.
  void Store5111(const QString& name) {
    fx.Exec(QStringLiteral("update InforCode set Infor='") + QString(name).replace(QLatin1Char('\''), "''") +
            QStringLiteral("' where Code='5111'"));
  }
  QString Stored5111() { return fx.Scalar(QStringLiteral("select Infor from InforCode where Code='5111'")); }
  // A desktop showing glyph/old.png (green), with no box left over.
  std::unique_ptr<TFrmWorkFlow> GreenDesktop() {
    // The picture and the row are written before the desktop is built, because the desktop reads
    // the stored picture while it is constructed.
    WritePicture(Glyph(QStringLiteral("old.png")), Qt::green);
    Store5111(QStringLiteral("old.png"));
    auto desktop = std::make_unique<TFrmWorkFlow>();
    // Clearing the boxes here means later checks see only the boxes raised by the step under test.
    fx.Boxes().Reset();
    return desktop;
  }
  void Click(Tfmdesk& desk, const QString& name) {
    auto* list = Child<QListWidget>(&desk, "suiListBox1");
    // The name must match exactly one list entry; setCurrentItem then changes the selection
    // without any mouse event.
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(name));
    list->setCurrentItem(items.first());
  }
  TestFixture fx;
};

// --- the desktop ------------------------------------------------------------------

void TstDesktop::desktopShowsStoredPicture() {
  // A 9×7 picture, unlike the 8×6 default of WritePicture, so the size check proves that this very
  // file was loaded.
  WritePicture(Glyph(QStringLiteral("bg.png")), Qt::red, "png", {9, 7});
  Store5111(QStringLiteral("bg.png"));
  {
    TFrmWorkFlow desktop;
    QVERIFY(fx.Boxes().Records().isEmpty());
    // While a desktop exists, the global FrmWorkFlow points at it.
    QCOMPARE(FrmWorkFlow, &desktop);
    QCOMPARE(desktop.Picture().size(), QSize(9, 7));
    QCOMPARE(CornerColour(desktop.Picture()), QColor(Qt::red));
    QVERIFY(desktop.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(desktop.TitlePicture().height(), 36);
    QCOMPARE(desktop.LeftPicture().width(), 17);
    desktop.show();
    // close() returns false and the window stays visible.
    QVERIFY(!desktop.close());  // stays for the whole run
    QVERIFY(desktop.isVisible());
  }
  // Once the desktop is destroyed at the end of the block, the global is null again.
  QVERIFY(FrmWorkFlow == nullptr);
}

void TstDesktop::desktopFallsBack_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("fileToWrite");  // relative to the program folder; "" none
  QTest::addColumn<QString>("message");      // %1: the program folder

  // NotFound leaves %1 in the text here; the test body fills it with the program folder.
  QTest::newRow("deleted file") << "gone.png"
                                << "" << NotFound(QStringLiteral("%1glyph/gone.png"));
  // An empty stored name gives the path of the glyph folder alone in the message.
  QTest::newRow("empty name, as seeded") << ""
                                         << "" << NotFound(QStringLiteral("%1glyph/"));
  QTest::newRow("metafile") << "logo.wmf"
                            << "glyph/logo.wmf"
                            << "未知的图片文件扩展名（.wmf）。";
  QTest::newRow("no extension") << "logo"
                                << "glyph/logo"
                                << "未知的图片文件扩展名（.）。";
  // A good picture is written one level above the glyph folder, so the only reason for the box is
  // that the name leads out of the folder.
  QTest::newRow("name leading out of the folder")
      << "../bg.png"
      << "bg.png" << NotFound(QStringLiteral("%1glyph/../bg.png"));
  QTest::newRow("not a picture") << "bad.png"
                                 << "glyph/bad.png"
                                 << "图片文件“%1glyph/bad.png”不是有效的 PNG 图片。";
}

void TstDesktop::desktopFallsBack() {
  QFETCH(QString, stored);
  QFETCH(QString, fileToWrite);
  QFETCH(QString, message);
  // Only the case that leads out of the folder gets a real picture; the other written files hold
  // bytes that do not decode.
  if (stored.endsWith(QLatin1String("bg.png")))  // a good picture, but outside the folder
    WritePicture(fx.Path(fileToWrite), Qt::red);
  else if (!fileToWrite.isEmpty())
    WriteBytes(fx.Path(fileToWrite), "not a picture");
  Store5111(stored);

  TFrmWorkFlow desktop;
  // Fills the folder in only where a placeholder exists, since arg on a text without one leaves it
  // unchanged and prints a warning.
  if (message.contains(QLatin1String("%1"))) message = message.arg(fx.Dir());
  QCOMPARE(fx.Boxes().Texts(), QStringList{message});
  // first() is safe here because the previous compare proved exactly one box.
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
  // Compared as QImage because QPixmap has no equality operator.
  QCOMPARE(desktop.Picture().toImage(), TFrmWorkFlow::DefaultPicture().toImage());
}

void TstDesktop::desktopWithoutRowKeepsDefault() {
  // With no row at all there is no box, unlike an empty stored name, which raises one.
  fx.Exec(QStringLiteral("delete from InforCode where Code='5111'"));
  TFrmWorkFlow desktop;
  QVERIFY(fx.Boxes().Records().isEmpty());
  QVERIFY(!desktop.Picture().isNull());
  QCOMPARE(desktop.Picture().toImage(), TFrmWorkFlow::DefaultPicture().toImage());
}

void TstDesktop::pictureTypes_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("writeAs");  // image format; "" raw bytes; "-" no file
  QTest::addColumn<QString>("message");     // "" loads; %1: the file's path

  QTest::newRow("png") << "a.png" << QByteArray("png") << "";
  // The extension is matched without regard to case.
  QTest::newRow("upper-case extension") << "a.PNG" << QByteArray("png") << "";
  QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << "";
  QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg") << "";
  QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg") << "";
  QTest::newRow("ico") << "a.ico" << QByteArray("ico") << "";
  // Raw bytes under a metafile extension: the extension is refused before the content is looked
  // at.
  QTest::newRow("emf") << "a.emf" << QByteArray("") << "未知的图片文件扩展名（.emf）。";
  // Real PNG content is still refused, because the extension alone decides the type.
  QTest::newRow("gif is no type here")
      << "a.gif" << QByteArray("png") << "未知的图片文件扩展名（.gif）。";
  // The extension is checked before the file's existence, so a missing .xyz file gets the
  // extension message and not the not-found one.
  QTest::newRow("unknown extension of a missing file")
      << "a.xyz" << QByteArray("-") << "未知的图片文件扩展名（.xyz）。";
  QTest::newRow("missing png") << "a.png" << QByteArray("-") << NotFound(QStringLiteral("%1"));
  // PNG content named .jpg is read as JPEG and fails, which shows that the reader is chosen by
  // extension.
  QTest::newRow("type by extension, not content")
      << "a.jpg" << QByteArray("png") << "图片文件“%1”不是有效的 JPEG 图片。";
  // An empty path gives the not-found text with nothing between the quotes.
  QTest::newRow("empty path") << "" << QByteArray("-") << NotFound(QString());
  // Special and unreadable files: a FIFO would hang the reader, so it is no file to read.
  QTest::newRow("fifo") << "a.png" << QByteArray("fifo") << NotFound(QStringLiteral("%1"));
  QTest::newRow("read fails") << "a.png" << QByteArray("fault")
                              << QStringLiteral("无法打开文件“%1”。拒绝访问。");
  QTest::newRow("more pixels than the reader may take")
      << "a.png" << QByteArray("huge") << QStringLiteral("图片文件“%1”太大（30000×30000 像素），无法显示。");
}

void TstDesktop::pictureTypes() {
  QFETCH(QString, file);
  QFETCH(QByteArray, writeAs);
  QFETCH(QString, message);
  // An empty file name stays an empty path instead of becoming the pictures folder.
  const QString path = file.isEmpty() ? QString() : fx.Path(QStringLiteral("pictures/")) + file;
  if (writeAs.isEmpty()) {
    WriteBytes(path, "\x01\x00\x00\x00 not a metafile");
  } else if (writeAs == "fifo") {
    QDir().mkpath(QFileInfo(path).path());
    // mkfifo returns 0 on success; 0600 lets only the owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  } else if (writeAs == "fault") {  // stands for a file without read permission, also as root
    WritePicture(path, Qt::red, "png");
    // The predicate matches only this path, so loading old.png in GreenDesktop, which runs after
    // this hook is set, still succeeds.
    SetFileReadFault([path](const QString& p, QString* error) {
      *error = QStringLiteral("Permission denied");
      return p == path;
    });
  } else if (writeAs == "huge") {
    WriteBytes(path, PngHeaderOnly(30000, 30000));
  } else if (writeAs != "-") {
    WritePicture(path, Qt::red, writeAs.constData());
  }

  // Built after the file set-up and with the boxes cleared, so only LoadPicture can raise boxes
  // from here on.
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  const bool loaded = desktop->LoadPicture(path);
  QCOMPARE(loaded, message.isEmpty());
  if (loaded) {
    QVERIFY(fx.Boxes().Records().isEmpty());
    QCOMPARE(desktop->Picture().size(), QSize(8, 6));
    // JPEG is lossy, so the corner need not be exactly red and is not checked for it.
    if (writeAs != "jpeg") QCOMPARE(CornerColour(desktop->Picture()), QColor(Qt::red));
  } else {
    QCOMPARE(fx.Boxes().Texts(),
             QStringList{message.contains(QLatin1String("%1")) ? message.arg(path) : message});
    // The picture shown before stays.
    QCOMPARE(CornerColour(desktop->Picture()), QColor(Qt::green));
  }
}

// --- the desktop picture form ----------------------------------------------------

void TstDesktop::deskListsFolder_data() {
  QTest::addColumn<QStringList>("files");  // a trailing '/' makes a folder
  QTest::addColumn<bool>("makeFolder");
  QTest::addColumn<QStringList>("expected");

  // A hidden file is listed too, and a folder appears without its slash; the list is sorted before
  // comparing, so the form's order does not matter.
  QTest::newRow("files and a subfolder") << QStringList{"a.png", "b.txt", ".hidden.png", "sub/"} << true
                                         << QStringList{".hidden.png", "a.png", "b.txt", "sub"};
  QTest::newRow("empty folder") << QStringList{} << true << QStringList{};
  // A missing folder gives an empty list and, as checked below, no box.
  QTest::newRow("missing folder") << QStringList{} << false << QStringList{};
}

void TstDesktop::deskListsFolder() {
  QFETCH(QStringList, files);
  QFETCH(bool, makeFolder);
  QFETCH(QStringList, expected);
  // Leaving the glyph folder uncreated is the missing-folder case.
  if (makeFolder) QDir().mkpath(Glyph(QString()));
  for (const QString& f : files) {
    if (f.endsWith(QLatin1Char('/')))
      QDir().mkpath(Glyph(f));
    else
      WriteBytes(Glyph(f), "x");
  }

  Tfmdesk desk;
  QCOMPARE(desk.windowTitle(), QStringLiteral("桌面背景設置"));
  auto* list = Child<QListWidget>(&desk, "suiListBox1");
  QStringList listed;
  for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
  listed.sort();
  QCOMPARE(listed, expected);
  QVERIFY(fx.Boxes().Records().isEmpty());

  // Only the picture page is offered.
  auto* pages = Child<QTabWidget>(&desk, "PageControl");
  QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("桌面圖像設置"));
  const int textPage = pages->indexOf(Child<QWidget>(&desk, "TextPage"));
  QVERIFY(!pages->isTabVisible(textPage));
  QVERIFY(!pages->isTabEnabled(textPage));
  // isVisibleTo judges visibility relative to the form, so it works while the form is not shown.
  QVERIFY(!Child<QLineEdit>(&desk, "Edit2")->isVisibleTo(&desk));
}

void TstDesktop::deskApplyWithoutClickStoresNothing() {
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  Tfmdesk desk;
  // Applying with nothing clicked tries an empty path, which raises the not-found box with empty
  // quotes and changes neither the row nor the shown picture.
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts(), QStringList{NotFound(QString())});
  QCOMPARE(Stored5111(), QStringLiteral("old.png"));
  QCOMPARE(CornerColour(desktop->Picture()), QColor(Qt::green));
}

void TstDesktop::deskClickAppliesAndStores_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "a.png";
  QTest::newRow("quote in the name") << "it's.png";
  QTest::newRow("chinese name") << "桌面.jpg";
}

void TstDesktop::deskClickAppliesAndStores() {
  QFETCH(QString, name);
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  // A .jpg name gets JPEG content, since the type follows the extension.
  WritePicture(Glyph(name), Qt::red, name.endsWith(QLatin1String(".jpg")) ? "jpeg" : "png");

  Tfmdesk desk;
  Click(desk, name);
  // Edit2 holds the bare name, Edit1 the full path, and Image2 the preview at the picture's size.
  QCOMPARE(Child<QLineEdit>(&desk, "Edit2")->text(), name);
  QCOMPARE(Child<QLineEdit>(&desk, "Edit1")->text(), Glyph(name));
  QCOMPARE(Child<QLabel>(&desk, "Image2")->pixmap().size(), QSize(8, 6));
  QCOMPARE(Stored5111(), QStringLiteral("old.png"));  // a click alone stores nothing

  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  // Any unexpected boxes are joined into the failure message.
  QVERIFY2(fx.Boxes().Records().isEmpty(), qPrintable(fx.Boxes().Texts().join('\n')));
  QCOMPARE(desktop->Picture().size(), QSize(8, 6));
  // Checked as not green instead of red, because JPEG may shift the colour.
  QVERIFY(CornerColour(desktop->Picture()) != QColor(Qt::green));
  QCOMPARE(Stored5111(), name);
}

// The shown picture comes from the path in Edit1, while the stored name comes from the clicked
// list entry.
void TstDesktop::deskTypedPathShowsButStoresClickedName() {
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  WritePicture(Glyph(QStringLiteral("a.png")), Qt::red);
  WritePicture(fx.Path(QStringLiteral("elsewhere/b.png")), Qt::blue);

  Tfmdesk desk;
  Click(desk, QStringLiteral("a.png"));
  Child<QLineEdit>(&desk, "Edit1")->setText(fx.Path(QStringLiteral("elsewhere/b.png")));
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  QVERIFY(fx.Boxes().Records().isEmpty());
  QCOMPARE(CornerColour(desktop->Picture()), QColor(Qt::blue));
  QCOMPARE(Stored5111(), QStringLiteral("a.png"));
}

void TstDesktop::deskUnreadableEntryKeepsLastChoice() {
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  WritePicture(Glyph(QStringLiteral("a.png")), Qt::red);
  QDir().mkpath(Glyph(QStringLiteral("sub")));
  WriteBytes(Glyph(QStringLiteral("notes.txt")), "x");

  Tfmdesk desk;
  Click(desk, QStringLiteral("a.png"));
  Click(desk, QStringLiteral("sub"));
  Click(desk, QStringLiteral("notes.txt"));
  // The folder entry raises not-found with its own path, the text file raises the extension
  // message, and neither replaces the earlier choice of a.png.
  QCOMPARE(fx.Boxes().Texts(), (QStringList{NotFound(Glyph(QStringLiteral("sub"))),
                                            QStringLiteral("未知的图片文件扩展名（.txt）。")}));
  QCOMPARE(Child<QLineEdit>(&desk, "Edit2")->text(), QStringLiteral("a.png"));
  QCOMPARE(Child<QLineEdit>(&desk, "Edit1")->text(), Glyph(QStringLiteral("a.png")));

  // Clearing the boxes leaves the apply step to be checked on its own.
  fx.Boxes().Reset();
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  QVERIFY(fx.Boxes().Records().isEmpty());
  QCOMPARE(Stored5111(), QStringLiteral("a.png"));
}

void TstDesktop::deskRefusesNameWithSeparator() {
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  const QString name = QStringLiteral("..\\evil.png");  // a legal file name here, a path elsewhere
  WritePicture(Glyph(name), Qt::red);

  Tfmdesk desk;
  Click(desk, name);
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  // Exactly one box, a warning, and the stored row keeps old.png.
  QCOMPARE(fx.Boxes().Records().size(), 1);
  QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  QCOMPARE(Stored5111(), QStringLiteral("old.png"));
}

void TstDesktop::deskStoresWithoutDesktop() {
  WritePicture(Glyph(QStringLiteral("a.png")), Qt::red);
  // No desktop exists in this test, yet storing still works.
  QVERIFY(FrmWorkFlow == nullptr);
  Tfmdesk desk;
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  // An apply before any click raises the not-found box for an empty path, as in the test with a
  // desktop.
  QCOMPARE(fx.Boxes().Texts(), QStringList{NotFound(QString())});
  fx.Boxes().Reset();
  Click(desk, QStringLiteral("a.png"));
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  QVERIFY(fx.Boxes().Records().isEmpty());
  QCOMPARE(Stored5111(), QStringLiteral("a.png"));
}

// A name the database does not take is told in one box; the picture shows for this run.
void TstDesktop::deskStoreNotTaken_data() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("row gone") << "gone";
  QTest::newRow("update changes no row") << "skipped";
  QTest::newRow("update refused") << "refused";
}

void TstDesktop::deskStoreNotTaken() {
  QFETCH(QString, fault);
  std::unique_ptr<TFrmWorkFlow> desktop = GreenDesktop();
  WritePicture(Glyph(QStringLiteral("a.png")), Qt::red);
  Tfmdesk desk;
  Click(desk, QStringLiteral("a.png"));
  // Held in a pointer so the refusal can be ended before the row is read back.
  std::unique_ptr<RefusedWrites> refusal;
  // Deleting the row after the form has opened leaves the update with no row to change.
  if (fault == QLatin1String("gone"))
    fx.Exec(QStringLiteral("delete from InforCode where Code='5111'"));
  else
    refusal = std::make_unique<RefusedWrites>(fx, QStringLiteral("InforCode"), QStringLiteral("update"),
                                              fault == QLatin1String("skipped") ? RefusedWrites::Skip
                                                                                : RefusedWrites::Raise);
  QTest::mouseClick(Child<QPushButton>(&desk, "Button1"), Qt::LeftButton);
  QCOMPARE(fx.Boxes().Texts().size(), 1);
  // The row-gone text is expected both when the row was deleted and when the update changed no
  // row; a raised error must give a different text.
  const QString gone = mdPublic::RowGoneText(DeskPictureNotSavedText());
  if (fault == QLatin1String("refused"))
    QVERIFY(fx.Boxes().Texts().first() != gone);
  else
    QCOMPARE(fx.Boxes().Texts().first(), gone);
  // The picture is applied for this run even though storing failed.
  QVERIFY(CornerColour(desktop->Picture()) != QColor(Qt::green));
  // Ends the refusal before the row is read back.
  refusal.reset();
  // A deleted row has nothing to read back, so only the other two cases check that old.png stays.
  if (fault != QLatin1String("gone")) QCOMPARE(Stored5111(), QStringLiteral("old.png"));
}

void TstDesktop::deskCloses() {
  Tfmdesk desk;
  bool visibleInHook = false;
  // The test relies on the hook running inside ShowModal while the dialog is visible; the lambda
  // captures locals by reference, and they outlive that call.
  SetModalHook(QStringLiteral("Tfmdesk"), [&](QDialog* d) {
    visibleInHook = d->isVisible();
    // Clicking BitBtn1 hides the dialog, and ShowModal then returns Rejected.
    QTest::mouseClick(Child<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
  });
  QCOMPARE(ShowModal(&desk), int(QDialog::Rejected));
  QVERIFY(visibleInHook);
}

// --- the about box ---------------------------------------------------------------

void TstDesktop::aboutBoxTexts() {
  using namespace mdPublic;
  // The station fields are set before the about box is shown, and its labels are expected to show
  // these values.
  ThisStation.VersionText = QStringLiteral("版本号：V4.05");
  ThisStation.ContactPerson = QStringLiteral("王工");
  ThisStation.ContactPhone = QStringLiteral("0571-88888888");
  ThisStation.ContactFax = QStringLiteral("0571-88888889");
  ThisStation.ContactWebsite = QStringLiteral("www.example.com");

  TFm_about about;
  QStringList seen;
  bool websiteVisible = true;
  SetModalHook(QStringLiteral("TFm_about"), [&](QDialog* d) {
    // The labels are read in this order, which matches the expected list after ShowModal.
    for (const char* name :
         {"lblTitle", "lblVersion", "lblPlatform", "lblContact", "lblPhone", "lblFax", "lblWebsite"})
      seen << Child<QLabel>(d, name)->text();
    // The website text is set on its label, yet the label is expected to stay hidden.
    websiteVisible = Child<QLabel>(d, "lblWebsite")->isVisible();
    QVERIFY(!Child<QLabel>(d, "lblRights")->text().isEmpty());
    QVERIFY(Child<QPlainTextEdit>(d, "Memo1")->toPlainText().startsWith(QStringLiteral("警告")));
    auto* ok = Child<QPushButton>(d, "btnOK");
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QCOMPARE(ShowModal(&about), int(QDialog::Accepted));
  QCOMPARE(about.windowTitle(), QStringLiteral("关于主题"));
  // The title and platform texts are fixed, while each contact label puts a caption in front of
  // the station value.
  QCOMPARE(seen, (QStringList{"Morvane", "版本号：V4.05", "FOR WIN9X/NT,2000,WINXP", "联系人:王工",
                              "联系电话:0571-88888888", "传真:0571-88888889", "网站:www.example.com"}));
  QVERIFY(!websiteVisible);
}

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
