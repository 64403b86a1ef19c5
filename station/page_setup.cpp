#include "station/page_setup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/db/Quote.h"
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
    if (mdPublic::OpenQueryOn(q, QStringLiteral("select jdzwmc from dict_sz  where bm=") + QuotedStr(kRecordTable) +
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

void Tfmpage_setup::FileEntry(const QString& control, const QString& caption, const QString& value) {
  if (pendingFile_) {
    pendingFile_->append({control, caption, value});
    return;
  }
  IniFile ini(LayoutFilePath());
  if (!ini.WriteString(control, caption, value)) {
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmpage_setup"), ini.ErrorString());
    MessageDlg(ini.ErrorString(), MsgDlgType::Warning, MsgButtons::Ok);
  }
}

void Tfmpage_setup::ShowLayoutControl(const QString& label, const QString& box, const QString& third) {
  const QString size = ui->sp_zt->text();
  for (const QString& name : {label, box, third}) {
    if (name.isEmpty()) continue;
    UpdateLayoutEntry(name, kVisible, QStringLiteral("true"));
    FileEntry(name, kVisible, QStringLiteral("true"));
    UpdateLayoutEntry(name, kFontSize, size);
    FileEntry(name, kFontSize, size);
  }
}

void Tfmpage_setup::HideLayoutControl(const QString& label, const QString& box, const QString& third) {
  for (const QString& name : {label, box, third}) {
    if (name.isEmpty()) continue;
    UpdateLayoutEntry(name, kVisible, QStringLiteral("false"));
    FileEntry(name, kVisible, QStringLiteral("false"));
  }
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

  QList<IniValue> file;
  pendingFile_ = &file;
  for (const Row& row : rows_) {
    if (row.show->isChecked())
      ShowLayoutControl(row.label, row.box, row.third);
    else
      HideLayoutControl(row.label, row.box, row.third);
    if (row.emphasis->isChecked()) ShowLayoutControl(row.label, row.box, row.third);
  }
  pendingFile_ = nullptr;
  auto writeFile = [&file] {
    if (file.isEmpty()) return true;
    IniFile ini(LayoutFilePath());
    if (ini.WriteValues(file)) return true;
    mdPublic::WriteErrorLog(nullptr, QStringLiteral("Tfmpage_setup.sb_saveClick"), ini.ErrorString());
    MessageDlg(ini.ErrorString(), MsgDlgType::Warning, MsgButtons::Ok);
    return false;
  };
  if (!writeFile()) return;
  file.clear();

  for (int i = 1; i <= 6; ++i) {
    try {
      if (mdPublic::ExecQueryOn(DM->adqedit, QStringLiteral("update dict_sz set jdzwmc=") + QuotedStr(SpareEdit(i)->text()) +
                                                 QStringLiteral(" where jdywmc=") + QuotedStr(QStringLiteral("by%1").arg(i)) +
                                                 QStringLiteral(" and  bm = ") + QuotedStr(kRecordTable)))
        return;  // refused and said so: not saved
    } catch (const std::exception& e) {
      mdPublic::WriteErrorLog(&e, QStringLiteral("Tfmpage_setup.sb_saveClick"), QStringLiteral("备用字段名称没有保存。"));
      ShowErrorMessage(QString::fromUtf8(e.what()));
      return;
    }
  }
  for (int i = 1; i <= 6; ++i) UpdateLayoutEntry(QStringLiteral("lb_by%1").arg(i), kCaption, SpareEdit(i)->text());
  for (int i = 1; i <= 6; ++i) file.append({QStringLiteral("lb_by%1").arg(i), kCaption, SpareEdit(i)->text()});
  if (!writeFile()) return;
  ShowMessage(QStringLiteral("保存成功!"));
}
