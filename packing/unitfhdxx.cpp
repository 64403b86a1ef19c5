/*
 * Edits shipment lines, each named by delivery-order number and product number, through the shared
 * settings-table form. LoadRow reads the product number from the current row of the shared list
 * query, loads the line, and keeps its stored product number in the hidden suiEdit8 besides the
 * key in suiEdit7. Save checks every field, validates quantity and weight, derives order and box
 * numbers, reads the box model's weight from t_standard_set_t and computes the unit weight before
 * inserting or updating. The update's where clause uses the key together with suiEdit8.
 */
#include "packing/unitfhdxx.h"

#include <QLineEdit>
#include <QToolButton>

#include "packing/DigitsOnly.h"
#include "packing/PackingNumbers.h"
#include "packing/ShipmentRules.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/WNNumberEdit.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

Tfmfhdxx::Tfmfhdxx(QWidget* parent)
    : SettingsTableForm(parent, QStringLiteral("fmfhdxx"), QStringLiteral("出货信息文件查询修改"),
                        QStringLiteral("t_pd_packing_check_t"), QStringLiteral("发货单号"), QStringLiteral("suiEdit7")) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("发货单号："), 16);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("产品编号："), 16);
  suiEdit3 = AddEdit(QStringLiteral("suiEdit3"), QStringLiteral("Label3"), QStringLiteral("产品数量："), 0);
  // Keystrokes into the quantity are filtered to digits; Save still parses the value itself.
  new DigitsOnlyFilter(suiEdit3);
  suiEdit4 = AddEdit(QStringLiteral("suiEdit4"), QStringLiteral("Label4"), QStringLiteral("库位："), 16);
  WNNumberEdit1 = AddNumberEdit(QStringLiteral("WNNumberEdit1"), QStringLiteral("Label5"), QStringLiteral("合计重量："));
  suiEdit5 = AddEdit(QStringLiteral("suiEdit5"), QStringLiteral("Label6"), QStringLiteral("箱子型号："), 16);
  suiEdit6 = AddEdit(QStringLiteral("suiEdit6"), QStringLiteral("Label7"), QStringLiteral("帐号："), 16);
  suiEdit7 = KeyEdit();
  // A hidden edit outside the field layout; it holds the loaded line's product number for the
  // update's where clause.
  suiEdit8 = new QLineEdit(this);
  suiEdit8->setObjectName(QStringLiteral("suiEdit8"));
  suiEdit8->hide();
  ToolButton3->show();

  connect(suiEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit2->setFocus(); });
  connect(suiEdit2, &QLineEdit::returnPressed, this, [this] { suiEdit3->setFocus(); });
  connect(suiEdit3, &QLineEdit::returnPressed, this, [this] { suiEdit4->setFocus(); });
  connect(suiEdit4, &QLineEdit::returnPressed, this, [this] { WNNumberEdit1->setFocus(); });
  connect(WNNumberEdit1, &QLineEdit::returnPressed, this, [this] { suiEdit5->setFocus(); });
  connect(suiEdit5, &QLineEdit::returnPressed, this, [this] { suiEdit6->setFocus(); });
  // Enter in 帐号 wraps back to 发货单号, so the chain is a cycle.
  connect(suiEdit6, &QLineEdit::returnPressed, this, [this] { suiEdit1->setFocus(); });
  FormCreate();
}

void Tfmfhdxx::OnShow() { suiEdit2->setFocus(); }

// Locking the number after a click keeps the line's delivery order fixed; ClearForAdd unlocks it.
void Tfmfhdxx::OnRowClick() { suiEdit1->setEnabled(false); }

void Tfmfhdxx::LoadRow(const QString& key) {
  const QString number = key.trimmed();
  // The key alone does not name a line: the product number comes from the list query's current
  // row, so this must run while the clicked row is current.
  const QString product = DM->qryOpenDs->FieldByName(QStringLiteral("产品编号")).AsString().trimmed();
  if (!OpenRow(QStringLiteral("select * from t_pd_packing_check_t  where  发货单号=") + QuotedStr(number) +
               QStringLiteral(" and 产品编号=") + QuotedStr(product)))
    return;
  suiEdit7->setText(RowText(QStringLiteral("发货单号")));
  suiEdit2->setText(RowText(QStringLiteral("产品编号")));
  // The user never edits suiEdit8, so a changed product number still finds the stored line.
  suiEdit8->setText(RowText(QStringLiteral("产品编号")));
  suiEdit3->setText(RowText(QStringLiteral("产品数量")));
  suiEdit4->setText(RowText(QStringLiteral("库位")));
  WNNumberEdit1->setText(RowText(QStringLiteral("合计重量")));
  suiEdit5->setText(RowText(QStringLiteral("箱子型号")));
  suiEdit1->setText(RowText(QStringLiteral("发货单号")));
  suiEdit6->setText(RowText(QStringLiteral("帐号")));
}

void Tfmfhdxx::ClearForAdd() {
  // The delivery-order number stays: the next line saved belongs to the same order.
  suiEdit7->clear();
  suiEdit8->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  suiEdit4->clear();
  WNNumberEdit1->clear();
  suiEdit5->clear();
  suiEdit6->clear();
  suiEdit1->setEnabled(true);
  suiEdit2->setFocus();
}

// Checks run in this order: required fields, quantity, weight, box-model lookup; each failure
// warns, focuses the field and returns false with nothing written.
bool Tfmfhdxx::Save() {
  const struct {
    QLineEdit* edit;
    const char16_t* text;
  } required[] = {{suiEdit1, u"发货单号不能为空，请输入!"}, {suiEdit2, u"产品编号不能为空，请输入!"},
                  {suiEdit3, u"产品数量不能为空，请输入!"}, {suiEdit4, u"库位不能为空，请输入!"},
                  {WNNumberEdit1, u"合计重量不能为空，请输入!"}, {suiEdit5, u"箱子型号不能为空，请输入!"},
                  {suiEdit6, u"帐号不能为空，请输入!"}};
  // The table is walked in order and only the first empty field is warned and focused; with 库位 and
  // 帐号 both empty, only 库位 is named.
  for (const auto& r : required) {
    if (r.edit->text().trimmed().isEmpty()) {
      Warn(QString::fromUtf16(r.text), r.edit);
      return false;
    }
  }
  // A pasted quantity passes the key filter: only a whole number above zero is one.
  int quantity = 0;
  // A quantity above zero also keeps the unit-weight division below from dividing by zero.
  if (!ReadShipmentQuantity(suiEdit3->text().trimmed(), &quantity)) {
    Warn(QuantityRefusedText(), suiEdit3);
    return false;
  }
  if (RefusedNotANumber(WNNumberEdit1)) return false;
  const double total = ReadPackingNumber(WNNumberEdit1->text()).value;
  QString orderNo, boxNo;
  // 订单号 and 箱号 are both derived from the typed 发货单号 rather than typed themselves.
  SplitTypedOrder(suiEdit1->text(), &orderNo, &boxNo);
  const QString model = suiEdit5->text().trimmed();
  // A failed open returns false with no further message here; a thrown read error is reported with
  // BoxModelNotReadText.
  try {
    // A box model that could not be looked up is no missing model: the read failure is said.
    if (!OpenQueryOn(DM->adqRead, QStringLiteral("select 重量 from t_standard_set_t  where 空箱型号=") + QuotedStr(model)))
      return false;
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmfhdxx=>ToolButton8Click"), &e, BoxModelNotReadText());
    return false;
  }
  // No row means the model is not in t_standard_set_t; the save stops before any write.
  if (DM->adqRead->IsEmpty()) {
    Warn(QStringLiteral("没有这种") + model + QStringLiteral("箱子型号,请查核!"), suiEdit5);
    return false;
  }
  // The first column of the first matching row, 重量, is stored as 整箱重量.
  const double boxWeight = DM->adqRead->Fields(0).AsFloat();
  // Example: total 12.5 and quantity 4 give 3.125; total 10 and quantity 3 give 3.3333..., which
  // the update writes as 3.333.
  const double unit = total / quantity;
  if (suiEdit7->text().isEmpty()) {
    RunInsert(QStringLiteral("insert into t_pd_packing_check_t(发货单号,产品编号,产品数量,库位,合计重量, 箱子型号,单件重量,"
                             "订单号,箱号,整箱重量,帐号) values(") +
              QuotedStr(suiEdit1->text()) + QLatin1Char(',') + QuotedStr(suiEdit2->text()) + QLatin1Char(',') +
              SqlInt(quantity) + QLatin1Char(',') + QuotedStr(suiEdit4->text()) + QLatin1Char(',') + SqlFloat(total) +
              QLatin1Char(',') + QuotedStr(suiEdit5->text()) + QLatin1Char(',') + SqlFloat(unit) + QLatin1Char(',') +
              QuotedStr(orderNo) + QLatin1Char(',') + QuotedStr(boxNo) + QLatin1Char(',') + SqlFloat(boxWeight) +
              QLatin1Char(',') + QuotedStr(suiEdit6->text()) + QLatin1Char(')'));
  } else {
    // The update writes the unit weight with three decimals.
    RunUpdate(QStringLiteral("update t_pd_packing_check_t set 产品编号=") + QuotedStr(suiEdit2->text()) +
              QStringLiteral(",产品数量=") + SqlInt(quantity) + QStringLiteral(",库位=") + QuotedStr(suiEdit4->text()) +
              QStringLiteral(",合计重量=") + SqlFloat(total) + QStringLiteral(", 箱子型号=") +
              QuotedStr(suiEdit5->text()) + QStringLiteral(",单件重量=") +
              FormatFloat(QStringLiteral("0.000"), unit) + QStringLiteral(", 订单号=") + QuotedStr(orderNo) +
              QStringLiteral(", 箱号=") + QuotedStr(boxNo) + QStringLiteral(", 整箱重量=") + SqlFloat(boxWeight) +
              QStringLiteral(", 帐号=") + QuotedStr(suiEdit6->text()) + QStringLiteral("  where 发货单号=") +
              QuotedKey() + QStringLiteral(" and 产品编号=") + QuotedStr(suiEdit8->text().trimmed()));
  }
  return true;
}

QString Tfmfhdxx::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit7->text() + QStringLiteral("”记录吗？");
}

QString Tfmfhdxx::DeleteSql() const {
  return QStringLiteral("delete from t_pd_packing_check_t where 发货单号=") + QuotedKey();
}

void Tfmfhdxx::ClearAfterDelete() {
  // 帐号 keeps its text; the number edit keeps its enabled state until 添加.
  suiEdit7->clear();
  suiEdit8->clear();
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  suiEdit4->clear();
  WNNumberEdit1->clear();
  suiEdit5->clear();
}

// Opens the shipment file import modally over this form.
void Tfmfhdxx::Import() { ShowModalForm(QStringLiteral("TFmoutfile"), this); }
