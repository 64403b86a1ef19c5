#include "station/page_setup.h"

#include <optional>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/LayoutStore.h"
#include "ui_page_setup.h"

using namespace LayoutCaption;

namespace {

const QString kRecordTable = QStringLiteral("DICT_CZJL");

// The caption of a column of the weighing record; nullopt without a row (or when the read
// failed, which was shown).
std::optional<QString> RecordCaption(const QString& column, bool exactlyOne) {
  Query* q = DM->adqRead;
  try {
    if (!mdPublic::OpenQueryOn(q, QStringLiteral("select jdzwmc from dict_sz  where bm=") + QuotedStr(kRecordTable) +
                                     QStringLiteral(" and jdywmc=") + QuotedStr(column)) ||
        !q->Active())
      return std::nullopt;
    if (exactlyOne ? q->RecordCount() != 1 : q->IsEmpty()) return std::nullopt;
    return q->FieldByName(QStringLiteral("jdzwmc")).AsString();
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(QStringLiteral("Tfmpage_setup.FormCreate"), &e, QString());
    return std::nullopt;
  }
}

}  // namespace

Tfmpage_setup::Tfmpage_setup(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmpage_setup) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("fmpage_setup"));
  rows_ = {
      {ui->chk_mz, ui->chk_mzzd, "lb_maozhong", "db_maozhong", "lbdw_maozhong"},
      {ui->chk_pz, ui->chk_pzzd, "lb_pizhong", "db_pizhong", "bt_pizhong"},
      {ui->chk_jz, ui->chk_jzzd, "lb_jinzhong", "db_jinzhong", "lbdw_jinzhong"},
      {ui->chk_sz, ui->chk_szzd, "lb_jgzl", "db_jgzl", "lbdw_jgzl"},
      {ui->chk_je, ui->chk_jezd, "lb_jine", "db_jine", ""},
      {ui->chk_xh, ui->chk_xhzd, "lb_xh", "Edit42", ""},
      {ui->chk_ch, ui->chk_chzd, "lb_biahao", "db_biahao", ""},
      {ui->chk_wz, ui->chk_wzzd, "lb_pinming", "db_pinming", "bt_pinming"},
      {ui->chk_kh, ui->chk_khzd, "lb_thdw", "db_thdw", "bt_thdw"},
      {ui->chk_kz, ui->chk_kzzd, "lb_lingkou", "db_lingkou", "lbdw_lingkou"},
      {ui->chk_dj, ui->chk_djzd, "lb_danjia", "db_danjia", ""},
      {ui->chk_by1, ui->chk_by1zd, "lb_by1", "db_by1", ""},
      {ui->chk_by2, ui->chk_by2zd, "lb_by2", "db_by2", ""},
      {ui->chk_by3, ui->chk_by3zd, "lb_by3", "db_by3", ""},
      {ui->chk_by4, ui->chk_by4zd, "lb_by4", "db_by4", ""},
      {ui->chk_by5, ui->chk_by5zd, "lb_by5", "db_by5", ""},
      {ui->chk_by6, ui->chk_by6zd, "lb_by6", "db_by6", ""},
      {ui->chk_bz, ui->chk_bzzd, "lb_beizu", "db_beizu", ""},
  };
  for (QPushButton* b : {ui->sb_save, ui->suiButton2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(ui->sb_save, &QPushButton::clicked, this, [this] { sb_saveClick(); });
  connect(ui->suiButton2, &QPushButton::clicked, this, &QDialog::reject);
  EnterAsTabFilter::Install(this);
  FormCreate();
}

Tfmpage_setup::~Tfmpage_setup() { delete ui; }

QLineEdit* Tfmpage_setup::SpareEdit(int i) const {
  QLineEdit* edits[] = {ui->ed1, ui->ed2, ui->ed3, ui->ed4, ui->ed5, ui->ed6};
  return i >= 1 && i <= 6 ? edits[i - 1] : nullptr;
}

void Tfmpage_setup::FormCreate() {
  for (const Row& row : rows_) {
    bool ok = true;
    const std::optional<QString> visible = ReadLayoutVisibility(DM->adqRead, row.box, &ok);
    row.show->setChecked(visible && *visible == QLatin1String("true"));
    if (!ok) break;  // the database cannot be read: said once
  }
  // The spare fields and the two boxes are named by the record's column codes.
  for (int i = 1; i <= 6; ++i)
    if (const auto caption = RecordCaption(QStringLiteral("by%1").arg(i), true)) SpareEdit(i)->setText(*caption);
  if (const auto caption = RecordCaption(QStringLiteral("pm"), false)) ui->chk_wz->setText(*caption);
  if (const auto caption = RecordCaption(QStringLiteral("thdw"), false)) ui->chk_kh->setText(*caption);
}

void Tfmpage_setup::ShowLayoutControl(const Row& row, QList<IniValue>* entries) const {
  const QString size = ui->sp_zt->text();
  for (const QString& name : {row.label, row.box, row.third}) {
    if (name.isEmpty()) continue;
    entries->append({name, kVisible, QStringLiteral("true")});
    entries->append({name, kFontSize, size});
  }
}

void Tfmpage_setup::HideLayoutControl(const Row& row, QList<IniValue>* entries) const {
  for (const QString& name : {row.label, row.box, row.third})
    if (!name.isEmpty()) entries->append({name, kVisible, QStringLiteral("false")});
}

void Tfmpage_setup::sb_saveClick() {
  // A spare field's name becomes a column alias of every list of the records: one that
  // cannot stand there would break them all, so nothing is stored.
  for (int i = 1; i <= 6; ++i) {
    if (IsValidCaption(SpareEdit(i)->text())) continue;
    MessageBox(QStringLiteral("字段名称只能由汉字、字母、数字和下划线组成，不能以数字开头，也不能是SQL保留字"
                              "（最长21个汉字或63个字母）！"),
               QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    SpareEdit(i)->setFocus();
    return;
  }

  // Every entry of the save, in the order it is written; a control shown and emphasised
  // gets its entries twice, the later one counting.
  QList<IniValue> entries;
  for (const Row& row : rows_) {
    if (row.show->isChecked())
      ShowLayoutControl(row, &entries);
    else
      HideLayoutControl(row, &entries);
    if (row.emphasis->isChecked()) ShowLayoutControl(row, &entries);
  }
  for (int i = 1; i <= 6; ++i) entries.append({QStringLiteral("lb_by%1").arg(i), kCaption, SpareEdit(i)->text()});

  // One save: the table rows, the captions and kjsz.ini change together or not at all. The
  // file is written last, inside the transaction, so that a file that cannot be written
  // leaves the tables as they were.
  const QString label = QStringLiteral("Tfmpage_setup.sb_saveClick");
  struct NotSaved {
    QString why;  // empty: already said
  };
  Connection* c = DM->mainConnect;
  IniFile ini(LayoutFilePath());
  QList<IniValue> previous;  // the file's entries before the save, to put back
  QList<IniValue> added;     // entries the file did not have
  bool fileWritten = false;
  std::optional<Transaction> tx;  // rolled back on every way out but the commit
  try {
    tx.emplace(c, Transaction::Write);
    for (const IniValue& e : entries)
      if (UpdateLayoutEntry(e.section, e.key, e.value) == LayoutWrite::kFailed)
        throw NotSaved{QStringLiteral("界面布局表写入失败（原因见错误日志）")};
    for (int i = 1; i <= 6; ++i) {
      if (!mdPublic::ExecQueryOn(DM->adqedit, QStringLiteral("update dict_sz set jdzwmc=") + QuotedStr(SpareEdit(i)->text()) +
                                                 QStringLiteral(" where jdywmc=") + QuotedStr(QStringLiteral("by%1").arg(i)) +
                                                 QStringLiteral(" and  bm = ") + QuotedStr(kRecordTable)))
        throw NotSaved{};  // refused and said so
    }
    const IniSnapshot old = ini.Load();
    for (const IniValue& e : entries) {
      if (old.ValueExists(e.section, e.key))
        previous.append({e.section, e.key, old.ReadString(e.section, e.key, QString())});
      else
        added.append(e);
    }
    if (!ini.WriteValues(entries)) throw NotSaved{ini.ErrorString()};
    fileWritten = true;
    tx->Commit();
  } catch (const NotSaved& e) {
    tx.reset();
    if (!e.why.isEmpty()) {
      mdPublic::WriteErrorLog(nullptr, label, e.why);
      MessageDlg(e.why, MsgDlgType::Warning, MsgButtons::Ok);
    }
    return;
  } catch (const std::exception& e) {
    tx.reset();
    // The file keeps what it held when the tables could not take the save.
    QString restore;
    if (fileWritten) {
      bool restored = ini.WriteValues(previous);
      for (const IniValue& a : added) restored = restored && ini.DeleteKey(a.section, a.key);
      if (!restored) restore = QStringLiteral("\nkjsz.ini 未能恢复：") + ini.ErrorString();
    }
    mdPublic::WriteErrorLog(&e, label, QStringLiteral("页面设置没有保存。") + restore);
    MessageDlg(QStringLiteral("页面设置没有保存（原因见错误日志）。") + restore, MsgDlgType::Warning, MsgButtons::Ok);
    return;
  }
  ShowMessage(QStringLiteral("保存成功!"));
}
