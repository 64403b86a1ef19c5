/*
 * Browses weighing records through RecordBrowser and, on a grid click, loads up to eight JPEG
 * pictures of the current row's ticket into image labels. The constructor hands the grid, buttons,
 * menu actions and count label to Setup, builds a print popup from N1, N2 and N5, and wires a
 * button that shows or hides both picture panels. ShowRecordPhotos reads the ticket from
 * DM->qryOpenDs and runs the same dict_czjl_tp select twice: first on adqbrush, where no row ends
 * the method, then on adqbrush1, whose row supplies the picture blobs.
 */
#include "records/unitfhdxxbf.h"

#include <QBuffer>
#include <QCursor>
#include <QImageReader>
#include <QMenu>
#include <QPixmap>
#include <exception>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_unitfhdxxbf.h"

using namespace mdPublic;

namespace {
// A JPEG picture of a picture row; a null picture when the blob is empty or no JPEG.
QPixmap DecodeJpeg(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QPixmap();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  // With content detection off, the reader decodes only as JPEG, so bytes in another image format
  // give a null image and an empty label.
  reader.setDecideFormatFromContent(false);
  const QImage image = reader.read();
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
}  // namespace

Tfmunitfhdxxbf::Tfmunitfhdxxbf(QWidget* parent) : RecordBrowser(parent), ui(new Ui::Tfmunitfhdxxbf) {
  ui->setupUi(this);
  setWindowState(windowState() | Qt::WindowMaximized);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(ui->N1);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ui->N2);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ui->N5);
  ui->ToolButton9->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->ToolButton9, &QToolButton::clicked, this, &Tfmunitfhdxxbf::ToolButton9Click);
  // A left click and a context-menu request both open the same popup at the cursor position.
  connect(ui->ToolButton9, &QWidget::customContextMenuRequested, this, &Tfmunitfhdxxbf::ToolButton9Click);
  connect(ui->suiButton3, &QPushButton::clicked, this, &Tfmunitfhdxxbf::suiButton3Click);
  connect(ui->suiButton8, &QPushButton::clicked, this, &QDialog::close);
  connect(ui->suiDBGrid1, &QAbstractItemView::clicked, this, [this] { ShowRecordPhotos(); });
  Controls c;
  c.grid = ui->suiDBGrid1;
  c.find = ui->suiButton1;
  c.refresh = ui->ToolButton13;
  c.chooser = ui->ToolButton12;
  c.sortHint = ui->ToolButton4;
  c.exportButton = ui->ToolButton3;
  c.deleteButton = ui->ToolButton6;
  c.modify = ui->ToolButton19;
  c.save = ui->ToolButton8;
  c.n1 = ui->N1;
  c.n2 = ui->N2;
  c.n5 = ui->N5;
  c.count = ui->lblCount;
  Setup(c);
}

Tfmunitfhdxxbf::~Tfmunitfhdxxbf() { delete ui; }

void Tfmunitfhdxxbf::ToolButton9Click() { PopupMenu1->popup(QCursor::pos()); }

void Tfmunitfhdxxbf::suiButton3Click() {
  const bool shown = !ui->suiPanel5->isHidden();
  ui->suiPanel5->setVisible(!shown);
  ui->suiPanel6->setVisible(!shown);
  // The width is fixed to 201 each time the panels are shown; hiding leaves it as it was.
  if (!shown) ui->suiPanel5->setFixedWidth(201);
}

void Tfmunitfhdxxbf::ShowRecordPhotos() {
  Query* grid = DM->qryOpenDs;
  try {
    // An inactive or empty grid has no current ticket, so the images keep their last pictures.
    if (!grid->Active() || grid->IsEmpty()) return;
    const QString ticket = grid->FieldByName(QStringLiteral("磅单号")).AsString().trimmed();
    if (ticket.isEmpty()) return;
    const QString sql = QStringLiteral("select * from dict_czjl_tp  where  bdh=") + QuotedStr(ticket);
    // adqbrush only has to find a row; the blobs are read from adqbrush1 with the same SQL.
    if (!OpenQueryOn(DM->adqbrush, sql) || DM->adqbrush->Eof()) return;
    Query* pictures = DM->adqbrush1;
    if (!OpenQueryOn(pictures, sql) || pictures->Eof()) return;
    QLabel* images[] = {ui->Image6, ui->Image7, ui->Image8, ui->Image9, ui->Image10, ui->Image11, ui->Image12, ui->Image13};
    // Columns tp1 to tp8 go in order to the eight labels, for example i = 0 reads tp1 into Image6
    // and i = 7 reads tp8 into Image13.
    for (int i = 0; i < 8; ++i) {
      const QPixmap picture = DecodeJpeg(pictures->FieldByName(QStringLiteral("tp%1").arg(i + 1)).AsBytes());
      if (picture.isNull())
        images[i]->clear();
      else
        images[i]->setPixmap(picture);
    }
  } catch (const std::exception& e) {
    // A picture row that cannot be read leaves the images as they were; the list goes on.
    WriteErrorLog(&e, QStringLiteral("Tfmunitfhdxxbf=>ShowRecordPhotos"), QString());
  }
}
