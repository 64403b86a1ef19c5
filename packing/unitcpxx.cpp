/*
 * Edits the product table (number, name, barcode, attribute) through the shared settings-table
 * form. A row click first disables the number edit in OnRowClick, then LoadRow fills every edit
 * and the key edit suiEdit3. Save inserts while suiEdit3 is empty and otherwise updates every
 * column but the number, which stays locked. ClearForAdd empties the key and unlocks the number,
 * returning Save to insert mode.
 */
#include "packing/unitcpxx.h"

#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "shell/FormRegistry.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

Tfmunitcpxx::Tfmunitcpxx(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmunitcpxx"), QStringLiteral("产品信息文件查询修改"),
                        QStringLiteral("t_base_pd_t"), QStringLiteral("产品编号"), QStringLiteral("suiEdit3")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("产品编号："), 16);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("产品名称："), 50);
  suiEdit4 = AddEdit(QStringLiteral("suiEdit4"), QStringLiteral("Label4"), QStringLiteral("条形码："), 0);
  suiEdit5 = AddEdit(QStringLiteral("suiEdit5"), QStringLiteral("Label5"), QStringLiteral("属性："), 16);
  suiEdit3 = KeyEdit();
  ToolButton3->show();

  // Enter walks number, name, barcode, attribute; Enter in the attribute moves focus nowhere.
  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit2->setFocus(); });
  connect(suiEdit2, &QLineEdit::returnPressed, this, [this] { suiEdit4->setFocus(); });
  connect(suiEdit4, &QLineEdit::returnPressed, this, [this] { suiEdit5->setFocus(); });
  FormCreate();
}

// Focus goes to the name rather than the number.
void Tfmunitcpxx::OnShow() { suiEdit2->setFocus(); }

void Tfmunitcpxx::OnRowClick() { suiEdit1->setEnabled(false); }

void Tfmunitcpxx::LoadRow(const QString& key) {
  if (!OpenRow(QStringLiteral("select * from t_base_pd_t  where  产品编号=") + QuotedStr(key))) return;
  // The key edit comes from the stored row, so a following Save updates rather than inserts.
  suiEdit3->setText(RowText(QStringLiteral("产品编号")));
  suiEdit2->setText(RowText(QStringLiteral("产品名称")));
  suiEdit4->setText(RowText(QStringLiteral("条形码")));
  suiEdit5->setText(RowText(QStringLiteral("属性")));
  suiEdit1->setText(RowText(QStringLiteral("产品编号")));
}

void Tfmunitcpxx::ClearForAdd() {
  // The number shown last stays, editable again.
  suiEdit3->clear();
  suiEdit2->clear();
  suiEdit4->clear();
  suiEdit5->clear();
  suiEdit1->setEnabled(true);
  suiEdit1->setFocus();
}

bool Tfmunitcpxx::Save() {
  if (suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("产品编号不能为空，请输入!"), suiEdit1);
    return false;
  }
  // Only number and name are required; an empty barcode or attribute is stored as an empty quoted
  // string.
  if (suiEdit2->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("产品名称不能为空，请输入!"), suiEdit2);
    return false;
  }
  // No duplicate test: the table's key refuses a second row of a number.
  if (suiEdit3->text().isEmpty()) {
    RunInsert(QStringLiteral("insert into t_base_pd_t(产品编号,产品名称,条形码,属性) values(") +
              QuotedStr(suiEdit1->text()) + QLatin1Char(',') + QuotedStr(suiEdit2->text()) + QLatin1Char(',') +
              QuotedStr(suiEdit4->text()) + QLatin1Char(',') + QuotedStr(suiEdit5->text()) + QLatin1Char(')'));
  } else {
    // The number is not in the set list, so a stored product keeps its number.
    RunUpdate(QStringLiteral("update t_base_pd_t set 产品名称=") + QuotedStr(suiEdit2->text()) +
              QStringLiteral(",条形码=") + QuotedStr(suiEdit4->text()) + QStringLiteral(", 属性=") +
              QuotedStr(suiEdit5->text()) + QStringLiteral("  where 产品编号=") + QuotedKey());
  }
  return true;
}

QString Tfmunitcpxx::DeleteQuestion() const {
  // The question names the loaded key, not the number edit's text.
  return QStringLiteral("您确定要删除“") + suiEdit3->text() + QStringLiteral("”记录吗？");
}

QString Tfmunitcpxx::DeleteSql() const { return QStringLiteral("delete from t_base_pd_t where 产品编号=") + QuotedKey(); }

void Tfmunitcpxx::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit4->clear();
  suiEdit5->clear();
  // Clearing the key edit returns Save to insert mode; the number edit keeps whatever enabled
  // state it had.
  suiEdit3->clear();
}

void Tfmunitcpxx::Import() { ShowModalForm(QStringLiteral("TFmoutfile_product"), this); }
