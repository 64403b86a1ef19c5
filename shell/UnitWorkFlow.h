#pragma once
// The desktop: the borderless MDI child that fills the main window behind every
// other window and shows the background picture chosen as InforCode 5111. It
// also carries the title-strip and left-border pictures other forms copy into
// their own headers.
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace Ui {
class TFrmWorkFlow;
}

// Larger than any picture file the desktop can show (the image reader's memory limit
// is 256 MB of decoded pixels, and an uncompressed BMP is about that size).
inline constexpr qint64 kMaxPictureFileBytes = 256LL * 1024 * 1024;

// Reads a picture file with its type chosen by the extension: bmp, ico, jpg/jpeg
// and png (metafiles, wmf/emf, cannot be read here and count as unknown). Only a
// regular file is read. On failure the image is left alone and *error gets the
// message to show:
//   empty path or a folder  无法打开文件“<path>”。系统找不到指定的文件。
//   other extension         未知的图片文件扩展名（.xyz）。
//   missing file, or a FIFO or device
//                           无法打开文件“<path>”。系统找不到指定的文件。
//   unreadable file         无法打开文件“<path>”。拒绝访问。
//   file over kMaxPictureFileBytes, or more pixels than the image reader may allocate
//                           图片文件“<path>”太大（30000×30000 像素），无法显示。
//   bad content             图片文件“<path>”不是有效的 PNG 图片。
bool ReadPictureFile(const QString& path, QImage* image, QString* error);

// The folder of the desktop pictures (program folder + "glyph/").
QString GlyphDir();
// Whether name can be stored as a desktop picture: a bare file name inside the
// picture folder (not empty, no path separator, not "." or "..").
bool IsGlyphFileName(const QString& name);

class TFrmWorkFlow : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate. Becomes FrmWorkFlow when no desktop is registered yet.
  explicit TFrmWorkFlow(QWidget* parent = nullptr);
  ~TFrmWorkFlow() override;

  // Shows the picture stored as InforCode 5111 (a file of the picture folder);
  // without that row, or when it cannot be read (told by ShowDatabaseReadError), the
  // default picture stays.
  void FormCreate();

  // Shows the picture file stretched over the desktop. On failure shows the
  // error message, keeps the current picture and gives false.
  bool LoadPicture(const QString& path);

  QPixmap Picture() const;
  QPixmap TitlePicture() const;
  QPixmap LeftPicture() const;
  // The pictures the form is built with.
  static QPixmap DefaultPicture();

  Ui::TFrmWorkFlow* ui;

 public slots:
  // The desktop lives as long as the program: Escape or a close request leaves it open.
  void reject() override {}
};

// The one desktop of the running program; null until it is created.
extern TFrmWorkFlow* FrmWorkFlow;
