/*
 * Keeps the turnover-box table of box numbers and weights through the shared settings-table form.
 * The constructor adds the number edit, the weight edit and a checked, disabled 启用 box, then takes
 * the key edit as suiEdit3. A clicked row goes through LoadRow, which also fills suiEdit3. Save
 * inserts while suiEdit3 is empty and updates otherwise, so both clear methods empty it to return
 * the form to insert mode.
 */
#include "packing/unitboxreturn.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include "packing/PackingNumbers.h"
#include "packing/PackingSwitch.h"
#include "platform/db/Quote.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

Tfmunitboxreturn::Tfmunitboxreturn(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmunitboxreturn"), QStringLiteral("加载周转箱文件"),
                        QStringLiteral("t_boxreturn_t"), QStringLiteral("周转箱编号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("周转箱编号："), 15);
  WNNumberEdit1 = AddNumberEdit(QStringLiteral("WNNumberEdit1"), QStringLiteral("Label2"), QStringLiteral("周转箱重量："));
  CheckBox1 = new QCheckBox(QStringLiteral("启用"), Panel());
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Checked and locked, so the user never toggles it here; OnShow hands it to ShowSwitch with
  // switch 5004.
  CheckBox1->setChecked(true);
  CheckBox1->setEnabled(false);
  AddField(QString(), QString(), CheckBox1);
  suiEdit3 = KeyEdit();
  ToolButton3->show();

  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] {
    WNNumberEdit1->setFocus();
    // Focus moves first; the trimmed number replaces the typed one only when it is neither empty
    // nor "0", so " A12 " becomes "A12" while " 0 " stays as typed.
    const QString trimmed = suiEdit1->text().trimmed();
    if (!trimmed.isEmpty() && trimmed != QLatin1String("0")) suiEdit1->setText(trimmed);
  });
  FormCreate();
}

void Tfmunitboxreturn::OnShow() {
  ShowSwitch(QStringLiteral("5004"), CheckBox1);
  suiEdit1->setFocus();
}

void Tfmunitboxreturn::LoadRow(const QString& key) {
  if (!OpenRow(QStringLiteral("select * from t_boxreturn_t  where  周转箱编号=") + QuotedStr(key))) return;
  suiEdit1->setText(RowText(QStringLiteral("周转箱编号")));
  WNNumberEdit1->setText(RowText(QStringLiteral("重量")));
  // Filling the key edit puts Save into update mode for this box.
  suiEdit3->setText(RowText(QStringLiteral("周转箱编号")));
}

void Tfmunitboxreturn::ClearForAdd() {
  suiEdit1->clear();
  WNNumberEdit1->clear();
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool Tfmunitboxreturn::Save() {
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("周转箱编号不能为空，请输入!"), suiEdit1);
    return false;
  }
  // An empty weight is refused here; text that is not a number is refused by RefusedNotANumber
  // just after.
  const PackingNumber weight = ReadPackingNumber(WNNumberEdit1->text());
  if (weight.state == PackingNumber::kEmpty) {
    Warn(QStringLiteral("重量不能为空，请输入!"), WNNumberEdit1);
    return false;
  }
  if (RefusedNotANumber(WNNumberEdit1)) return false;
  if (suiEdit3->text().isEmpty()) {
    // Duplicates are checked only on insert, against the keys of the shown list, using the
    // untrimmed number, which is also what gets stored.
    if (KeyExists(List()->List(), suiEdit1->text())) {
      Warn(QStringLiteral("周转箱编号不能重复录入，请查对!"), suiEdit1);
      return false;
    }
    RunInsert(QStringLiteral("insert into t_boxreturn_t(周转箱编号,重量) values(") + QuotedStr(suiEdit1->text()) +
              QLatin1Char(',') + weight.text + QLatin1Char(')'));
  } else {
    // Only the weight changes: a number typed over the loaded one is ignored.
    RunUpdate(QStringLiteral("update t_boxreturn_t set 重量 =") + weight.text +
              QStringLiteral(" where 周转箱编号=") + QuotedKey());
  }
  return true;
}

QString Tfmunitboxreturn::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmunitboxreturn::DeleteSql() const {
  return QStringLiteral("delete from t_boxreturn_t where 周转箱编号=") + QuotedKey();
}

void Tfmunitboxreturn::ClearAfterDelete() {
  suiEdit1->clear();
  WNNumberEdit1->clear();
  suiEdit3->clear();
}

void Tfmunitboxreturn::Import() { ShowModalForm(QStringLiteral("TFmunitboxreturnfile"), this); }
