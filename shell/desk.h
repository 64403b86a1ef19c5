#pragma once
// The desktop picture form: lists the picture folder, previews the clicked
// picture, shows it on the desktop and stores its file name as InforCode 5111.
#include <QDialog>
#include <QString>

// What was not done when the picture's name could not be stored.
inline QString DeskPictureNotSavedText() { return QStringLiteral("桌面图片没有保存"); }

namespace Ui {
class Tfmdesk;
}

class Tfmdesk : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tfmdesk(QWidget* parent = nullptr);
  ~Tfmdesk() override;

  // Lists every entry of the picture folder (files and subfolders) but "." and
  // "..", in the order the file system gives them; a missing folder lists nothing.
  void FormCreate();
  // Previews the selected entry and takes its name (Edit2) and full path (Edit1).
  // A picture that cannot be read is reported and changes neither edit.
  void suiListBox1Click();
  // Shows the picture of Edit1 on the desktop and, when it could be shown,
  // stores the name last taken from the list (Edit2) as the desktop picture. A row 5111 that
  // is gone is said (RowGoneText of DeskPictureNotSavedText()); a refusal with its message.
  void suitempButton1Click();
  void BitBtn1Click();

  Ui::Tfmdesk* ui;
};
