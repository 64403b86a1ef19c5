#include "shell/UnitWorkFlow.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include "platform/db/DbError.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_UnitWorkFlow.h"

// The pictures live in the shell library's resources; a static library needs
// them registered by hand (outside any namespace).
static void InitShellResources() { Q_INIT_RESOURCE(shell); }

TFrmWorkFlow* FrmWorkFlow = nullptr;

namespace {

// Picture types by extension, as the reader names them.
QByteArray ReaderFormat(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == QLatin1String("bmp")) return "bmp";
  if (ext == QLatin1String("ico")) return "ico";
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpeg";
  if (ext == QLatin1String("png")) return "png";
  return QByteArray();
}

QString CannotOpen(const QString& path, const QString& reason) {
  return QStringLiteral("无法打开文件“%1”。%2").arg(path, reason);
}

const QString kNotFound = QStringLiteral("系统找不到指定的文件。");

// Bytes the decoded picture takes at most, or -1 when the reader cannot tell before decoding.
qint64 DecodedBytes(QImageReader& reader) {
  const QSize size = reader.size();
  if (!size.isValid()) return -1;
  const QImage::Format format = reader.imageFormat();
  const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
  return (qint64(size.width()) * bits + 7) / 8 * size.height();
}

QString TooLarge(const QString& path, const QString& what) {
  return QStringLiteral("图片文件“%1”太大（%2），无法显示。").arg(path, what);
}

}  // namespace

bool ReadPictureFile(const QString& path, QImage* image, QString* error) {
  const QFileInfo info(path);
  // An empty name or a folder is nothing to open.
  if (path.isEmpty() || info.isDir() || path.endsWith(QLatin1Char('/'))) {
    *error = CannotOpen(path, kNotFound);
    return false;
  }
  // The type comes from the extension before the file is touched, so a missing
  // file with an unknown extension reports the extension.
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
  const QByteArray format = ReaderFormat(extension);
  if (format.isEmpty()) {
    *error = QStringLiteral("未知的图片文件扩展名（.%1）。").arg(extension);
    return false;
  }
  // A FIFO or device is never read (a FIFO would hang the reader); it counts as no file.
  FileReadResult file = ReadRegularFile(path, kMaxPictureFileBytes);
  switch (file.status) {
    case FileReadStatus::kRead:
      break;
    case FileReadStatus::kMissing:
    case FileReadStatus::kNotRegular:
      *error = CannotOpen(path, kNotFound);
      return false;
    case FileReadStatus::kTooLarge:
      *error = TooLarge(path, QStringLiteral("文件超过 %1 MB").arg(kMaxPictureFileBytes >> 20));
      return false;
    case FileReadStatus::kFailed:
      *error = CannotOpen(path, QStringLiteral("拒绝访问。"));
      return false;
  }
  QBuffer buffer(&file.bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  // The reader refuses pictures past its memory limit; say so rather than call them damaged.
  const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
  if (limit > 0 && DecodedBytes(reader) > limit) {
    const QSize size = reader.size();
    *error = TooLarge(path, QStringLiteral("%1×%2 像素").arg(size.width()).arg(size.height()));
    return false;
  }
  QImage read = reader.read();
  if (read.isNull()) {
    *error = QStringLiteral("图片文件“%1”不是有效的 %2 图片。")
                 .arg(path, QString::fromLatin1(format).toUpper());
    return false;
  }
  *image = std::move(read);
  return true;
}

QString GlyphDir() { return ProgramPath(QStringLiteral("glyph/")); }

bool IsGlyphFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

TFrmWorkFlow::TFrmWorkFlow(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmWorkFlow) {
  InitShellResources();
  ui->setupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  if (!FrmWorkFlow) FrmWorkFlow = this;
  FormCreate();
}

TFrmWorkFlow::~TFrmWorkFlow() {
  if (FrmWorkFlow == this) FrmWorkFlow = nullptr;
  delete ui;
}

void TFrmWorkFlow::FormCreate() {
  if (!DM) return;
  try {
    mdPublic::OpenQueryOn(DM->adqRead, QStringLiteral("select Infor from InforCode where code='5111'"));
    if (!DM->adqRead->Active() || DM->adqRead->IsEmpty()) return;
    const QString name = DM->adqRead->FieldByName(QStringLiteral("Infor")).AsString();
    // Only a file of the picture folder is shown; a stored name that would lead
    // out of it is reported like a file that is not there.
    if (!name.isEmpty() && !IsGlyphFileName(name)) {
      ShowErrorMessage(CannotOpen(GlyphDir() + name, kNotFound));
      return;
    }
    LoadPicture(GlyphDir() + name);
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(QStringLiteral("TFrmWorkFlow=>FormCreate"), &e,
                                    QStringLiteral("桌面图片的设置没有读出。"));
  }
}

bool TFrmWorkFlow::LoadPicture(const QString& path) {
  QImage image;
  QString error;
  if (!ReadPictureFile(path, &image, &error)) {
    ShowErrorMessage(error);
    return false;
  }
  ui->MainImg->setPixmap(QPixmap::fromImage(image));
  return true;
}

QPixmap TFrmWorkFlow::Picture() const { return ui->MainImg->pixmap(); }
QPixmap TFrmWorkFlow::TitlePicture() const { return ui->TitleImg->pixmap(); }
QPixmap TFrmWorkFlow::LeftPicture() const { return ui->LeftImg->pixmap(); }

QPixmap TFrmWorkFlow::DefaultPicture() {
  InitShellResources();
  return QPixmap(QStringLiteral(":/glyph/desktop.png"));
}

