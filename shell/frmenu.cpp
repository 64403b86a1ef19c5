#include "shell/frmenu.h"

#include <QShowEvent>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "ui_frmenu.h"

using namespace mdPublic;

namespace {

constexpr TFRMENU::Coupling kCouplings[] = {
    {"pm", "Dict_HWName", "pm", u"货物名称设置"},     {"ghdw", "Dict_DWName", "ghdw", u"供货单位设置"},
    {"thdw", "Dict_THName", "thdw", u"收货单位设置"}, {"ph", "Dict_WHName", "yhdw", u"货运单位设置"},
    {"hw", "Dict_CWName", "hw", u"货位设置"},         {"ywlb", "DICT_YWLX", "ywlb", u"业务类别设置"},
    {"shy", "Dict_shry", "zxbz", u"收货员设置"},      {"jsy", "Dict_Car", "zxbz", u"驾驶员设置"},
    {"fhy", "Dict_FHRY", "fhr", u"发货员设置"},       {"gh", "Dict_DLSName", "dwmc", u"代理单位设置"},
};

const QString kWeighingRecord = QStringLiteral("DICT_CZJL");

// An error that ends a command is shown with its message in a plain box: the user learns
// what the database refused, and the form stays open to try again.
void ShowError(const std::exception& e) { ShowMessage(ErrorBoxText(e)); }

QString Trimmed(Query* q, const QString& field) { return q->FieldByName(field).AsString().trimmed(); }

}  // namespace

TFRMENU::TFRMENU(QWidget* parent) : QDialog(parent), ui(new Ui::TFRMENU) {
  ui->setupUi(this);
  ADOQuery1 = new Query(DM->mainConnect, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  ADOQuery5 = new Query(DM->mainConnect, this);
  ADOQuery5->setObjectName(QStringLiteral("ADOQuery5"));

  ui->suiDBGrid1->SetDataSet(ADOQuery1);
  ui->suiDBGrid1->SetColumns({{QStringLiteral("项目名称"), QString(), 120},
                              {QStringLiteral("现用名称"), QString(), 160},
                              {QStringLiteral("跳转名称"), QString(), 160}});
  ui->suiDBGrid1->SetTitleSort(false);  // the list shows the fields in list order
  ui->suiDBGrid2->SetDataSet(ADOQuery5);
  ui->suiDBGrid2->SetColumns(
      {{QStringLiteral("菜单名称"), QString(), 200}, {QStringLiteral("现用名称"), QString(), 200}});
  ui->suiDBGrid2->SetTitleSort(false);
  ui->cmb2->hide();  // the table names behind the captions of cmbbm
  // The menu page is shown, but nothing on it can be used.
  ui->suiTabSheet2->setEnabled(false);
  ui->suiPageControl1->setCurrentWidget(ui->suiTabSheet1);

  connect(ui->cmbbm, qOverload<int>(&QComboBox::activated), this, [this] { cmbbmChange(); });
  connect(ui->suiDBGrid1, &QAbstractItemView::clicked, this, [this] { suiDBGrid1CellClick(); });
  connect(ui->suiButton1, &QPushButton::clicked, this, &TFRMENU::suiButton1Click);
  connect(ui->suiDBGrid2, &QAbstractItemView::clicked, this, [this] { suiDBGrid2CellClick(); });
  connect(ui->suiButton2, &QPushButton::clicked, this, &TFRMENU::suiButton2Click);
}

TFRMENU::~TFRMENU() { delete ui; }

void TFRMENU::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

const TFRMENU::Coupling* TFRMENU::FindCoupling(const QString& field) {
  for (const Coupling& c : kCouplings)
    if (field == QLatin1String(c.field)) return &c;
  return nullptr;
}

void TFRMENU::OpenFieldList() {
  // xh holds whole numbers as text: ordered by its length first, a list keeps its numeric
  // order past the ninth field, as every list of the table shows it.
  OpenQueryOn(
      ADOQuery1,
      QStringLiteral(
          "select jdywmc as 项目名称,jdzwmc as 现用名称 ,  tzm as 跳转名称 from dict_sz where  bm = ") +
          QuotedStr(ui->cmb2->currentText()) + QStringLiteral("  order by length(xh),xh"));
}

void TFRMENU::OpenMenuList(const QString& sql) {
  // In the order of the table, which a rename does not change.
  OpenQueryOn(ADOQuery5, sql + QStringLiteral(" order by 序号"));
}

void TFRMENU::FormShow() {
  ui->cmbbm->clear();
  ui->cmb2->clear();
  bool read = false;
  try {
    if (Query* q = SelectInfo(QStringLiteral("select * from dict_sz where zwm<>''"))) {
      read = true;
      for (; !q->Eof(); q->Next()) {
        ui->cmbbm->addItem(q->FieldByName(QStringLiteral("zwm")).AsString());
        ui->cmb2->addItem(q->FieldByName(QStringLiteral("bm")).AsString());
      }
    }
  } catch (const std::exception&) {
    // The form goes on with the tables listed so far.
  }
  // The weighing record, whether or not a row names it.
  ui->cmb2->setCurrentIndex(-1);
  ui->cmb2->setEditText(kWeighingRecord);
  ui->cmbbm->setCurrentIndex(-1);
  ui->cmbbm->setEditText(QStringLiteral("称重数据表"));
  const QString label = QStringLiteral("TFRMENU=>FormShow");
  const QString consequence = QStringLiteral("字段名称没有读出，不能保存；请在数据库恢复后重新打开本窗口。");
  if (read) {
    try {
      OpenFieldList();
      OpenMenuList(QStringLiteral("select 菜单名称 ,现用名称 from t_meun_t where 操作员代码='0000'"));
    } catch (const std::exception& e) {
      read = false;
      ShowDatabaseReadError(label, &e, consequence);
    }
  } else {
    // SelectInfo has logged why; nothing more is read, each try would wait for the database.
    ShowDatabaseReadError(label, nullptr, consequence);
  }
  // Nothing is saved over captions that were never shown.
  ui->suiButton1->setEnabled(read);
}

void TFRMENU::cmbbmChange() {
  const int index = ui->cmbbm->currentIndex();
  // A typed text counts only when it is an item's.
  if (index < 0 || ui->cmbbm->itemText(index) != ui->cmbbm->currentText()) return;
  if (index >= ui->cmb2->count()) return;
  ui->cmb2->setCurrentIndex(index);
  try {
    OpenFieldList();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("TFRMENU=>cmbbmChange"), &e, QStringLiteral("字段名称没有读出。"));
  }
}

void TFRMENU::suiDBGrid1CellClick() {
  try {
    if (!ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
    ui->Edit3->setText(Trimmed(ADOQuery1, QStringLiteral("现用名称")));
    ui->edit4->setText(Trimmed(ADOQuery1, QStringLiteral("项目名称")));
    ui->Edit7->setText(Trimmed(ADOQuery1, QStringLiteral("跳转名称")));
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TFRMENU::suiButton1Click() {
  const QString caption = ui->Edit3->text();
  const QString field = ui->edit4->text();
  const QString table = ui->cmb2->currentText();
  // The caption is the column alias of every list statement of its table: one that cannot
  // stand there unquoted would make all those lists fail.
  if (!IsValidCaption(caption)) {
    MessageBox(QStringLiteral("字段名称只能由汉字、字母、数字和下划线组成，不能以数字开头，也不能是SQL保留字"
                              "（最长21个汉字或63个字母）！"),
               QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    ui->Edit3->setFocus();
    return;
  }
  // No field chosen yet: there is nothing to store the caption for.
  if (field.isEmpty()) return;
  // The field's caption and, on the weighing record, its dictionary's caption and menu entry
  // carry one name: all of it is stored, or nothing. A row that is gone (deleted meanwhile)
  // stores nothing either.
  const Coupling* coupling = table == kWeighingRecord ? FindCoupling(field) : nullptr;
  QStringList updates{QStringLiteral("update dict_sz set bz='√' ,jdzwmc=") + QuotedStr(caption) +
                      QStringLiteral(",tzm=") + QuotedStr(ui->Edit7->text()) + QStringLiteral(" where jdywmc=") +
                      QuotedStr(field) + QStringLiteral(" and  bm = ") + QuotedStr(table)};
  if (coupling) {
    updates << QStringLiteral("update dict_sz set bz='√' ,jdzwmc=") + QuotedStr(caption) +
                   QStringLiteral(" where jdywmc=") + QuotedStr(QLatin1String(coupling->column)) +
                   QStringLiteral(" and  bm = ") + QuotedStr(QLatin1String(coupling->dictionary));
    // No operator named: the entry takes the caption in the rows of every operator.
    updates << QStringLiteral("update t_meun_t set 现用名称=") + QuotedStr(caption + QStringLiteral("设置")) +
                   QStringLiteral(" where 菜单名称=") + QuotedStr(QString::fromUtf16(coupling->menu));
  }
  try {
    if (!UpdateAll(updates, CaptionNotSavedText())) return;
    OpenFieldList();
    if (table == kWeighingRecord) MenuChanged();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

bool TFRMENU::UpdateAll(const QStringList& updates, const QString& failed) {
  Transaction t(DM->mainConnect);
  for (const QString& sql : updates) {
    // A row gone stores nothing; a dataset error (told already) stores nothing either.
    const int rows = ExecQueryRowsOn(DM->adqedit, sql);
    if (rows <= 0) {
      t.Rollback();
      if (rows == 0) ShowRowGone(failed);
      return false;
    }
  }
  t.Commit();
  return true;
}

void TFRMENU::suiDBGrid2CellClick() {
  try {
    if (!ADOQuery5->Active() || ADOQuery5->IsEmpty()) return;
    ui->Edit6->setText(Trimmed(ADOQuery5, QStringLiteral("现用名称")));
    ui->Edit5->setText(Trimmed(ADOQuery5, QStringLiteral("菜单名称")));
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TFRMENU::suiButton2Click() {
  try {
    // Every operator's row of the entry takes the caption.
    if (!UpdateAll({QStringLiteral("update t_meun_t set 现用名称=") + QuotedStr(ui->Edit6->text()) +
                    QStringLiteral(" where 菜单名称=") + QuotedStr(ui->Edit5->text())},
                   MenuCaptionNotSavedText()))
      return;
    MenuChanged();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TFRMENU::MenuChanged() {
  OpenMenuList(QStringLiteral("select * from t_meun_t where  操作员代码='0000'"));
  // The main menu takes its captions from operator 0000's rows.
  emit menuCaptionsChanged();
}
