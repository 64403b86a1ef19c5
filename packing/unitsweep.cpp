/*
 * Holds two scanning forms on the shared settings-table base. The turnover-box scan binds a
 * turnover box number to a standard box label: Enter on the label checks the company prefix, runs
 * the label through BoxLabelRule, replaces it with the label's number and then calls
 * ToolButton8Click and ToolButton4Click. Its Save inserts a binding or re-binds an open (标志='0')
 * one, recording the operator and date. The re-check scan records box label, product code and a
 * fixed quantity of 1. Both open with an empty list, give the 刷新 button their own Refresh and key
 * rows by the identity 序号.
 */
#include "packing/unitsweep.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "packing/BoxLabel.h"
#include "packing/DigitsOnly.h"
#include "packing/ShipmentRules.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

namespace {
// The scan date as four-digit year, month and day joined by dashes; no time of day is kept.
QString TodayText() { return Today().toString(QStringLiteral("yyyy-MM-dd")); }

// A key that is an identity: the parsed number, or nothing.
QString BareKey(const QString& key) {
  qint64 n = 0;
  return TryStrToInt64(key.trimmed(), n) ? SqlInt(n) : QString();
}

// 刷新 is the form's own: the tool button runs it instead of the shared listing.
template <typename Form>
void TakeRefresh(Form* form, QToolButton* button) {
  // Every connection from the button to this form is cut before the new one is made, so the shared
  // listing no longer runs from it; the button's connections to other receivers stay.
  QObject::disconnect(button, nullptr, form, nullptr);
  QObject::connect(button, &QToolButton::clicked, form, [form] { form->Refresh(); });
}
}  // namespace

// --- scanning -------------------------------------------------------------------------------------

namespace {
// The list under its columns and without rows (" where 1=2"), in the order the lists share.
void ListNoRows(ListQuery* list) {
  // 1=2 is never true, so the query opens with its columns but no rows.
  list->where = QStringLiteral(" where 1=2");
  InheritListOrder(list);
  BuildCaptionSelectWhere(list, DM->qryOpenDs);
}
}  // namespace

Tfmunitsweep::Tfmunitsweep(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmunitsweep"), QStringLiteral("周转箱扫描"),
                        QStringLiteral("t_boxsweep_t"), QStringLiteral("序号"), QStringLiteral("suiEdit3")) {
  CountLabel = new QLabel(Panel());
  CountLabel->setObjectName(QStringLiteral("CountLabel"));
  // The count label is added first, above the two edits.
  AddField(QString(), QString(), CountLabel);
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("周转箱箱号："), 16);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("标准箱箱号："), 55);
  suiEdit3 = KeyEdit();
  TakeRefresh(this, ToolButton13);
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit2->setFocus(); });
  connect(suiEdit2, &QLineEdit::returnPressed, this, [this] { suiEdit2KeyEnter(); });
  // The count follows every change of the list's rows or current row.
  Query* list = DM->qryOpenDs;
  for (auto signal : {&Query::afterOpen, &Query::afterScroll, &Query::afterPost, &Query::afterDelete})
    connect(list, signal, this, [this] { ShowCount(); });
  FormCreate();
  // Runs after FormCreate, so the form opens with an empty list until 刷新 is pressed.
  ListNoRows(&List()->List());
}

// The shared list query outlives the form: its signals stop reaching the count here.
Tfmunitsweep::~Tfmunitsweep() { QObject::disconnect(DM->qryOpenDs, nullptr, this, nullptr); }

void Tfmunitsweep::ShowCount() {
  // The count is of the whole table, not of the listed rows; when the read fails or returns
  // nothing the label keeps its previous text.
  OpenQueryOn(DM->adqRead, QStringLiteral(" SELECT count(*) as 合计  FROM t_boxsweep_t  "));
  if (DM->adqRead->Active() && !DM->adqRead->IsEmpty())
    CountLabel->setText(QStringLiteral("合计:") + DM->adqRead->Fields(0).AsString() + QStringLiteral("  条"));
}

void Tfmunitsweep::Refresh() {
  ListQuery& list = List()->List();
  list.table = QStringLiteral("t_boxsweep_t");
  list.keyField = QStringLiteral("序号");
  // Unlike ListNoRows, this lists every row and passes DESC to SetListOrder instead of inheriting
  // the shared order.
  list.where = QStringLiteral(" where 1=1");
  SetListOrder(&list, QStringLiteral("  DESC"));
  BuildCaptionSelectWhere(&list, DM->qryOpenDs);
}

void Tfmunitsweep::OnShow() { suiEdit1->setFocus(); }

void Tfmunitsweep::suiEdit2KeyEnter() {
  // An empty label is ignored; a missing company prefix stops the scan before the label is parsed.
  if (suiEdit2->text().trimmed().isEmpty()) return;
  const QString prefix = CompanyPrefix();
  if (!IsCompanyPrefix(prefix)) {
    Warn(NoCompanyPrefixText(), suiEdit2);
    return;
  }
  const BoxLabel label = BoxLabelRule(suiEdit2->text(), prefix);
  if (!label.accepted) {
    Warn(QStringLiteral("标准箱箱号扫描输入错，请重新输入!"), suiEdit2);
    return;
  }
  // The accepted label's number replaces the scanned text before the two button handlers run.
  suiEdit2->setText(label.number);
  ToolButton8Click();
  ToolButton4Click();
}

void Tfmunitsweep::LoadRow(const QString& key) {
  const QString bare = BareKey(key);
  if (bare.isEmpty()) return;
  if (!OpenRow(QStringLiteral("select * from t_boxsweep_t  where  序号=") + bare)) return;
  suiEdit1->setText(RowText(QStringLiteral("周转箱箱号")));
  suiEdit2->setText(RowText(QStringLiteral("标准箱箱号")));
  suiEdit3->setText(RowText(QStringLiteral("序号")));
}

void Tfmunitsweep::ClearForAdd() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool Tfmunitsweep::Save() {
  const QString box = suiEdit1->text().trimmed();
  const QString standard = suiEdit2->text().trimmed();
  if (box.isEmpty()) {
    Warn(QStringLiteral("周转箱编号不能为空，请输入!"), suiEdit1);
    return false;
  }
  if (standard.isEmpty()) {
    Warn(QStringLiteral("标准箱箱号不能为空，请输入!"), suiEdit2);
    return false;
  }
  // Both update paths write this same set clause: standard box, current operator number and
  // today's date.
  const QString set = QStringLiteral("标准箱箱号=") + QuotedStr(standard) + QStringLiteral(",扫描人员=") +
                      QuotedStr(CurOp.CurOpNo) + QStringLiteral(",扫描时间=") + QuotedStr(TodayText());
  if (suiEdit3->text().isEmpty()) {
    // Before inserting, an open binding (标志='0') of the same turnover box is looked for; when the
    // read is inactive or finds none a new row is inserted, otherwise that binding is updated in
    // place.
    OpenQueryOn(DM->adqRead, QStringLiteral(" select  周转箱箱号 from  t_boxsweep_t where 标志='0' and  周转箱箱号=") +
                                 QuotedStr(box));
    if (!DM->adqRead->Active() || DM->adqRead->IsEmpty()) {
      RunInsert(QStringLiteral("insert into t_boxsweep_t(周转箱箱号,标准箱箱号,扫描人员,扫描时间) values(") +
                QuotedStr(box) + QLatin1Char(',') + QuotedStr(standard) + QLatin1Char(',') + QuotedStr(CurOp.CurOpNo) +
                QLatin1Char(',') + QuotedStr(TodayText()) + QLatin1Char(')'));
    } else {
      // A re-bind writes no operation-log row. A refusal is said with its cause; a binding
      // that is gone or no longer current meanwhile is not re-bound.
      const int rows = ExecSQLRowsTold(QStringLiteral("update t_boxsweep_t set ") + set +
                                           QStringLiteral(" where  标志='0' and  周转箱箱号 =") + QuotedStr(box),
                                       QStringLiteral("Tfmunitsweep=>Save"), SaveFailedText());
      // Zero rows means the open binding was closed or removed between the read and the update;
      // the user is warned and Save still returns true.
      if (rows == 0) MessageDlg(NoRowToUpdateText(), MsgDlgType::Warning, MsgButtons::Yes);
    }
  } else {
    // With a loaded key the row is updated by 序号, and its turnover box number may change too.
    RunUpdate(QStringLiteral("update t_boxsweep_t set 周转箱箱号 =") + QuotedStr(box) + QLatin1Char(',') + set +
              QStringLiteral(" where 序号=") + BareKey(suiEdit3->text()));
  }
  return true;
}

QString Tfmunitsweep::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmunitsweep::DeleteSql() const {
  // A key that is not a whole number gives an empty string, so no delete statement is built.
  const QString key = BareKey(suiEdit3->text());
  return key.isEmpty() ? QString() : QStringLiteral("delete from t_boxsweep_t where 序号=") + key;
}

void Tfmunitsweep::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
}

// --- re-check -------------------------------------------------------------------------------------

Tfmunitboxcheck::Tfmunitboxcheck(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmunitboxcheck"), QStringLiteral("复检扫描"),
                        QStringLiteral("t_boxcheck_t"), QStringLiteral("序号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("箱号："), 60);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("产品编码："), 55);
  suiEdit4 = AddEdit(QStringLiteral("suiEdit4"), QStringLiteral("Label4"), QStringLiteral("数量："), 0);
  // Each re-check scan counts one piece: the quantity starts at 1 and is locked.
  suiEdit4->setText(QStringLiteral("1"));
  suiEdit4->setEnabled(false);
  new DigitsOnlyFilter(suiEdit4);
  suiEdit3 = KeyEdit();
  TakeRefresh(this, ToolButton13);
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit1KeyEnter(); });
  connect(suiEdit2, &QLineEdit::returnPressed, this, [this] { suiEdit2KeyEnter(); });
  FormCreate();
  ListNoRows(&List()->List());
}

void Tfmunitboxcheck::Refresh() {
  ListQuery& list = List()->List();
  list.table = QStringLiteral("t_boxcheck_t");
  list.keyField = QStringLiteral("序号");
  list.where = QStringLiteral(" where 1=1");
  // Lists every row in the shared order, unlike the scan form's descending list.
  InheritListOrder(&list);
  BuildCaptionSelectWhere(&list, DM->qryOpenDs);
}

void Tfmunitboxcheck::OnShow() { suiEdit1->setFocus(); }

void Tfmunitboxcheck::suiEdit1KeyEnter() {
  // Only a long label is a printed box label; a shorter one is a box number as it stands.
  if (suiEdit1->text().size() > 25) {
    const QString prefix = CompanyPrefix();
    if (!IsCompanyPrefix(prefix)) {
      Warn(NoCompanyPrefixText(), suiEdit1);
      return;
    }
    const BoxLabel label = BoxLabelRule(suiEdit1->text(), prefix);
    if (!label.accepted) {
      Warn(QStringLiteral("箱号扫描输入错，请重新输入!"), suiEdit1);
      return;
    }
    // Only a label still over 25 characters after trimming is replaced: 26 characters ending in a
    // space trim to 25 and stay as typed.
    if (suiEdit1->text().trimmed().size() > 25) suiEdit1->setText(label.number);
  }
  suiEdit2->setFocus();
}

void Tfmunitboxcheck::suiEdit2KeyEnter() {
  // Enter on an empty product code does nothing; otherwise both button handlers run as in the scan
  // form.
  if (suiEdit2->text().trimmed().isEmpty()) return;
  ToolButton8Click();
  ToolButton4Click();
}

void Tfmunitboxcheck::LoadRow(const QString& key) {
  const QString bare = BareKey(key);
  if (bare.isEmpty()) return;
  // A key that is not a whole number loads nothing and leaves the edits as they were.
  if (!OpenRow(QStringLiteral("select * from t_boxcheck_t  where  序号=") + bare)) return;
  suiEdit1->setText(RowText(QStringLiteral("箱号")));
  suiEdit2->setText(RowText(QStringLiteral("产品编码")));
  suiEdit4->setText(RowText(QStringLiteral("数量")));
  suiEdit3->setText(RowText(QStringLiteral("序号")));
}

void Tfmunitboxcheck::ClearForAdd() {
  // 数量 keeps its text.
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool Tfmunitboxcheck::Save() {
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("编号不能为空，请输入!"), suiEdit1);
    return false;
  }
  if (suiEdit2->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("产品编码不能为空，请输入!"), suiEdit2);
    return false;
  }
  // The quantity goes in as a parsed whole number, never as the edit's text.
  int quantity = 0;
  // The quantity is parsed even though the edit is locked, because LoadRow fills it from the
  // stored row.
  if (!ReadShipmentQuantity(suiEdit4->text().trimmed(), &quantity)) {
    Warn(QStringLiteral("数量必须是大于零的整数!"), suiEdit4);
    return false;
  }
  if (suiEdit3->text().isEmpty()) {
    RunInsert(QStringLiteral("insert into t_boxcheck_t(箱号,产品编码,数量,扫描人员,时间) values(") +
              QuotedStr(suiEdit1->text()) + QLatin1Char(',') + QuotedStr(suiEdit2->text()) + QLatin1Char(',') +
              SqlInt(quantity) + QLatin1Char(',') + QuotedStr(CurOp.CurOpNo) + QLatin1Char(',') +
              QuotedStr(TodayText()) + QLatin1Char(')'));
  } else {
    // An update rewrites operator and date with the current ones, not those of the original scan.
    RunUpdate(QStringLiteral("update t_boxcheck_t set 箱号 =") + QuotedStr(suiEdit1->text()) +
              QStringLiteral(",产品编码=") + QuotedStr(suiEdit2->text()) + QStringLiteral(",数量=") + SqlInt(quantity) +
              QStringLiteral(",扫描人员=") + QuotedStr(CurOp.CurOpNo) + QStringLiteral(",时间=") +
              QuotedStr(TodayText()) + QStringLiteral(" where 序号=") + BareKey(suiEdit3->text()));
  }
  return true;
}

QString Tfmunitboxcheck::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmunitboxcheck::DeleteSql() const {
  const QString key = BareKey(suiEdit3->text());
  return key.isEmpty() ? QString() : QStringLiteral("delete from t_boxcheck_t where 序号=") + key;
}

void Tfmunitboxcheck::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
}
