// Every file writer on a full disk: the save says it failed, the old file stays whole and no
// temporary file is left. The disk is a small tmpfs mounted for the test where the system
// allows it (root); the failing-device seam of SafeSaveFile stands for it everywhere.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/capture/CameraCaptureCard.h"
#include "platform/registry/Registry.h"
#include "platform/report/PageExport.h"
#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/SafeSave.h"
#include "station/LayoutStore.h"

namespace {

using WriteFn = std::function<bool(QString* error)>;
}  // namespace
Q_DECLARE_METATYPE(WriteFn)
namespace {

PreparedPages SomePages() {
  PreparedPage page;
  for (int i = 0; i < 40; ++i) {
    PageText t;
    t.rect = QRectF(10, 10 + 6 * i, 80, 5);
    t.text = QStringLiteral("磅单号 2026121400%1 毛重 35.50").arg(i, 4, 10, QLatin1Char('0'));
    page.texts.push_back(t);
  }
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  page.images.push_back({QRectF(100, 10, 30, 20), image});
  return {page, page};
}

WriteFn PagesTo(PageExportFormat format, const QString& file) {
  return [format, file](QString* error) { return ExportPages(SomePages(), format, ProgramPath(file), error); };
}

// The files a writer may leave besides its target: none of its temporary files.
QStringList Leftovers(const QString& root) {
  QStringList found;
  for (const QString& sub : {QString(), QStringLiteral("Report"), QStringLiteral("WinPara"), QStringLiteral("photo")})
    for (const QString& name : QDir(QDir(root).filePath(sub)).entryList(QDir::Files))
      if (IsSafeSaveTemporaryName(name)) found << name;
  return found;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TstFullDisk : public QObject {
  Q_OBJECT
  QTemporaryDir base;
  QString disk;  // the tmpfs mount point, empty without one
  QString folder;

  // The program folder with an old file at the target (and the sources the layout writers copy).
  void Populate(const QString& target) {
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + "/Report") && QDir().mkpath(folder + "/WinPara") && QDir().mkpath(folder + "/photo"));
    auto put = [](const QString& path, const QByteArray& bytes) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    };
    put(folder + "/kjsz.ini", QByteArray("[Edit14]\r\nLeft=10\r\n").repeated(200));
    put(folder + "/WinPara/saved", QByteArray("[Edit14]\r\nLeft=20\r\n").repeated(200));
    put(folder + "/Software_Microsoft_bdh.reg", "bdhValue=0\n");
    if (!QFile::exists(ProgramPath(target))) put(ProgramPath(target), "OLD CONTENT THAT MUST STAY");
  }

  // Fills the tmpfs to the last byte.
  void Fill() {
    QFile filler(disk + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // tmpfs takes whole pages; the last partial one is in use too.
    while (filler.write("f", 1) == 1) {
    }
  }

  struct Writer {
    const char* tag;
    QString target;
    WriteFn write;
    bool says;  // gives a message (the ticket-number store and the camera log theirs)
  };
  static QList<Writer> Writers() {
    return {
        {"ticket-number store", "Software_Microsoft_bdh.reg",
         [](QString*) {
           RegistryKey key;
           return key.Open(QStringLiteral("Software\\Microsoft\\bdh")) &&
                  key.WriteString(QStringLiteral("bdhValue"), QStringLiteral("20261214000017"));
         },
         false},
        {"report template", "Report/过称单.rmf",
         [](QString* error) {
           Report r;
           const bool ok = r.SaveToFile(ProgramPath(QStringLiteral("Report/过称单.rmf")));
           *error = r.ErrorString();
           return ok;
         },
         true},
        {"prepared report", "Report/saved.rmp",
         [](QString* error) {
           Report r;
           r.PrepareReport();
           const bool ok = r.SavePreparedReport(ProgramPath(QStringLiteral("Report/saved.rmp")));
           *error = r.ErrorString();
           return ok;
         },
         true},
        {"pdf", "out.pdf", PagesTo(PageExportFormat::Pdf, "out.pdf"), true},
        {"xlsx", "out.xlsx", PagesTo(PageExportFormat::Xlsx, "out.xlsx"), true},
        {"csv", "out.csv", PagesTo(PageExportFormat::Csv, "out.csv"), true},
        {"text", "out.txt", PagesTo(PageExportFormat::Text, "out.txt"), true},
        {"html", "out.htm", PagesTo(PageExportFormat::Html, "out.htm"), true},
        {"rtf", "out.rtf", PagesTo(PageExportFormat::Rtf, "out.rtf"), true},
        {"png pages", "out.png", PagesTo(PageExportFormat::Png, "out.png"), true},
        {"jpeg pages", "out.jpg", PagesTo(PageExportFormat::Jpeg, "out.jpg"), true},
        {"camera picture", "photo/20261214000017.jpg",
         [](QString*) {
           QImage image(320, 240, QImage::Format_RGB32);
           image.fill(Qt::gray);
           return CameraCaptureCard::WriteSnapshot(image, QStringLiteral("photo/20261214000017.jpg"));
         },
         false},
        {"layout template", "WinPara/saved", [](QString* error) { return SaveLayoutAsTemplate("saved", error); }, true},
        {"layout opened", "kjsz.ini", [](QString* error) { return OpenLayoutTemplate("saved", error); }, true},
    };
  }

  // The common checks: refused, said, old file whole, nothing left behind.
  void ExpectRefused(const QString& target, const WriteFn& write, bool says) {
    const QByteArray before = Read(ProgramPath(target));
    QString error;
    QVERIFY2(!write(&error), qPrintable(target));
    if (says) QVERIFY2(!error.isEmpty(), qPrintable(target));
    QCOMPARE(Read(ProgramPath(target)), before);
    QCOMPARE(Leftovers(folder), QStringList());
  }

 private slots:
  void initTestCase() {
    QVERIFY(base.isValid());
    const QString point = base.filePath("disk");
    QVERIFY(QDir().mkpath(point));
    if (::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=1m") == 0) disk = point;
    folder = (disk.isEmpty() ? point : disk) + "/station";
    SetProgramDir(folder);
  }
  void cleanupTestCase() {
    SetProgramDir(QString());
    SetSaveFault(nullptr);
    if (!disk.isEmpty()) ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
  }
  void cleanup() {
    SetSaveFault(nullptr);
    QFile::remove(base.filePath("disk/filler"));
  }

  // A real full disk: every writer refused, the old file whole; with room again the same
  // writer succeeds, so the refusal was the disk's.
  void fullTmpfs_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<WriteFn>("write");
    QTest::addColumn<bool>("says");
    for (const Writer& w : Writers()) QTest::newRow(w.tag) << w.target << w.write << w.says;
  }
  void fullTmpfs() {
    if (disk.isEmpty()) QSKIP("no tmpfs can be mounted here (not root); the failing device covers the writers");
    QFETCH(QString, target);
    QFETCH(WriteFn, write);
    QFETCH(bool, says);
    Populate(target);
    Fill();
    ExpectRefused(target, write, says);
    QFile::remove(disk + "/filler");
    QString error;
    QVERIFY2(write(&error), qPrintable(error));
    QVERIFY(Read(ProgramPath(target)) != QByteArray("OLD CONTENT THAT MUST STAY"));
    QCOMPARE(Leftovers(folder), QStringList());
  }

  // The failing device: the disk takes nothing, or a few bytes and then no more (a file cut
  // short, as 17 bytes became 0 and a template of 6,827 bytes became 0).
  void failingDevice_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<WriteFn>("write");
    QTest::addColumn<bool>("says");
    QTest::addColumn<qint64>("room");
    for (const Writer& w : Writers())
      for (const qint64 room : {qint64(0), qint64(9)})
        QTest::addRow("%s, room %lld", w.tag, room) << w.target << w.write << w.says << room;
  }
  void failingDevice() {
    QFETCH(QString, target);
    QFETCH(WriteFn, write);
    QFETCH(bool, says);
    QFETCH(qint64, room);
    Populate(target);
    SetSaveFault([room](const QString&) { return room; });
    ExpectRefused(target, write, says);
    SetSaveFault(nullptr);
    QString error;
    QVERIFY2(write(&error), qPrintable(error));
  }

  // The writer itself: written in pieces and through its device, the file is whole; a save
  // not committed leaves the target as it was.
  void wholeFile() {
    Populate("whole.bin");
    const QString path = ProgramPath("whole.bin");
    QByteArray expected;
    {
      SafeSaveFile file(path);
      QVERIFY(file.Open());
      for (int i = 0; i < 3000; ++i) {
        const QByteArray piece = QByteArray::number(i).repeated(i % 97 + 1);
        expected += piece;
        QVERIFY(i % 2 ? file.Write(piece) : file.Device()->write(piece) == piece.size());
      }
      QCOMPARE(Read(path), QByteArray("OLD CONTENT THAT MUST STAY"));
      QVERIFY(file.Commit());
    }
    QCOMPARE(Read(path), expected);
    {
      SafeSaveFile file(path);
      QVERIFY(file.Open());
      QVERIFY(file.Write("new"));
    }
    QCOMPARE(Read(path), expected);
    QCOMPARE(Leftovers(folder), QStringList());
  }

  // A save killed midway leaves its temporary file; the start-up removes it, but not one a
  // running save holds, nor a file that only looks alike.
  void leftoversRemoved() {
    Populate("kept.txt");
    const QString dead = ProgramPath("kjsz.ini.tmp-03k9x2m1q7zab");
    QFile f(dead);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QFile other(ProgramPath("notes.tmp-old"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    SafeSaveFile running(ProgramPath("Report/live.rmf"));
    QVERIFY(running.Open());
    QCOMPARE(Leftovers(folder).size(), 2);
    QCOMPARE(RemoveLeftoverSaveFiles(folder), QStringList{dead});
    QCOMPARE(RemoveLeftoverSaveFiles(ProgramPath("Report")), QStringList());
    QVERIFY(QFile::exists(ProgramPath("notes.tmp-old")));
    QVERIFY(running.Write("x") && running.Commit());
    QCOMPARE(Leftovers(folder), QStringList());
  }
};

QTEST_MAIN(TstFullDisk)
#include "tst_fulldisk.moc"
