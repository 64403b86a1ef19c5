/*
 * Both reason forms come from one class, ReasonForm, which takes the table and the reason column
 * as parameters and splices them into every statement it builds. Tfmhgyy and Tfmbhgyy differ only
 * in those strings and in the fail form's visible 导出 button. Each row is keyed by 编码, and suiEdit3
 * holds the loaded code. While it is empty Save inserts; once it is filled Save updates the reason
 * of that row.
 */
#include "packing/hgyy.h"

#include <QLineEdit>
#include <QToolButton>

#include "packing/bhgyy.h"
#include "platform/db/Quote.h"
#include "shell/DictionaryList.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

ReasonForm::ReasonForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& table,
                       const QString& reasonColumn, const QString& reasonLabel)
    : SettingsTableForm(parent, objectName, caption, table, QStringLiteral("编码"), QStringLiteral("suiEdit3")),
      table_(table),
      reasonColumn_(reasonColumn) {
  suiEdit1 = AddEdit(QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("编码："), 10);
  suiEdit2 = AddEdit(QStringLiteral("suiEdit2"), QStringLiteral("Label2"), reasonLabel, 10);
  suiEdit3 = KeyEdit();
  // Enter moves to the reason and stays there; it never saves.
  connect(suiEdit1, &QLineEdit::returnPressed, suiEdit2, [this] { suiEdit2->setFocus(); });
  FormCreate();
}

void ReasonForm::OnShow() { suiEdit1->setFocus(); }

void ReasonForm::LoadRow(const QString& key) {
  // table_ is spliced into the query unquoted; only the key is quoted.
  if (!OpenRow(QStringLiteral("select * from ") + table_ + QStringLiteral("  where  编码=") + QuotedStr(key))) return;
  suiEdit1->setText(RowText(QStringLiteral("编码")));
  suiEdit2->setText(RowText(reasonColumn_));
  suiEdit3->setText(RowText(QStringLiteral("编码")));
}

void ReasonForm::ClearForAdd() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
  suiEdit1->setFocus();
}

bool ReasonForm::Save() {
  const QString code = suiEdit1->text();
  // The test trims, so a code made of blanks alone is refused.
  if (code.trimmed().isEmpty()) {
    Warn(QStringLiteral("编码不能为空，请输入!"), suiEdit1);
    return false;
  }
  if (suiEdit3->text().isEmpty()) {
    // The code goes in as typed, blanks and all; the duplicate test looks for it so.
    if (KeyExists(List()->List(), code)) {
      Warn(QStringLiteral("编码不能重复录入，请查对!"), suiEdit1);
      return false;
    }
    // The reason is quoted but not checked, so an empty reason is stored as an empty string.
    RunInsert(QStringLiteral("insert into ") + table_ + QStringLiteral("(编码,") + reasonColumn_ +
              QStringLiteral(") values(") + QuotedStr(code) + QLatin1Char(',') + QuotedStr(suiEdit2->text()) +
              QLatin1Char(')'));
    return true;
  }
  // The loaded row's reason; a changed code does not rename the row.
  RunUpdate(QStringLiteral("update ") + table_ + QStringLiteral(" set ") + reasonColumn_ + QStringLiteral(" =") +
            QuotedStr(suiEdit2->text()) + QStringLiteral(" where 编码=") + QuotedKey());
  return true;
}

QString ReasonForm::DeleteQuestion() const {
  return QStringLiteral("您确定要删除“") + suiEdit1->text() + QStringLiteral("”记录吗？");
}

QString ReasonForm::DeleteSql() const {
  // Like the update, the delete uses the loaded key, so editing suiEdit1 first still removes the
  // loaded row.
  return QStringLiteral("delete from ") + table_ + QStringLiteral(" where 编码=") + QuotedKey();
}

// Focus stays where it is, unlike ClearForAdd.
void ReasonForm::ClearAfterDelete() {
  suiEdit1->clear();
  suiEdit2->clear();
  suiEdit3->clear();
}

Tfmhgyy::Tfmhgyy(QWidget* parent)
    : ReasonForm(parent, QStringLiteral("fmhgyy"), QStringLiteral("合格原因设置"), QStringLiteral("t_hgyy_t"),
                 QStringLiteral("合格原因"), QStringLiteral("合格原因：")) {}

Tfmbhgyy::Tfmbhgyy(QWidget* parent)
    : ReasonForm(parent, QStringLiteral("fmbhgyy"), QStringLiteral("不合格原因设置"), QStringLiteral("t_bhgyy_t"),
                 QStringLiteral("不合格原因"), QStringLiteral("不合格原因：")) {
  // Shown and captioned 导出; it opens nothing.
  ToolButton3->setText(QStringLiteral("导出"));
  ToolButton3->show();
}
