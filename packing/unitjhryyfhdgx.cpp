/*
 * Records which picker worked on which delivery order, one row per pair, keyed by an identity 序号.
 * The constructor fills the picker list from the employee names before FormCreate. LoadRow and
 * DeleteSql pass the key through BareKey, so a key that is not a whole number loads nothing and
 * builds no delete statement. Save inserts while the key edit is empty and otherwise rewrites both
 * the order number and the picker.
 */
#include "packing/unitjhryyfhdgx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "shell/FormRegistry.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

namespace {
QString BareKey(const QString& key) {
  qint64 n = 0;
  // The trimmed key is parsed as a 64-bit integer and written back through SqlInt, so " 42 "
  // becomes the bare number 42 and "4a" becomes an empty string.
  return TryStrToInt64(key.trimmed(), n) ? SqlInt(n) : QString();
}
}  // namespace

Tfmunitjhryyfhdgx::Tfmunitjhryyfhdgx(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmunitjhryyfhdgx"), QStringLiteral("捡货人员与发货单的关系设置"),
                        QStringLiteral("t_jhry_chd_t"), QStringLiteral("序号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("发货单号："), 10);
  ComboBox1 = new QComboBox(Panel());
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  // Editable with NoInsert: a typed name can be saved but is never added to the drop-down list.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  AddField(QStringLiteral("Label2"), QStringLiteral("捡货人员："), ComboBox1);
  suiEdit3 = KeyEdit();
  ToolButton3->show();
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { ComboBox1->setFocus(); });
  FillPickers();
  FormCreate();
}

void Tfmunitjhryyfhdgx::FillPickers() {
  // Clearing first keeps a refill from listing every name twice.
  ComboBox1->clear();
  // The list is a convenience: when it cannot be read a picker can still be typed.
  try {
    Query* q = SelectInfo(QStringLiteral("select 姓名 from t_yzxm_t order by 员工编号"));
    // A null query leaves the list empty; names can still be typed.
    if (!q) return;
    for (q->First(); !q->Eof(); q->Next()) ComboBox1->addItem(q->Fields(0).AsString());
  } catch (const std::exception&) {
    // Nothing is lost: the list keeps the pickers read so far and any other can be typed.
  }
}

void Tfmunitjhryyfhdgx::LoadRow(const QString& key) {
  const QString bare = BareKey(key);
  if (bare.isEmpty()) return;
  if (!OpenRow(QStringLiteral("select * from t_jhry_chd_t  where  序号=") + bare)) return;
  suiEdit1->setText(RowText(QStringLiteral("发货单号")));
  // setEditText shows the stored name even when it is not in the list.
  ComboBox1->setEditText(RowText(QStringLiteral("捡货人员")));
  suiEdit3->setText(RowText(QStringLiteral("序号")));
}

void Tfmunitjhryyfhdgx::ClearForAdd() {
  suiEdit1->clear();
  ComboBox1->setEditText(QString());
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool Tfmunitjhryyfhdgx::Save() {
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("发货单号不能为空，请输入!"), suiEdit1);
    return false;
  }
  if (ComboBox1->currentText().trimmed().isEmpty()) {
    Warn(QStringLiteral("捡货人员不能为空，请输入!"), ComboBox1);
    return false;
  }
  if (suiEdit3->text().isEmpty()) {
    RunInsert(QStringLiteral("insert into t_jhry_chd_t(发货单号,捡货人员) values(") + QuotedStr(suiEdit1->text()) +
              QLatin1Char(',') + QuotedStr(ComboBox1->currentText()) + QLatin1Char(')'));
  } else {
    // An update may change the order number as well as the picker.
    RunUpdate(QStringLiteral("update t_jhry_chd_t set  发货单号=") + QuotedStr(suiEdit1->text()) +
              QStringLiteral(",捡货人员=") + QuotedStr(ComboBox1->currentText()) + QStringLiteral(" where 序号=") +
              BareKey(suiEdit3->text()));
  }
  return true;
}

QString Tfmunitjhryyfhdgx::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmunitjhryyfhdgx::DeleteSql() const {
  const QString key = BareKey(suiEdit3->text());
  return key.isEmpty() ? QString() : QStringLiteral("delete from t_jhry_chd_t where 序号=") + key;
}

void Tfmunitjhryyfhdgx::ClearAfterDelete() {
  suiEdit1->clear();
  ComboBox1->setEditText(QString());
  suiEdit3->clear();
}

void Tfmunitjhryyfhdgx::Import() { ShowModalForm(QStringLiteral("TFmunitinputfile_jhry_fhd"), this); }
