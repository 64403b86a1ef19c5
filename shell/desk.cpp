#include "shell/desk.h"

#include <QDir>

#include "platform/db/DbError.h"
#include "platform/db/Quote.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/UnitWorkFlow.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "ui_desk.h"

Tfmdesk::Tfmdesk(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmdesk) {
  ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // The text page is kept for layouts that had it but is never offered.
  const int textPage = ui->PageControl->indexOf(ui->TextPage);
  ui->PageControl->setTabEnabled(textPage, false);
  ui->PageControl->setTabVisible(textPage, false);
  ui->PageControl->setCurrentWidget(ui->PicturePage);
  ui->Edit2->setVisible(false);

  connect(ui->suiListBox1, &QListWidget::currentRowChanged, this, &Tfmdesk::suiListBox1Click);
  connect(ui->Button1, &QPushButton::clicked, this, &Tfmdesk::suitempButton1Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfmdesk::BitBtn1Click);
  FormCreate();
}

Tfmdesk::~Tfmdesk() { delete ui; }

void Tfmdesk::FormCreate() {
  ui->suiListBox1->clear();
  const QDir glyph(GlyphDir());
  if (!glyph.exists()) return;
  ui->suiListBox1->addItems(
      glyph.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted));
}

void Tfmdesk::suiListBox1Click() {
  const QListWidgetItem* item = ui->suiListBox1->currentItem();
  if (!item) return;
  const QString name = item->text();
  const QString path = GlyphDir() + name;
  QImage image;
  QString error;
  if (!ReadPictureFile(path, &image, &error)) {
    // Taking the name anyway would let 確 定 store an entry the desktop cannot show.
    ShowErrorMessage(error);
    return;
  }
  ui->Edit2->setText(name);
  ui->Image2->setPixmap(QPixmap::fromImage(image));
  ui->Edit1->setText(path);
}

void Tfmdesk::suitempButton1Click() {
  const QString path = ui->Edit1->text();
  bool shown = false;
  if (FrmWorkFlow) {
    shown = FrmWorkFlow->LoadPicture(path);
  } else {
    // No desktop to show it on: still store only a picture that can be read.
    QImage image;
    QString error;
    shown = ReadPictureFile(path, &image, &error);
    if (!shown) ShowErrorMessage(error);
  }
  if (!shown) return;

  // Only a name taken from the list is stored; a typed path is shown for this run.
  const QString name = ui->Edit2->text();
  if (name.isEmpty()) return;
  if (!IsGlyphFileName(name)) {
    MessageBox(QStringLiteral("只能保存图片文件夹 glyph 中的文件名：") + name, QStringLiteral("警告"),
               MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  if (!DM) return;
  try {
    // A row gone (deleted meanwhile) keeps nothing: the picture shows for this run only.
    if (mdPublic::ExecQueryRowsOn(DM->adqedit, QStringLiteral("update inforCode set infor=") + QuotedStr(name) +
                                                   QStringLiteral(" where code='5111'")) == 0)
      mdPublic::ShowRowGone(DeskPictureNotSavedText());
  } catch (const std::exception& e) {
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void Tfmdesk::BitBtn1Click() { close(); }
