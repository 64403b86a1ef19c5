#include "shell/UnitRptLog.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include "platform/db/QueryModel.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "shell/UnitWorkFlow.h"
#include "shell/mdPublic.h"
#include "ui_UnitRptLog.h"

namespace {

struct GridColumn {
  const char16_t* caption;
  int width;  // the least width; 0: the grid's default
};
constexpr GridColumn kColumns[] = {{u"操作员", 100}, {u"登录时间", 150}, {u"说明", 0}, {u"磅单号", 0}};

}  // namespace

TrptLog::TrptLog(QWidget* parent) : QDialog(parent), ui(new Ui::TrptLog) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(703, 439);

  // Until the first search the grid shows its captions over no rows.
  emptyGrid_ = new QStandardItemModel(0, 4, this);
  QStringList captions;
  for (const GridColumn& c : kColumns) captions << QString::fromUtf16(c.caption);
  emptyGrid_->setHorizontalHeaderLabels(captions);
  ui->DBGrid1->setModel(emptyGrid_);
  ApplyColumns();

  connect(ui->btnSearch, &QPushButton::clicked, this, &TrptLog::btnSearchClick);
  connect(ui->Button3, &QPushButton::clicked, this, &TrptLog::Button3Click);
  FormCreate();
}

TrptLog::~TrptLog() { delete ui; }

void TrptLog::FormCreate() {
  if (FrmWorkFlow) {
    ui->TitleImg->setPixmap(FrmWorkFlow->TitlePicture());
    ui->LeftImg->setPixmap(FrmWorkFlow->LeftPicture());
  }
  ui->dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  ui->dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  const QDate today = Today();
  ui->dtpStart->setDate(QDate(today.year(), today.month(), 1));
  ui->dtpEnd->setDate(today);

  ui->cmbOperator->clear();
  ui->cmb1->clear();
  try {
    if (Query* q = mdPublic::SelectInfo(QStringLiteral("select * from Operator order by OpNo"))) {
      while (!q->Eof()) {
        ui->cmbOperator->addItem(q->FieldByName(QStringLiteral("OpName")).AsString());
        ui->cmb1->addItem(q->FieldByName(QStringLiteral("OpNo")).AsString());
        q->Next();
      }
    } else {
      // SelectInfo has logged why.
      mdPublic::ShowDatabaseReadError(QStringLiteral("TrptLog=>FormCreate"), nullptr,
                                      QStringLiteral("操作员名单没有读出。"));
    }
  } catch (...) {
    // The lists stay as far as they were filled.
  }
  // Filling selects nothing: without a choice the search covers every operator.
  ui->cmbOperator->setCurrentIndex(-1);
  ui->cmb1->setCurrentIndex(-1);
}

QString TrptLog::SearchCondition(const QDate& start, const QDate& end,
                                 const std::optional<QString>& operatorNo) {
  // DealTime is text: a date alone sorts before every time of that date, so the
  // bound of the day after the end date takes in the whole end date.
  QString condition = QStringLiteral(" where DealTime >=") +
                      QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), start)) +
                      QStringLiteral(" And   DealTime <=") +
                      QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), end.addDays(1)));
  if (operatorNo) condition += QStringLiteral(" and OpNo = ") + QuotedStr(*operatorNo);
  return condition;
}

int TrptLog::ChosenOperator() const {
  const QString text = ui->cmbOperator->currentText();
  const int current = ui->cmbOperator->currentIndex();
  if (current >= 0 && ui->cmbOperator->itemText(current) == text) return current;
  return text.isEmpty() ? -1 : ui->cmbOperator->findText(text, Qt::MatchExactly);
}

void TrptLog::btnSearchClick() {
  std::optional<QString> operatorNo;  // none: every operator
  const int chosen = ChosenOperator();
  if (chosen >= 0 && chosen < ui->cmb1->count()) {
    ui->cmb1->setCurrentIndex(chosen);
    operatorNo = ui->cmb1->currentText();
  }
  const QString condition = SearchCondition(ui->dtpStart->date(), ui->dtpEnd->date(), operatorNo);
  try {
    DataSource* ds = mdPublic::SelectInfoDS(
        QStringLiteral(
            "select OpNo as 操作员,  DealTime as 登录时间 ,TypeNo as 说明,AccountNo as 磅单号   from  "
            "OperateLog   ") +
        condition + QStringLiteral(" order by DealTime") +
        mdPublic::TieBreakOrder(QStringLiteral("OperateLog"), QStringLiteral("DealTime"), QString(),
                                {QStringLiteral("OpNo"), QStringLiteral("TypeNo"), QStringLiteral("AccountNo")}));
    if (!ds) {
      // SelectInfoDS has logged why and left the shared dataset closed: the grid shows no rows.
      mdPublic::ShowDatabaseReadError(QStringLiteral("TrptLog=>btnSearchClick"), nullptr,
                                      QStringLiteral("操作日志没有读出。"));
      return;
    }
    if (!ds->DataSet()) return;
    QueryModel* model = ds->DataSet()->Model();
    if (ui->DBGrid1->model() != model) {
      ui->DBGrid1->setModel(model);
      // The shared dataset may be reopened elsewhere; keep the columns bound.
      connect(model, &QAbstractItemModel::modelReset, this, &TrptLog::ApplyColumns, Qt::UniqueConnection);
    }
    ApplyColumns();
  } catch (...) {
    // Binding the grid failed; it shows what the dataset holds.
  }
}

void TrptLog::Button3Click() { hide(); }

void TrptLog::ApplyColumns() {
  QAbstractItemModel* model = ui->DBGrid1->model();
  if (!model) return;
  for (int section = 0; section < model->columnCount(); ++section) {
    const QString caption = model->headerData(section, Qt::Horizontal).toString();
    int width = -1;
    for (const GridColumn& c : kColumns)
      if (caption == QString::fromUtf16(c.caption)) width = c.width;
    ui->DBGrid1->setColumnHidden(section, width < 0);
    // The designed width at least, wider when the heading or a cell needs it.
    if (width >= 0) FitColumn(ui->DBGrid1, section, width);
  }
}
