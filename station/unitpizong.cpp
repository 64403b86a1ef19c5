#include "station/unitpizong.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/NumberRules.h"
#include "shell/Rights.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/WeighingRecalc.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"
#include "ui_unitpizong.h"

using namespace mdPublic;

namespace {

const char16_t kTable[] = u"dict_pz";
const char16_t kKey[] = u"bh";

void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }
void Inform(const QString& text) { MessageDlg(text, MsgDlgType::Information, MsgButtons::Yes); }

// A right that cannot be read is not granted; the reason goes to the error log.
bool Granted(const QString& code) {
  try {
    return HasFunctionRight(code);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("Tfmunitpizong=>HasFunctionRight ") + code, QString());
    return false;
  }
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

Tfmunitpizong::Tfmunitpizong(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmunitpizong) {
  ui->setupUi(this);
  ADOQuery11 = new Query(DM->mainConnect, this);
  ADOQuery11->setObjectName(QStringLiteral("ADOQuery11"));
  ADOQuery12 = new Query(DM->mainConnect, this);
  ADOQuery12->setObjectName(QStringLiteral("ADOQuery12"));
  ui->suiDBGrid1->SetDataSet(ADOQuery11);
  ui->dtpDateFr->setDate(Today());

  // The entry fields and the find field keep Enter to themselves (see EntryKeyDown).
  for (QWidget* w : {static_cast<QWidget*>(ui->suiEdit1), static_cast<QWidget*>(ui->suiEdit2),
                     static_cast<QWidget*>(ui->suiEdit3), static_cast<QWidget*>(ui->suiEdit4),
                     static_cast<QWidget*>(ui->suiEdit5), static_cast<QWidget*>(ui->dtpDateFr)}) {
    w->setProperty(kNoEnterAsTab, true);
    w->installEventFilter(this);
  }
  EnterAsTabFilter::Install(this);

  connect(ui->suiDBGrid1, &QAbstractItemView::clicked, this, [this] { suiDBGrid1CellClick(); });
  connect(ui->ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
  connect(ui->suiButton1, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
  connect(ui->ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
  connect(ui->ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ui->ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  // 修改 has no action of its own: a change is written by 保存.
  connect(ui->ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
  connect(ui->suiButton8, &QToolButton::clicked, this, [this] { suiButton8Click(); });
  FormCreate();
}

Tfmunitpizong::~Tfmunitpizong() { delete ui; }

QString Tfmunitpizong::DeniedText() { return QStringLiteral("对不起，您没有此项操作的权限！"); }

QString Tfmunitpizong::DuplicateText(const QString& vehicle) {
  return QStringLiteral("對不起，您新增的車號:") + vehicle + QStringLiteral("資料庫中已經存在，請重新輸入車號！");
}

void Tfmunitpizong::FormCreate() {
  list_.keyField = QString::fromUtf16(kKey);
  list_.table = QString::fromUtf16(kTable);
  try {
    LoadVisibleFields(list_.table, &list_);
    OpenList();
    const struct {
      const char16_t* column;
      QLabel* label;
    } labels[] = {{u"bh", ui->Label1}, {u"pz", ui->Label2}, {u"jlsj", ui->Label3}};
    for (const auto& l : labels) {
      Query* q = DM->adqedit;
      if (!OpenQueryOn(q, QStringLiteral("select jdzwmc from dict_sz  where bm=") + QuotedStr(list_.table) +
                             QStringLiteral(" and jdywmc=") + QuotedStr(QString::fromUtf16(l.column))))
        continue;
      if (q->Active() && q->RecordCount() == 1)
        l.label->setText(q->FieldByName(QStringLiteral("jdzwmc")).AsString() + QLatin1Char(':'));
    }
  } catch (const std::exception& e) {
    // The list stays empty and the labels keep their designed texts.
    ShowDatabaseReadError(QStringLiteral("Tfmunitpizong=>FormCreate"), &e, QStringLiteral("皮重列表没有读出。"));
  }
}

void Tfmunitpizong::OpenList() {
  // The register keeps the order the lists share (the weighing screen leaves it descending).
  InheritListOrder(&list_);
  BuildCaptionSelect(&list_, ADOQuery11);
  listCodes_ = list_.codes;
}

int Tfmunitpizong::KeyField() const {
  for (int i = 0; i < listCodes_.size(); ++i)
    if (listCodes_[i].compare(QString::fromUtf16(kKey), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Tfmunitpizong::suiDBGrid1CellClick() {
  Query* list = ADOQuery11;
  const int key = KeyField();
  // The vehicle is read from the bh column, whatever its caption; a list that does not show
  // it gives nothing to pick.
  if (!list->Active() || list->IsEmpty() || key < 0 || key >= list->FieldCount()) return;
  const QString vehicle = list->Fields(key).AsString().trimmed();
  if (vehicle.isEmpty()) return;
  try {
    Query* q = ADOQuery12;
    if (!OpenQueryOn(q, QStringLiteral("select * from dict_pz  where  bh=") + QuotedStr(vehicle))) return;
    // A row deleted meanwhile (another station) leaves the entry fields as they were.
    if (!q->Active() || q->IsEmpty()) return;
    const QString stored = q->FieldByName(QStringLiteral("jlsj")).AsString();
    ui->suiEdit1->setText(q->FieldByName(QStringLiteral("bh")).AsString());
    ui->suiEdit2->setText(q->FieldByName(QStringLiteral("pz")).AsString());
    ui->suiEdit3->setText(q->FieldByName(QStringLiteral("bh")).AsString());
    ui->suiEdit4->setText(stored);
    QDate date;
    if (!TryStrToDate(stored.left(10), date)) date = Today();
    ui->dtpDateFr->setDate(date);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitpizong=>suiDBGrid1CellClick"), &e,
                          QStringLiteral("所选的皮重没有读出。"));
  }
}

void Tfmunitpizong::ToolButton13Click() { OpenList(); }

void Tfmunitpizong::ToolButton11Click() { ui->suiPanel7->setVisible(!ui->suiPanel7->isVisible()); }

void Tfmunitpizong::suiEdit5KeyUp() {
  Query* list = ADOQuery11;
  const int key = KeyField();
  if (!list->Active() || key < 0 || key >= list->FieldCount()) return;
  const QString text = ui->suiEdit5->text().trimmed();
  for (int row = 0; row < list->RecordCount(); ++row) {
    if (list->CellText(row, key).compare(text, Qt::CaseInsensitive) == 0) {
      list->SetRecNo(row + 1);
      return;
    }
  }
}

void Tfmunitpizong::ToolButton12Click() {
  list_.table = QString::fromUtf16(kTable);
  list_.keyField = QString::fromUtf16(kKey);
  Tfmbrush chooser(&list_, this);
  ShowModal(&chooser);
}

void Tfmunitpizong::ToolButton4Click() {
  for (QLineEdit* e : {ui->suiEdit1, ui->suiEdit2, ui->suiEdit3, ui->suiEdit4, ui->suiEdit5}) e->clear();
  ui->suiEdit1->setFocus();
}

void Tfmunitpizong::ToolButton8Click() {
  const QString vehicle = ui->suiEdit1->text().trimmed();
  if (vehicle.isEmpty()) {
    Warn(QStringLiteral("編號不能為空，請輸入!"));
    ui->suiEdit1->setFocus();
    return;
  }
  const QString picked = ui->suiEdit3->text();
  const bool isNew = picked.trimmed().isEmpty();
  // A new vehicle's tare needs the right to store tares, a change of a stored one the right to
  // replace them: the same rights as the weighing screen's 存皮.
  if (!Granted(isNew ? QStringLiteral("102") : QStringLiteral("103"))) {
    Warn(DeniedText());
    return;
  }
  if (isNew) {
    Query* q = SelectInfo(QStringLiteral("select * from dict_pz where  bh=") + QuotedStr(vehicle));
    if (!q) {
      ShowDatabaseReadError(QStringLiteral("Tfmunitpizong=>ToolButton8Click"), nullptr,
                            QStringLiteral("皮重没有保存。"));
      return;
    }
    if (!q->IsEmpty()) {
      Inform(DuplicateText(vehicle));
      ui->suiEdit1->setFocus();
      return;
    }
  }
  if (ui->suiEdit2->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("皮重不能為空，請輸入!"));
    ui->suiEdit2->setFocus();
    return;
  }
  // The register's tares are the weighing screen's: the same check (存皮's), so a text the
  // screen would refuse ("12,3", "-5", "1e3") is never stored here.
  const int decimals = StationSettings::ReadWeightDecimalPlaces();
  const QString tare = WeighingRecalc::StoredTareText(ui->suiEdit2->text(), decimals);
  if (tare.isEmpty()) {
    Warn(NumberRules::Message(NumberRules::Kind::Weight, QStringLiteral("皮重"), decimals) +
         QStringLiteral("，皮重没有保存！"));
    ui->suiEdit2->setFocus();
    ui->suiEdit2->selectAll();
    return;
  }
  const QString date = QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), ui->dtpDateFr->date()));
  // The vehicle and the tare are stored as checked (trimmed): a number with blanks around it
  // would pass the duplicate check and never be found by the weighing screen. A picked row
  // keeps its vehicle number whatever suiEdit1 now says.
  const QString sql =
      isNew ? QStringLiteral("insert into dict_pz(bh,pz,jlsj) values(") + QuotedStr(vehicle) + QLatin1Char(',') +
                  QuotedStr(tare) + QLatin1Char(',') + date + QLatin1Char(')')
            : QStringLiteral("update dict_pz set  pz=") + QuotedStr(tare) + QStringLiteral(",jlsj=") + date +
                  QStringLiteral(" where bh=") + QuotedStr(picked);
  // A refusal is told with its cause; the entries stay for another try.
  const int rows = ExecSQLRowsTold(sql, QStringLiteral("Tfmunitpizong=>ToolButton8Click"), QStringLiteral("保存失败！"));
  if (rows < 0) return;
  if (rows == 0) {
    // The picked row was deleted meanwhile (an insert stores its row or fails).
    ShowRowGone(QStringLiteral("保存失败！"));
    OpenList();
    return;
  }
  OpenList();
}

void Tfmunitpizong::ToolButton6Click() {
  const QString picked = ui->suiEdit3->text();
  if (picked.trimmed().isEmpty()) {
    Inform(QStringLiteral("對不起，請您先選中要刪除的記錄！"));
    return;
  }
  if (!Granted(QStringLiteral("103"))) {
    Warn(DeniedText());
    return;
  }
  // The question names the row that will go (the picked one), not what suiEdit1 says now.
  if (MessageDlg(QStringLiteral("您確定要刪除\"") + picked + QStringLiteral("\"記錄嗎？"), MsgDlgType::Confirmation,
                 MsgButtons::YesNo) != IDYES)
    return;
  if (!DeleteRowTold(QStringLiteral("delete from dict_pz  where  bh=") + QuotedStr(picked),
                     QStringLiteral("Tfmunitpizong=>ToolButton6Click"), QStringLiteral("删除失败！")))
    return;
  OpenList();
  for (QLineEdit* e : {ui->suiEdit1, ui->suiEdit2, ui->suiEdit3, ui->suiEdit4}) e->clear();
}

void Tfmunitpizong::suiButton8Click() { close(); }

bool Tfmunitpizong::FormCloseQuery() {
  // The register's list is its own: the weighing screen's list was never changed and needs
  // nothing handed back.
  return true;
}

void Tfmunitpizong::done(int result) {
  FormCloseQuery();
  QDialog::done(result);
}

void Tfmunitpizong::FormResize() {
  if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void Tfmunitpizong::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void Tfmunitpizong::EntryKeyDown(QWidget* field, int key) {
  if (!IsEnter(key)) return;
  if (field == ui->suiEdit1 || field == ui->suiEdit3 || field == ui->suiEdit5)
    ui->suiEdit2->setFocus();
  else if (field == ui->suiEdit2)
    ui->dtpDateFr->setFocus();
  else if (field == ui->dtpDateFr || field == ui->suiEdit4)
    ToolButton8Click();
}

bool Tfmunitpizong::eventFilter(QObject* watched, QEvent* event) {
  QWidget* field = qobject_cast<QWidget*>(watched);
  const bool ours = field && (field == ui->suiEdit1 || field == ui->suiEdit2 || field == ui->suiEdit3 ||
                              field == ui->suiEdit4 || field == ui->suiEdit5 || field == ui->dtpDateFr);
  if (ours) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsEnter(key)) {
          // Enter in the find field finds first, then moves on.
          if (field == ui->suiEdit5) suiEdit5KeyUp();
          EntryKeyDown(field, key);
          return true;
        }
        break;
      }
      case QEvent::KeyRelease:
        if (field == ui->suiEdit5) suiEdit5KeyUp();
        break;
      case QEvent::InputMethod:
        if (field == ui->suiEdit5) {
          // Text composed by an input method arrives without keys: find once it is in.
          ui->suiEdit5->event(event);
          suiEdit5KeyUp();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
