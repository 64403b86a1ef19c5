/*
 * Edits, saves and runs combined-query criteria held as rows of a four-column grid (relation,
 * field caption, operator, value). FormCreate loads the DICT_CZJL field list and seeds three rows
 * for today's completed records. 开始查询 reads a caption map from dict_sz and saves the rows to
 * t_zhcx_t unless 调入条件 just loaded them. It then builds the select through BuildCombinedQuery,
 * opens it with a tie-break order on DM->qryOpenDs, and only after that publishes it in
 * RecordQueries() and accepts. A date picker laid over the value cell fills time and date rows.
 */
#include "records/zhcx.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/shell/Clock.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "records/QueryMemory.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_zhcx.h"

using namespace mdPublic;

namespace {
enum Column { kRelation = 0, kCaption = 1, kOperator = 2, kValue = 3 };

// An editable combo box with the column's pick list: the list only offers values.
class PickListDelegate : public QStyledItemDelegate {
 public:
  // picks is called each time an editor opens, so lists that change later (the field captions, the
  // current row's value picks) are read fresh rather than fixed at construction.
  PickListDelegate(std::function<QStringList()> picks, QObject* parent)
      : QStyledItemDelegate(parent), picks_(std::move(picks)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(picks_());
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setEditText(index.data(Qt::EditRole).toString());
  }
  // The currentText of an editable combo is whatever was typed or picked, so a value outside the
  // list is stored as typed.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }

 private:
  std::function<QStringList()> picks_;
};
}  // namespace

Tfmzhcx::Tfmzhcx(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmzhcx) {
  ui->setupUi(this);
  EnterAsTabFilter::Install(this);
  QTableWidget* grid = ui->DBGrid1;
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each column gets its own list: relation offers 并且/或者, caption the loaded field captions,
  // operator CombinedOperators(), and value valuePicks_, which DBGrid1ColEnter sets per row.
  grid->setItemDelegateForColumn(kRelation, new PickListDelegate(
                                                [] { return QStringList{QStringLiteral("并且"), QStringLiteral("或者")}; }, this));
  grid->setItemDelegateForColumn(kCaption, new PickListDelegate([this] { return fieldPicks_; }, this));
  grid->setItemDelegateForColumn(kOperator, new PickListDelegate([] { return CombinedOperators(); }, this));
  grid->setItemDelegateForColumn(kValue, new PickListDelegate([this] { return valuePicks_; }, this));
  // The picker lies over the value cell, so it lives on the grid's viewport.
  ui->DateTimePicker1->setParent(grid->viewport());
  ui->DateTimePicker1->hide();
  // A click on a calendar day counts as the picker closing up and writes the date into the value
  // cell.
  connect(ui->DateTimePicker1->calendarWidget(), &QCalendarWidget::clicked, this, [this] { DateTimePicker1CloseUp(); });
  connect(grid, &QTableWidget::currentCellChanged, this, [this] { DBGrid1ColEnter(); });
  connect(ui->ToolButton13, &QToolButton::clicked, this, &Tfmzhcx::ToolButton13Click);
  connect(ui->ToolButton14, &QToolButton::clicked, this, &Tfmzhcx::ToolButton14Click);
  connect(ui->ToolButton15, &QToolButton::clicked, this, &Tfmzhcx::ToolButton15Click);
  connect(ui->ToolButton16, &QToolButton::clicked, this, &Tfmzhcx::ToolButton16Click);
  connect(ui->ToolButton17, &QToolButton::clicked, this, &Tfmzhcx::ToolButton17Click);
  connect(ui->ToolButton4, &QToolButton::clicked, this, &Tfmzhcx::ToolButton4Click);
  connect(ui->ToolButton6, &QToolButton::clicked, this, &Tfmzhcx::ToolButton6Click);
  connect(ui->ToolButton8, &QToolButton::clicked, this, &Tfmzhcx::ToolButton8Click);
  connect(ui->ToolButton7, &QToolButton::clicked, this, &Tfmzhcx::ToolButton7Click);
  connect(ui->ToolButton5, &QToolButton::clicked, this, &Tfmzhcx::ToolButton5Click);
  connect(ui->ToolButton1, &QToolButton::clicked, this, &Tfmzhcx::ToolButton1Click);
  FormCreate();
}

Tfmzhcx::~Tfmzhcx() { delete ui; }

void Tfmzhcx::FormCreate() {
  criteriaLoaded_ = QStringLiteral("0");
  ui->DateTimePicker1->setDate(Today());
  list_.keyField = QStringLiteral("流水号");
  SetListOrder(&list_, QStringLiteral("  "));
  list_.table = QStringLiteral("DICT_CZJL");
  // A failed read is reported and construction continues; the caption pick list then holds
  // whatever LoadVisibleFields had filled before it threw.
  try {
    LoadVisibleFields(list_.table, &list_);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmzhcx=>FormCreate"), &e);
  }
  fieldPicks_ = list_.captions;
  ui->DBGrid1->setRowCount(0);  // the grid starts without the saved rows
  const QString day = Today().toString(QStringLiteral("yyyy-MM-dd"));
  // For a day D these rows read D 00:00:00 to D 23:59:59, so both ends of the day are included.
  AppendRow({QStringLiteral("并且"), QStringLiteral("称重时间1"), QStringLiteral(">="), day + QStringLiteral(" 00:00:00")});
  AppendRow({QStringLiteral("并且"), QStringLiteral("称重时间1"), QStringLiteral("<="), day + QStringLiteral(" 23:59:59")});
  AppendRow({QStringLiteral("并且"), QStringLiteral("是否完成"), QStringLiteral("="), QStringLiteral("是")});
  ui->DBGrid1->setCurrentCell(0, kRelation);
}

void Tfmzhcx::SetCell(int row, int column, const QString& text) {
  QTableWidgetItem* item = ui->DBGrid1->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    ui->DBGrid1->setItem(row, column, item);
  }
  item->setText(text);
}

QString Tfmzhcx::Cell(int row, int column) const {
  const QTableWidgetItem* item = ui->DBGrid1->item(row, column);
  return item ? item->text() : QString();
}

void Tfmzhcx::AppendRow(const CombinedCriterion& c) {
  const int row = ui->DBGrid1->rowCount();
  ui->DBGrid1->insertRow(row);
  SetCell(row, kRelation, c.relation);
  SetCell(row, kCaption, c.caption);
  SetCell(row, kOperator, c.op);
  SetCell(row, kValue, c.value);
}

QVector<CombinedCriterion> Tfmzhcx::Rows() const {
  // A cell still being edited counts with what it holds.
  auto* grid = const_cast<QTableWidget*>(ui->DBGrid1);
  // commitData first pushes an open editor's text into its cell; without it, 开始查询 pressed while a
  // cell is still being typed would save and query the old text.
  if (QWidget* editor = grid->indexWidget(grid->currentIndex()))
    QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
  QVector<CombinedCriterion> rows;
  for (int r = 0; r < ui->DBGrid1->rowCount(); ++r)
    rows.append({Cell(r, kRelation), Cell(r, kCaption), Cell(r, kOperator), Cell(r, kValue)});
  return rows;
}

void Tfmzhcx::ToolButton14Click() {
  // currentColumn is -1 when no cell is current, so qMax keeps the column at 0; the same guard
  // serves the other three moves.
  if (ui->DBGrid1->rowCount() > 0) ui->DBGrid1->setCurrentCell(0, qMax(0, ui->DBGrid1->currentColumn()));
}
void Tfmzhcx::ToolButton15Click() {
  const int r = ui->DBGrid1->currentRow();
  if (r > 0) ui->DBGrid1->setCurrentCell(r - 1, qMax(0, ui->DBGrid1->currentColumn()));
}
void Tfmzhcx::ToolButton16Click() {
  const int r = ui->DBGrid1->currentRow();
  // With no current row r is -1, so 后项 moves to row 0 whenever the grid has any row.
  if (r + 1 < ui->DBGrid1->rowCount()) ui->DBGrid1->setCurrentCell(r + 1, qMax(0, ui->DBGrid1->currentColumn()));
}
void Tfmzhcx::ToolButton17Click() {
  const int n = ui->DBGrid1->rowCount();
  if (n > 0) ui->DBGrid1->setCurrentCell(n - 1, qMax(0, ui->DBGrid1->currentColumn()));
}

void Tfmzhcx::ToolButton4Click() {
  // The new row takes the first field caption, or an empty caption when none were loaded, with the
  // 包含 operator and an empty value.
  AppendRow({QStringLiteral("并且"), list_.captions.value(0), QStringLiteral("包含"), QString()});
  ui->DBGrid1->setCurrentCell(ui->DBGrid1->rowCount() - 1, kRelation);
}

void Tfmzhcx::ToolButton6Click() {
  const int r = ui->DBGrid1->currentRow();
  if (r >= 0) ui->DBGrid1->removeRow(r);
}

void Tfmzhcx::LoadSavedCriteria() {
  Query* q = DM->adqRead;
  try {
    // When the open fails the method returns before clearing, so the grid keeps its rows.
    if (!OpenQueryOn(q, QStringLiteral("select * from t_zhcx_t order by  序号"))) return;
    ui->DBGrid1->setRowCount(0);
    for (q->First(); !q->Eof(); q->Next())
      AppendRow({q->FieldByName(QStringLiteral("关系")).AsString(), q->FieldByName(QStringLiteral("检索项目")).AsString(),
                 q->FieldByName(QStringLiteral("条件")).AsString(), q->FieldByName(QStringLiteral("取值")).AsString()});
    if (ui->DBGrid1->rowCount() > 0) ui->DBGrid1->setCurrentCell(0, kRelation);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmzhcx=>刷新"), &e);
  }
}

void Tfmzhcx::ToolButton13Click() { LoadSavedCriteria(); }

void Tfmzhcx::ToolButton7Click() {
  // Set before the load, so the next 开始查询 runs these rows without saving them and then clears the
  // flag.
  criteriaLoaded_ = QStringLiteral("1");
  LoadSavedCriteria();
}

bool Tfmzhcx::ReadCaptionMap(CaptionMap* captions) {
  Query* q = DM->adqRead;
  try {
    OpenQueryOn(q, QStringLiteral("select jdywmc,jdzwmc,lb from dict_sz where bm=") + QuotedStr(list_.table) +
                       QStringLiteral(" order by xh"));
    // A query that did not open is caught by Active() and turns into false, so callers stop before
    // saving or running.
    if (!q->Active()) return false;
    for (q->First(); !q->Eof(); q->Next())
      captions->insert(q->FieldByName(QStringLiteral("jdzwmc")).AsString().trimmed(),
                       {q->FieldByName(QStringLiteral("jdywmc")).AsString().trimmed(),
                        q->FieldByName(QStringLiteral("lb")).AsString().trimmed()});
    return true;
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmzhcx=>dict_sz"), &e);
    return false;
  }
}

bool Tfmzhcx::SaveCriteria(const CaptionMap& captions) {
  Connection* c = DM->mainConnect;
  try {
    // The delete and every insert run in one transaction; Commit is reached only when all
    // statements succeeded, and an exception skips it into the catch.
    Transaction t(c);
    c->Execute(QStringLiteral("delete from t_zhcx_t "));
    for (const CombinedCriterion& row : Rows()) {
      // A caption missing from the map yields a default CaptionField, and its code and type are
      // saved from that default.
      const CaptionField field = captions.value(row.caption.trimmed());
      c->Execute(QStringLiteral("insert into t_zhcx_t (关系,检索项目,条件,取值,检索项目1,lb) values (") +
                 QStringList{QuotedStr(row.relation), QuotedStr(row.caption), QuotedStr(row.op), QuotedStr(row.value),
                             QuotedStr(field.code), QuotedStr(field.type)}
                     .join(QLatin1Char(',')) +
                 QStringLiteral(")"));
    }
    t.Commit();
    return true;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("Tfmzhcx=>保存条件"), QStringLiteral("t_zhcx_t"));
    ShowErrorMessage(ErrorBoxText(e));
    return false;
  }
}

void Tfmzhcx::ToolButton8Click() {
  CaptionMap captions;
  // Saved without their fields' columns, the criteria would lose what they search: the saved
  // ones stay as they are until the captions can be read.
  if (!ReadCaptionMap(&captions)) return;
  SaveCriteria(captions);
}

void Tfmzhcx::ToolButton5Click() {
  CaptionMap captions;
  if (!ReadCaptionMap(&captions)) return;
  // A flag of 1 means the rows were just loaded with 调入条件: this run skips saving once and resets
  // the flag; otherwise a failed save stops the run.
  if (criteriaLoaded_ == QLatin1String("1"))
    criteriaLoaded_ = QStringLiteral("0");
  else if (!SaveCriteria(captions))
    return;
  // Errors come back in result.error rather than as exceptions; a non-empty error is shown and
  // nothing is opened or published.
  const CombinedQueryResult result =
      ::BuildCombinedQuery(Rows(), captions, list_.codes, list_.captions, list_.table, list_.keyField, list_.orderDir);
  if (!result.error.isEmpty()) {
    MessageDlg(result.error, MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  try {
    // The tie-break order is appended only to the opened text; RecordQueries().sql below receives
    // result.sql without it.
    OpenQueryOn(DM->qryOpenDs,
                result.sql + TieBreakOrder(list_.table, list_.keyField, list_.orderDir, list_.codes));
  } catch (const std::exception& e) {
    // A refused statement leaves the dialog open and RecordQueries() unchanged, although the
    // criteria were already saved above.
    ShowErrorMessage(ErrorBoxText(e));
    return;
  }
  RecordQueries().sql = result.sql;
  RecordQueries().done = QStringLiteral("1");
  accept();
}

void Tfmzhcx::ToolButton1Click() { reject(); }

void Tfmzhcx::DBGrid1ColEnter() {
  QTableWidget* grid = ui->DBGrid1;
  const int row = grid->currentRow();
  const QString caption = row >= 0 ? Cell(row, kCaption).trimmed() : QString();
  // Any caption containing 完成, such as 是否完成, gets the 是/否 value list; other rows get none.
  valuePicks_ = caption.contains(QStringLiteral("完成")) ? QStringList{QStringLiteral("是"), QStringLiteral("否")}
                                                          : QStringList();
  const bool dated = caption.contains(QStringLiteral("时间")) || caption.contains(QStringLiteral("日期"));
  // The picker shows only on the value column of a row whose caption contains 时间 or 日期; any other
  // cell hides it.
  if (dated && grid->currentColumn() == kValue) {
    const QRect cell = grid->visualRect(grid->model()->index(row, kValue));
    ui->DateTimePicker1->setGeometry(cell.adjusted(1, 1, 0, 0));
    ui->DateTimePicker1->show();
  } else {
    ui->DateTimePicker1->hide();
  }
}

void Tfmzhcx::DateTimePicker1CloseUp() {
  const int row = ui->DBGrid1->currentRow();
  if (row < 0) return;
  const QString day = ui->DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  const QString op = Cell(row, kOperator).trimmed();
  // The operator decides the time part: with >= a picked day D becomes D 00:00:00, with <= D
  // 23:59:59, and any other operator gets the bare date.
  if (op == QLatin1String(">="))
    SetCell(row, kValue, day + QStringLiteral(" 00:00:00"));
  else if (op == QLatin1String("<="))
    SetCell(row, kValue, day + QStringLiteral(" 23:59:59"));
  else
    SetCell(row, kValue, day);
  ui->DateTimePicker1->hide();
}
