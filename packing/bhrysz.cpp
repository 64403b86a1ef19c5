/*
 * Edits which picker holds which storage location, and over which days, as rows of t_agein_emp_t
 * on a settings-table form. The list shows only the rows lying within the two chosen dates.
 * LoadRow fills the edits from the picked row's 序号. Save inserts when the key edit is empty and
 * updates that row otherwise. Typing a number fills the name through the employee lookup, and
 * Enter walks the focus from location to number to start date to end date. The dates must be set
 * before ListTable runs, because its filter reads them.
 */
#include "packing/bhrysz.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

namespace {
QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

Tfmbhrysz::Tfmbhrysz(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmbhrysz"), QStringLiteral("库位与拣货人员设置"),
                        QStringLiteral("t_agein_emp_t"), QStringLiteral("序号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("库号："), 8);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("拣货人编号："), 10);
  suiEdit4 = AddEdit(QStringLiteral("suiEdit4"), QStringLiteral("Label4"), QStringLiteral("拣货人姓名："), 20);
  auto dateEdit = [this](const QString& name, const QString& labelName, const QString& caption) {
    auto* d = new QDateEdit(Panel());
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    d->setCalendarPopup(true);
    // Without this filter, Enter in a date edit would never reach eventFilter and the focus would
    // stay where it is.
    d->installEventFilter(this);
    AddField(labelName, caption, d);
    return d;
  };
  DateTimePicker1 = dateEdit(QStringLiteral("DateTimePicker1"), QStringLiteral("Label5"), QStringLiteral("起始时间："));
  DateTimePicker2 = dateEdit(QStringLiteral("DateTimePicker2"), QStringLiteral("Label6"), QStringLiteral("截止时间："));
  suiEdit3 = KeyEdit();
  ToolButton3->setText(QStringLiteral("导出"));
  ToolButton3->show();

  // Every change of the number shows the employee's name (a single blank for none).
  connect(suiEdit2, &QLineEdit::textChanged, this, [this] { suiEdit4->setText(GetEmployeeName(suiEdit2->text().trimmed())); });
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit2->setFocus(); });
  connect(suiEdit2, &QLineEdit::returnPressed, this, [this] {
    suiEdit4->setText(GetEmployeeName(suiEdit2->text().trimmed()));
    DateTimePicker1->setFocus();
  });
  connect(suiEdit4, &QLineEdit::returnPressed, this, [this] { suiEdit2->setFocus(); });

  // Both dates start at today before the first ListTable, so the first list shows only assignments
  // that start and end today.
  DateTimePicker1->setDate(Today());
  DateTimePicker2->setDate(Today());
  FormCreate();
  ListTable();
}

bool Tfmbhrysz::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter moves the focus from the start date to the end date. It is consumed in both date
    // edits, so it goes no further. Other keys and other widgets fall through to the base filter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == DateTimePicker1) DateTimePicker2->setFocus();
      return watched == DateTimePicker1 || watched == DateTimePicker2;
    }
  }
  return SettingsTableForm::eventFilter(watched, event);
}

void Tfmbhrysz::OnShow() { suiEdit1->setFocus(); }

// Keeps only rows lying wholly inside the chosen days. An assignment from the first to the third
// day is listed for the period first to third, but not for first to second. A row whose start
// comes after its end is still listed when both dates fall inside.
QString Tfmbhrysz::PeriodFilter() const {
  return QStringLiteral("where 起始时间>=") + QuotedStr(DateText(DateTimePicker1->date())) +
         QStringLiteral(" and 结束时间<=") + QuotedStr(DateText(DateTimePicker2->date()));
}

void Tfmbhrysz::ListTable() {
  ListQuery& list = List()->List();
  list.table = QStringLiteral("t_agein_emp_t");
  list.keyField = QStringLiteral("序号");
  list.where = PeriodFilter();
  InheritListOrder(&list);
  BuildCaptionSelectWhere(&list, DM->qryOpenDs);
}

void Tfmbhrysz::LoadRow(const QString& key) {
  qint64 no = 0;
  // A key that is not an integer, or a row that cannot be opened, leaves every edit as it was.
  if (!TryStrToInt64(key.trimmed(), no)) return;
  if (!OpenRow(QStringLiteral("select * from t_agein_emp_t  where  序号=") + SqlInt(no))) return;
  suiEdit1->setText(RowText(QStringLiteral("库位")));
  suiEdit2->setText(RowText(QStringLiteral("摆货人编号")));
  suiEdit3->setText(RowText(QStringLiteral("序号")));
  // The stored name wins over the lookup the number just made.
  suiEdit4->setText(RowText(QStringLiteral("摆货人姓名")));
  // A stored text that is no date stops here with the conversion message.
  const QDate start = StrToDate(RowText(QStringLiteral("起始时间")));
  DateTimePicker1->setDate(start);
  DateTimePicker2->setDate(StrToDate(RowText(QStringLiteral("结束时间"))));
}

void Tfmbhrysz::ClearForAdd() {
  suiEdit1->clear();
  suiEdit2->clear();
  // An empty key edit is what makes the next Save insert a new row instead of updating one.
  suiEdit3->clear();
  suiEdit4->clear();
  DateTimePicker1->setDate(Today());
  DateTimePicker2->setDate(Today());
  suiEdit1->setFocus();
}

bool Tfmbhrysz::Save() {
  // The date order is checked before any empty field, and the focus goes back to the start date.
  if (DateTimePicker2->date() < DateTimePicker1->date()) {
    MessageBox(QStringLiteral("请注意起始时间不能大于截止时间！"), QString(), MsgButtons::Ok, MsgIcon::Error);
    DateTimePicker1->setFocus();
    return false;
  }
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("库位不能为空，请输入!"), suiEdit1);
    return false;
  }
  if (suiEdit2->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("拣货人编号不能为空，请输入!"), suiEdit2);
    return false;
  }
  if (suiEdit4->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("拣货人姓名不能为空，请输入!"), suiEdit4);
    return false;
  }
  // An unknown number shows its name as a single blank, and what is typed after it would
  // start with that blank.
  const QString name = QuotedStr(suiEdit4->text().trimmed());
  const QString start = QuotedStr(DateText(DateTimePicker1->date()));
  const QString end = QuotedStr(DateText(DateTimePicker2->date()));
  // Location and number are written as typed, untrimmed, while the name is written trimmed. The
  // key decides between inserting a new row and rewriting the row with that 序号.
  if (suiEdit3->text().isEmpty()) {
    RunInsert(QStringLiteral("insert into t_agein_emp_t(库位,摆货人编号,摆货人姓名,起始时间,结束时间) values(") +
              QuotedStr(suiEdit1->text()) + QLatin1Char(',') + QuotedStr(suiEdit2->text()) + QLatin1Char(',') +
              name + QLatin1Char(',') + start + QLatin1Char(',') + end + QLatin1Char(')'));
  } else {
    const QString key = NumberKey();
    RunUpdate(key.isEmpty() ? QString()
                            : QStringLiteral("update t_agein_emp_t set 摆货人编号 =") + QuotedStr(suiEdit2->text()) +
                                  QStringLiteral(",库位=") + QuotedStr(suiEdit1->text()) + QStringLiteral(",摆货人姓名=") +
                                  name + QStringLiteral(",起始时间=") + start +
                                  QStringLiteral(",结束时间=") + end + QStringLiteral(" where 序号=") + key);
  }
  return true;
}

QString Tfmbhrysz::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmbhrysz::DeleteSql() const {
  const QString key = NumberKey();
  return key.isEmpty() ? QString() : QStringLiteral("delete from t_agein_emp_t where 序号=") + key;
}

// Unlike ClearForAdd, the dates keep their values and no edit takes the focus.
void Tfmbhrysz::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();  // the name lookup of an empty number leaves its single blank
  suiEdit3->clear();
}

// Opens the file-import form modally, with this form as its parent.
void Tfmbhrysz::Import() { ShowModalForm(QStringLiteral("TFmunitinputfile"), this); }
