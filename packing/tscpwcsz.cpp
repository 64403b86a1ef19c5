/*
 * Edits the special-product tolerances. Rows are read through the view t_view_tscpwc_t, which also
 * supplies the product name, but inserts, updates and deletes go to t_dict_tscpwc_t. suiEdit3
 * holds the loaded number and decides between insert and update. The name edit is for display only
 * and is refilled from GetProductName whenever the number changes. Switch 5001 is read into
 * CheckBox1 on each show and written back only on a user's click, and Import opens the
 * special-product import form modally.
 */
#include "packing/tscpwcsz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "packing/PackingNumbers.h"
#include "packing/PackingSwitch.h"
#include "platform/db/Quote.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/FormRegistry.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

Tfmtscpwcsz::Tfmtscpwcsz(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmtscpwcsz"), QStringLiteral("特殊产品准许单位误差设置"),
                        QStringLiteral("t_view_tscpwc_t"), QStringLiteral("特殊产品编号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("特殊产品编号："), 10);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("特殊产品名称："), 80);
  // Disabled because the name is never saved; it only shows what GetProductName returns.
  suiEdit2->setEnabled(false);
  WNNumberEdit1 = AddNumberEdit(QStringLiteral("WNNumberEdit1"), QStringLiteral("Label3"), QStringLiteral("准许误差："));
  auto* group = new QGroupBox(QStringLiteral("误差类型"), Panel());
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* groupLayout = new QVBoxLayout(group);
  RadioButton1 = new QRadioButton(QStringLiteral("差异重量绝对值"), group);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("百分比"), group);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  groupLayout->addWidget(RadioButton1);
  groupLayout->addWidget(RadioButton2);
  // ClearForAdd does not reset the buttons, so a new row takes the type of the row loaded last, or
  // "W" if none was loaded.
  RadioButton1->setChecked(true);
  AddField(QString(), QString(), group);
  CheckBox1 = new QCheckBox(QStringLiteral("启用"), Panel());
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Checked until OnShow reads switch 5001 into it.
  CheckBox1->setChecked(true);
  AddField(QString(), QString(), CheckBox1);
  suiEdit3 = KeyEdit();

  // Every change of the number shows the product's name.
  connect(suiEdit1, &QLineEdit::textChanged, this, [this] { suiEdit2->setText(GetProductName(suiEdit1->text().trimmed())); });
  // Enter refreshes the name as well, in case the text did not change, and then moves on to the
  // tolerance.
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] {
    suiEdit2->setText(GetProductName(suiEdit1->text().trimmed()));
    WNNumberEdit1->setFocus();
  });
  // Only the user's click writes the switch (clicked, not toggled: showing sets it too).
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  FormCreate();
}

void Tfmtscpwcsz::OnShow() { ShowSwitch(QStringLiteral("5001"), CheckBox1); }

void Tfmtscpwcsz::CheckBox1Click() { WriteSwitch(QStringLiteral("5001"), CheckBox1); }

void Tfmtscpwcsz::LoadRow(const QString& key) {
  // The row is read through the view so that the product name comes with it.
  if (!OpenRow(QStringLiteral("select * from t_view_tscpwc_t  where  特殊产品编号=") + QuotedStr(key))) return;
  suiEdit1->setText(RowText(QStringLiteral("特殊产品编号")));
  suiEdit2->setText(RowText(QStringLiteral("特殊产品名称")));
  suiEdit3->setText(RowText(QStringLiteral("特殊产品编号")));
  WNNumberEdit1->setText(RowText(QStringLiteral("准许误差")));
  // Exactly "W" is a weight; anything else (a lower-case "w" too) a percentage.
  if (RowText(QStringLiteral("误差类型")) == QStringLiteral("W")) RadioButton1->setChecked(true);
  else RadioButton2->setChecked(true);
}

void Tfmtscpwcsz::ClearForAdd() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  WNNumberEdit1->clear();
  suiEdit1->setFocus();
}

bool Tfmtscpwcsz::Save() {
  // The type follows the buttons: 差异重量绝对值 gives "W", and anything else gives "P".
  const QString type = RadioButton1->isChecked() ? QStringLiteral("W") : QStringLiteral("P");
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("特殊产品编号不能为空，请输入!"), suiEdit1);
    return false;
  }
  const PackingNumber tolerance = ReadPackingNumber(WNNumberEdit1->text());
  // A tolerance that reads as the number 0 is refused here, before the empty test.
  if (tolerance.state == PackingNumber::kNumber && tolerance.value == 0) {
    Warn(QStringLiteral("准许误差不能为零，请输入!"), WNNumberEdit1);
    return false;
  }
  if (tolerance.state == PackingNumber::kEmpty) {
    Warn(QStringLiteral("准许误差不能为空，请输入!"), WNNumberEdit1);
    return false;
  }
  if (RefusedNotANumber(WNNumberEdit1)) return false;
  // No duplicate test: the table's key refuses a second row of a number.
  if (suiEdit3->text().isEmpty()) {
    // The number is inserted untrimmed, although the empty test trimmed it; the tolerance goes in
    // unquoted and the type quoted.
    RunInsert(QStringLiteral("insert into t_dict_tscpwc_t(特殊产品编号,准许误差,误差类型) values(") +
              QuotedStr(suiEdit1->text()) + QLatin1Char(',') + tolerance.text + QLatin1Char(',') +
              QuotedStr(type) + QLatin1Char(')'));
  } else {
    // Only the tolerance and the type change; suiEdit1 is not written, so the row keeps its loaded
    // number.
    RunUpdate(QStringLiteral("update t_dict_tscpwc_t set  准许误差=") + tolerance.text +
              QStringLiteral(", 误差类型=") + QuotedStr(type) + QStringLiteral(" where 特殊产品编号=") + QuotedKey());
  }
  return true;
}

QString Tfmtscpwcsz::NothingLoadedText() const { return QStringLiteral("对不起，请您先选中要删除的特殊产品名称！"); }

QString Tfmtscpwcsz::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”特殊产品名称吗？");
}

QString Tfmtscpwcsz::DeleteSql() const {
  // The delete goes to the table, not the view, by the loaded key.
  return QStringLiteral("delete from t_dict_tscpwc_t where 特殊产品编号=") + QuotedKey();
}

// The tolerance, the type and the focus are left as they are.
void Tfmtscpwcsz::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
}

void Tfmtscpwcsz::Import() { ShowModalForm(QStringLiteral("TFmunitinputfilecscp"), this); }
