#include "shell/UnitWorkFlow.h"

#include <QFileInfo>
#include <QImageReader>

#include "platform/db/DbError.h"
#include "platform/shell/ProgramDir.h"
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
  if (!info.exists()) {
    *error = CannotOpen(path, kNotFound);
    return false;
  }
  if (!info.isReadable()) {
    *error = CannotOpen(path, QStringLiteral("拒绝访问。"));
    return false;
  }
  QImageReader reader(path, format);
  reader.setDecideFormatFromContent(false);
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

QPixmap TFrmWorkFlow::DefaultTitlePicture() {
  InitShellResources();
  return QPixmap(QStringLiteral(":/glyph/desktop-title.png"));
}

QPixmap TFrmWorkFlow::DefaultLeftPicture() {
  InitShellResources();
  return QPixmap(QStringLiteral(":/glyph/desktop-left.png"));
}
