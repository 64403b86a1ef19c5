/*
 * Edits the box-model rows of t_standard_set_t through the settings-table base. The constructor
 * builds the three edits and a disabled check box, and hands the key column 空箱型号 and the key edit
 * suiEdit3 to the base. LoadRow fills the edits from one row, Save checks the input and then
 * inserts or updates, and the delete hooks supply the question, the statement and the clearing.
 * Whether a save inserts or updates rests only on suiEdit3. It is empty after ClearForAdd or
 * ClearAfterDelete and holds the loaded model after LoadRow, and an update never changes the model
 * itself.
 */
#include "packing/bzszlsz.h"

#include <QCheckBox>
#include <QLineEdit>

#include "packing/PackingNumbers.h"
#include "packing/PackingSwitch.h"
#include "platform/db/Quote.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/DictionaryList.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

Tfmbzszlsz::Tfmbzszlsz(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmbzszlsz"), QStringLiteral("出货标准箱重量设置"),
                        QStringLiteral("t_standard_set_t"), QStringLiteral("空箱型号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("空箱型号："), 10);
  WNNumberEdit1 = AddNumberEdit(QStringLiteral("WNNumberEdit1"), QStringLiteral("Label2"), QStringLiteral("重量："));
  WNNumberEdit2 = AddNumberEdit(QStringLiteral("WNNumberEdit2"), QStringLiteral("Label3"), QStringLiteral("整箱重量增加："));
  CheckBox1 = new QCheckBox(QStringLiteral("启用"), Panel());
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Checked until OnShow reads switch 5002 into it; being disabled, the box gives the user no way
  // to change the switch.
  CheckBox1->setChecked(true);
  CheckBox1->setEnabled(false);
  AddField(QString(), QString(), CheckBox1);
  suiEdit3 = KeyEdit();

  // Enter walks the three edits in a ring (model, weight, increment, then back to model) and never
  // saves.
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { WNNumberEdit1->setFocus(); });
  connect(WNNumberEdit1, &QLineEdit::returnPressed, this, [this] { WNNumberEdit2->setFocus(); });
  connect(WNNumberEdit2, &QLineEdit::returnPressed, this, [this] { suiEdit1->setFocus(); });
  FormCreate();
}

void Tfmbzszlsz::OnShow() {
  ShowSwitch(QStringLiteral("5002"), CheckBox1);
  suiEdit1->setFocus();
}

void Tfmbzszlsz::LoadRow(const QString& key) {
  if (!OpenRow(QStringLiteral("select * from t_standard_set_t  where  空箱型号=") + QuotedStr(key))) return;
  suiEdit1->setText(RowText(QStringLiteral("空箱型号")));
  WNNumberEdit1->setText(RowText(QStringLiteral("重量")));
  suiEdit3->setText(RowText(QStringLiteral("空箱型号")));
  const QString increment = RowText(QStringLiteral("整箱重量增加"));
  // A missing increment shows as "0", so Save's empty check does not refuse a row that was loaded
  // without one.
  WNNumberEdit2->setText(increment.isEmpty() ? QStringLiteral("0") : increment);
}

void Tfmbzszlsz::ClearForAdd() {
  // The increment keeps the text of the row loaded last.
  suiEdit1->clear();
  WNNumberEdit1->clear();
  // Emptying the key edit is what turns the next Save into an insert.
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool Tfmbzszlsz::Save() {
  const QString model = suiEdit1->text();
  // Only this emptiness test and the insert use the trimmed model; the duplicate test below is
  // given the model exactly as typed.
  if (model.trimmed().isEmpty()) {
    Warn(QStringLiteral("空箱型号不能为空，请输入!"), suiEdit1);
    return false;
  }
  const bool isNew = suiEdit3->text().isEmpty();
  if (isNew) {
    // Duplicates are looked for only on a new row, and KeyExists is handed the list currently
    // shown.
    if (KeyExists(List()->List(), model)) {
      Warn(QStringLiteral("空箱型号不能重复录入，请查对!"), suiEdit1);
      return false;
    }
  }
  // Both numbers are tested for emptiness before RefusedNotANumber, so an empty field gets its own
  // message first.
  const PackingNumber weight = ReadPackingNumber(WNNumberEdit1->text());
  if (weight.state == PackingNumber::kEmpty) {
    Warn(QStringLiteral("重量不能为空，请输入!"), WNNumberEdit1);
    return false;
  }
  const PackingNumber increment = ReadPackingNumber(WNNumberEdit2->text());
  if (increment.state == PackingNumber::kEmpty) {
    Warn(QStringLiteral("整箱重量增加不能为空，请输入!"), WNNumberEdit2);
    return false;
  }
  if (RefusedNotANumber(WNNumberEdit1) || RefusedNotANumber(WNNumberEdit2)) return false;
  if (isNew) {
    // The two numbers go into the statement as the text ReadPackingNumber returned, unquoted; only
    // the model is quoted.
    RunInsert(QStringLiteral("insert into t_standard_set_t(空箱型号,重量,整箱重量增加) values(") +
              QuotedStr(model.trimmed()) + QLatin1Char(',') + weight.text + QLatin1Char(',') +
              increment.text + QLatin1Char(')'));
  } else {
    // The update rewrites only the two weights of the row named by the loaded key, so an edited
    // suiEdit1 renames nothing.
    RunUpdate(QStringLiteral("update t_standard_set_t set 重量 =") + weight.text +
              QStringLiteral(",整箱重量增加=") + increment.text + QStringLiteral(" where 空箱型号=") +
              QuotedKey());
  }
  return true;
}

QString Tfmbzszlsz::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString Tfmbzszlsz::DeleteSql() const {
  return QStringLiteral("delete from t_standard_set_t where 空箱型号=") + QuotedKey();
}

// Unlike ClearForAdd, this leaves focus where it is, and the increment keeps its text.
void Tfmbzszlsz::ClearAfterDelete() {
  suiEdit1->clear();
  WNNumberEdit1->clear();
  suiEdit3->clear();
}
