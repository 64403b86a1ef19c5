#include "shell/UnitFrmOperator.h"

#include <QMdiSubWindow>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/UnitWorkFlow.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmOperator.h"

using namespace mdPublic;

namespace UnitFrmOperator {

namespace {

bool IsFourDigits(const QString& no) {
  if (no.size() != 4) return false;
  for (const QChar c : no)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

QString FourDigits(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

QString ResetPasswordSetting() {
  return LocParaIni()
      .ReadString(QStringLiteral("Login"), QStringLiteral("ResetPassword"), QString());
}

}  // namespace

QString NextOperatorNo(const std::optional<QString>& maxNo, const QStringList& existing) {
  QSet<QString> used;
  int highest = 0;  // the highest four-digit number in use
  for (const QString& no : existing) {
    used.insert(no);
    if (IsFourDigits(no)) highest = qMax(highest, no.toInt());
  }

  QString candidate;
  if (!maxNo) {
    candidate = QStringLiteral("0001");
  } else {
    qint64 max = 0;
    if (!TryStrToInt64(*maxNo, max)) {
      // An unreadable maximum (null for an empty table, or a text that is no number) gives the
      // administrator's "0000", which the checks below never hand out.
      candidate = QStringLiteral("0000");
    } else if (max >= -1 && max < 9999) {
      candidate = FourDigits(static_cast<int>(max) + 1);
    }
    // Any other maximum would give a number of more than four digits (or a negative one):
    // the candidate stays empty and the next free number is taken.
  }
  if (IsFourDigits(candidate) && candidate != QStringLiteral("0000") && !used.contains(candidate))
    return candidate;

  for (int n = highest + 1; n <= 9999; ++n)
    if (!used.contains(FourDigits(n))) return FourDigits(n);
  for (int n = 1; n <= 9999; ++n)
    if (!used.contains(FourDigits(n))) return FourDigits(n);
  return QString();
}

bool ResetPasswordSet() { return !ResetPasswordSetting().isEmpty(); }

QString ResetPasswordStored() {
  const QString stored = ResetPasswordSetting();
  return stored.isEmpty() ? HashPassword(kResetPasswordDefault) : stored;
}

}  // namespace UnitFrmOperator

using namespace UnitFrmOperator;

namespace {

const QString kAllowed = QStringLiteral("√");
const QString kDenied = QStringLiteral("×");
const QString kAdministratorNo = QStringLiteral("0000");

// A warning with the single button 是.
void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }
void Inform(const QString& text) { MessageDlg(text, MsgDlgType::Information, MsgButtons::Yes); }

// Shows 允许 of the template rows with the toggles not written yet.
class AllowedDelegate : public QStyledItemDelegate {
 public:
  AllowedDelegate(Query* rights, const QHash<QString, QString>* toggles, QObject* parent)
      : QStyledItemDelegate(parent), rights_(rights), toggles_(toggles) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (toggles_->isEmpty() || !rights_->Active()) return;
    const QStringList names = rights_->FieldNames();
    const int allowed = names.indexOf(QStringLiteral("允许"));
    const int seq = names.indexOf(QStringLiteral("序号"));
    if (index.column() != allowed || seq < 0 || index.row() >= rights_->RecordCount()) return;
    const auto it = toggles_->constFind(rights_->CellText(index.row(), seq));
    if (it != toggles_->constEnd()) option->text = *it;
  }

 private:
  Query* rights_;
  const QHash<QString, QString>* toggles_;
};

}  // namespace

TFrmOperator::TFrmOperator(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmOperator) {
  ui->setupUi(this);
  ADOQuery1 = new Query(DM->mainConnect, this);
  ADOQuery2 = new Query(DM->mainConnect, this);
  ADOQuery3 = new Query(DM->mainConnect, this);
  ADOQuery4 = new Query(DM->mainConnect, this);

  ui->DBGrid2->SetDataSet(ADOQuery1);
  ui->DBGrid2->SetColumns({{QStringLiteral("允许"), QString(), 50},
                           {QStringLiteral("菜单名称"), QString(), 200},
                           {QStringLiteral("代码"), QString(), 60}});
  ui->DBGrid3->SetDataSet(ADOQuery2);
  ui->DBGrid3->SetColumns({{QStringLiteral("允许"), QString(), 50},
                           {QStringLiteral("功能名称"), QString(), 200},
                           {QStringLiteral("代码"), QString(), 60}});
  for (TDBGrid* grid : {ui->DBGrid2, ui->DBGrid3}) grid->SetTitleSort(false);
  ui->DBGrid2->setItemDelegate(new AllowedDelegate(ADOQuery1, &menuToggles_, ui->DBGrid2));
  ui->DBGrid3->setItemDelegate(new AllowedDelegate(ADOQuery2, &functionToggles_, ui->DBGrid3));
  ui->DBGrid1->SetDataSet(ADOQuery4);
  ui->DBGrid1->SetColumns({{QStringLiteral("SoftName"), QStringLiteral("工作系统"), 0},
                           {QStringLiteral("RoleName"), QStringLiteral("角色"), 0},
                           {QStringLiteral("Popedom"), QStringLiteral("权限"), 0}});

  // The caption tells the reset password only while it is the well-known default; a station's
  // own reset password is known here only as a hash.
  if (ResetPasswordSet()) ui->cbinit->setText(QStringLiteral("口令初始化"));

  EnterAsTabFilter::Install(this);
  connect(ui->treeUser, &QTreeWidget::itemClicked, this, [this] { treeUserClick(); });
  connect(ui->suiButton3, &QPushButton::clicked, this, [this] { suiButton3Click(); });
  connect(ui->suiButton5, &QPushButton::clicked, this, [this] { suiButton5Click(); });
  connect(ui->suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(ui->suiButton4, &QPushButton::clicked, this, [this] { suiButton4Click(); });
  connect(ui->btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(ui->cbinit, &QCheckBox::clicked, this, [this] { cbinitClick(); });
  connect(ui->DBGrid2, &TDBGrid::rowActivated, this, [this] { DBGrid2DblClick(); });
  connect(ui->DBGrid3, &TDBGrid::rowActivated, this, [this] { DBGrid3DblClick(); });
  connect(ui->cmbRole, &QComboBox::currentIndexChanged, this, [this] { cmbRoleChange(); });
  connect(ui->btnActSave, &QPushButton::clicked, this, [this] { btnActSaveClick(); });
  connect(ui->btnActDelete, &QPushButton::clicked, this, [this] { btnActDeleteClick(); });
  connect(ui->btnActEnd, &QPushButton::clicked, this, [this] { close(); });
  FormCreate();
}

TFrmOperator::~TFrmOperator() { delete ui; }

void TFrmOperator::FormCreate() {
  if (FrmWorkFlow) {
    ui->TitleImg->setPixmap(FrmWorkFlow->TitlePicture());
    ui->LeftImg->setPixmap(FrmWorkFlow->LeftPicture());
  }
  ui->cmbSoft->clear();
  ui->Cmb1->clear();
  ui->cmbRole->blockSignals(true);
  ui->cmbRole->clear();
  ui->cmbRoleData->clear();
  ui->cmbRole->blockSignals(false);
  // The per-station role page is kept but nothing ever shows it.
  ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->tsPopedom), false);
  ui->PageControl1->setCurrentWidget(ui->tsUser);
  ui->PageControl2->setCurrentWidget(ui->tsMenuRights);

  if (!LoadOperatorTree()) {
    // Nothing more is read: each try would wait for the database again.
    for (QPushButton* b : {ui->suiButton3, ui->suiButton4, ui->suiButton1}) b->setEnabled(false);
    ShowDatabaseReadError(QStringLiteral("TFrmOperator=>FormCreate"), nullptr,
                          QStringLiteral("操作员名单没有读出，不能添加、保存或删除操作员；请在数据库恢复后重新打开本窗口。"));
    return;
  }

  try {
    if (Query* q = SelectInfo(QStringLiteral("select * from SoftSystem order by SoftNo"))) {
      for (; !q->Eof(); q->Next()) {
        ui->cmbSoft->addItem(q->FieldByName(QStringLiteral("SoftName")).AsString());
        ui->Cmb1->addItem(q->FieldByName(QStringLiteral("SoftNo")).AsString() + QLatin1Char(',') +
                          q->FieldByName(QStringLiteral("TypeNo")).AsString());
      }
    }
  } catch (...) {
    // The station list stays as far as it was filled.
  }
  ui->cmbRole->blockSignals(true);
  try {
    if (Query* q = SelectInfo(QStringLiteral("select * from Role "))) {
      for (; !q->Eof(); q->Next()) {
        ui->cmbRole->addItem(q->FieldByName(QStringLiteral("RoleName")).AsString());
        ui->cmbRoleData->addItem(q->FieldByName(QStringLiteral("RoleNo")).AsString() + QLatin1Char('|') +
                                 q->FieldByName(QStringLiteral("DefPopedom")).AsString());
      }
    }
  } catch (...) {
    // The role list stays as far as it was filled.
  }
  ui->cmbRole->setCurrentIndex(-1);
  ui->cmbRole->blockSignals(false);
}

void TFrmOperator::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The form opens maximised inside the main window.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    QMetaObject::invokeMethod(
        sub, [sub] { sub->showMaximized(); }, Qt::QueuedConnection);
}

bool TFrmOperator::LoadOperatorTree() {
  ui->treeUser->clear();
  Query* q = SelectInfo(QStringLiteral("Select * from Operator order by OpNo"));
  if (!q) return false;
  for (; !q->Eof(); q->Next()) {
    const QString no = q->FieldByName(QStringLiteral("OpNo")).AsString();
    const QString name = q->FieldByName(QStringLiteral("OpName")).AsString();
    auto* node = new QTreeWidgetItem(ui->treeUser);
    node->setText(0, QStringLiteral("[ ") + no + QStringLiteral(" ] ") + name);
    node->setData(0, Qt::UserRole, no);
    node->setData(0, Qt::UserRole + 1, name);
  }
  if (ui->treeUser->topLevelItemCount() > 0) ui->treeUser->expandItem(ui->treeUser->topLevelItem(0));
  return true;
}

void TFrmOperator::SelectNode(const QString& opNo) {
  for (int i = 0; i < ui->treeUser->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = ui->treeUser->topLevelItem(i);
    if (node->data(0, Qt::UserRole).toString() == opNo) {
      ui->treeUser->setCurrentItem(node);
      return;
    }
  }
}

void TFrmOperator::treeUserClick() {
  QTreeWidgetItem* node = ui->treeUser->currentItem();
  if (!node) return;
  const QString no = node->data(0, Qt::UserRole).toString();
  ui->edtNo->setText(no);
  ui->edtName->setText(node->data(0, Qt::UserRole + 1).toString());
  // Only a hash is stored: the fields start empty, and left empty they keep it.
  ui->edtPassword->clear();
  ui->edtPassword2->clear();
  try {
    ShowRights(no);
  } catch (const std::exception& e) {
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void TFrmOperator::ShowRights(const QString& opNo) {
  showingTemplate_ = false;
  menuToggles_.clear();
  functionToggles_.clear();
  OpenQueryOn(ADOQuery1, QStringLiteral("Select * from t_meun_t  where 操作员代码=") + QuotedStr(opNo) +
                             QStringLiteral(" order by  代码"));
  OpenQueryOn(ADOQuery2, QStringLiteral("Select * from t_meun_gn_t  where 操作员代码=") + QuotedStr(opNo) +
                             QStringLiteral(" order by  序号"));
}

void TFrmOperator::CloseRights() {
  showingTemplate_ = false;
  menuToggles_.clear();
  functionToggles_.clear();
  ADOQuery1->Close();
  ADOQuery2->Close();
}

void TFrmOperator::suiButton3Click() {
  ui->edtNo->clear();
  ui->edtName->clear();
  if (!ui->cbinit->isChecked()) {
    ui->edtPassword->clear();
    ui->edtPassword2->clear();
  }
  ui->edtName->setFocus();
  menuToggles_.clear();
  functionToggles_.clear();
  showingTemplate_ = true;
  try {
    OpenQueryOn(ADOQuery1, QStringLiteral("select * from t_meun_t  where 操作员代码=") +
                               QuotedStr(kAdministratorNo) + QStringLiteral(" order by  序号 "));
    OpenQueryOn(ADOQuery2, QStringLiteral("select * from t_meun_gn_t  where 操作员代码=") +
                               QuotedStr(kAdministratorNo) + QStringLiteral(" order by  序号 "));
  } catch (...) {
    // Without the template the save refuses to add the operator.
  }
}

void TFrmOperator::suiButton5Click() {
  ShowMessage(QStringLiteral("请您选择一位操作员然后在右边编辑口令及姓名，编辑完再保存!"));
}

void TFrmOperator::btnCloseClick() { close(); }

void TFrmOperator::cbinitClick() {
  const bool reset = ui->cbinit->isChecked();
  ui->edtPassword->setEnabled(!reset);
  ui->edtPassword2->setEnabled(!reset);
}

TFrmOperator::Toggles* TFrmOperator::TogglesOf(Query* rights) {
  return rights == ADOQuery1 ? &menuToggles_ : &functionToggles_;
}

QString TFrmOperator::ShownAllowed(Query* rights) const {
  const QString stored = rights->FieldByName(QStringLiteral("允许")).AsString();
  const Toggles& toggles = rights == ADOQuery1 ? menuToggles_ : functionToggles_;
  return toggles.value(rights->FieldByName(QStringLiteral("序号")).AsString(), stored);
}

void TFrmOperator::ToggleAllowed(Query* rights) {
  if (!rights->Active() || rights->IsEmpty()) return;
  try {
    const QString next = ShownAllowed(rights) == kAllowed ? kDenied : kAllowed;
    if (showingTemplate_) {
      // The template rows of "0000" are the administrator's own rights: the choice waits for
      // the new operator's save.
      TogglesOf(rights)->insert(rights->FieldByName(QStringLiteral("序号")).AsString(), next);
      (rights == ADOQuery1 ? ui->DBGrid2 : ui->DBGrid3)->viewport()->update();
      return;
    }
    rights->Edit();
    rights->FieldByName(QStringLiteral("允许")).SetAsString(next);
    rights->Post();
  } catch (const std::exception& e) {
    rights->Cancel();
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void TFrmOperator::DBGrid2DblClick() { ToggleAllowed(ADOQuery1); }
void TFrmOperator::DBGrid3DblClick() { ToggleAllowed(ADOQuery2); }

void TFrmOperator::suiButton4Click() {
  try {
    const bool isNew = Trim(ui->edtNo->text()).isEmpty();
    // A new operator is added only with the rights rows he is to have: without them he could
    // never log in.
    if (isNew && !(showingTemplate_ && ADOQuery1->Active() && !ADOQuery1->IsEmpty())) {
      Warn(QStringLiteral("先增加用户再设置权限。"));
      ui->suiButton3->setFocus();
      return;
    }
    if (Trim(ui->edtName->text()).isEmpty()) {
      Warn(QStringLiteral("单位名称不能为空，请输入!"));
      ui->edtName->setFocus();
      return;
    }
    QString stored;     // the new OpPwd
    bool keep = false;  // an existing operator keeps his password
    QString remark;
    if (ui->cbinit->isChecked()) {
      stored = ResetPasswordStored();
      remark = QStringLiteral("密码初始化");
    } else {
      const QString pwd = Trim(ui->edtPassword->text());
      const QString again = Trim(ui->edtPassword2->text());
      if (pwd.isEmpty() && (isNew || !again.isEmpty())) {
        Warn(QStringLiteral("用户口令不能为空，请输入!"));
        ui->edtPassword->setFocus();
        return;
      }
      if (pwd != again) {
        Warn(QStringLiteral("两次输入口令不一致，请重新输入!"));
        ui->edtPassword->clear();
        ui->edtPassword2->clear();
        ui->edtPassword->setFocus();
        return;
      }
      keep = pwd.isEmpty();
      if (!keep) stored = HashPassword(pwd);
    }
    // No hash (no random salt to be had) must never be stored as a password.
    if (!keep && stored.isEmpty()) throw DataSetError(QStringLiteral("口令无法加密（没有可用的随机数），用户没有保存"));
    if (isNew)
      SaveNewOperator(ui->edtName->text(), stored, remark);
    else
      SaveExistingOperator(ui->edtName->text(), stored, remark);
  } catch (const std::exception& e) {
    // Nothing was saved (the statements run in one transaction); the operator is told why.
    const bool logged =
        WriteErrorLog(&e, QStringLiteral("TFrmOperator=>suiButton4Click"), QStringLiteral("保存用户未能完成，没有保存"));
    MessageDlg(WriteFailureText(QStringLiteral("保存失败，用户没有保存"), e, logged), MsgDlgType::Error, MsgButtons::Ok);
  }
}

namespace {
// Runs one statement of a save on the central connection; a refusal throws.
void Run(const QString& sql) { static_cast<void>(DM->mainConnect->Execute(sql)); }
}  // namespace

void TFrmOperator::SaveNewOperator(const QString& name, const QString& stored, const QString& remark) {
  QString number;
  {
    // The operator and his rights rows are added together or not at all, under a number no
    // other station takes meanwhile.
    Transaction adding(DM->mainConnect, Transaction::Write);
    Query q(DM->mainConnect);
    std::optional<QString> maxNo;
    q.SetSQL(QStringLiteral("SELECT MAX(OpNo) AS maxNo FROM Operator"));
    q.Open();
    if (!q.Eof()) maxNo = q.FieldByName(QStringLiteral("maxNo")).AsString();
    QStringList existing;
    q.SetSQL(QStringLiteral("select OpNo from Operator"));
    q.Open();
    for (; !q.Eof(); q.Next()) existing << q.FieldByName(QStringLiteral("OpNo")).AsString();
    number = NextOperatorNo(maxNo, existing);
    if (number.isEmpty()) throw DataSetError(QStringLiteral("操作员编号0001至9999已全部使用，不能再添加用户"));

    Run(QStringLiteral("insert into Operator(OpNo,OpName,OpPwd,CreateTime) values(") + QuotedStr(number) + QLatin1Char(',') +
        QuotedStr(name) + QLatin1Char(',') + QuotedStr(stored) + QLatin1Char(',') +
        QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now())) + QLatin1Char(')'));
    auto copy = [&](Query* rights, const QString& table, const QString& nameColumn) {
      for (rights->First(); !rights->Eof(); rights->Next())
        Run(QStringLiteral("insert into ") + table + QStringLiteral("(允许,") + nameColumn +
            QStringLiteral(",代码,操作员代码,现用名称) values(") + QuotedStr(ShownAllowed(rights)) + QLatin1Char(',') +
            QuotedStr(rights->FieldByName(nameColumn).AsString()) + QLatin1Char(',') +
            QuotedStr(rights->FieldByName(QStringLiteral("代码")).AsString()) + QLatin1Char(',') + QuotedStr(number) +
            QLatin1Char(',') + QuotedStr(rights->FieldByName(QStringLiteral("现用名称")).AsString()) + QLatin1Char(')'));
    };
    copy(ADOQuery1, QStringLiteral("t_meun_t"), QStringLiteral("菜单名称"));
    if (ADOQuery2->Active()) copy(ADOQuery2, QStringLiteral("t_meun_gn_t"), QStringLiteral("功能名称"));
    adding.Commit();
  }

  ui->edtNo->setText(number);
  LoadOperatorTree();
  SelectNode(number);
  // From now on the form edits the new operator: his own rows, not the template.
  try {
    ShowRights(number);
  } catch (const std::exception& e) {
    // He is saved; only his rows are not shown until he is selected again.
    WriteErrorLog(&e, QStringLiteral("TFrmOperator=>SaveNewOperator"), QStringLiteral("新用户的权限没有读出"));
    CloseRights();
  }
  AddOperateLog(QStringLiteral("0409"), remark, QString());
}

void TFrmOperator::SaveExistingOperator(const QString& name, const QString& stored, const QString& remark) {
  const QString number = ui->edtNo->text();
  QString sql = QStringLiteral("update Operator set OpName =") + QuotedStr(name);
  if (!stored.isEmpty()) sql += QStringLiteral(",OpPwd = ") + QuotedStr(stored);
  sql += QStringLiteral(" where OpNo=") + QuotedStr(number);
  const bool rightsShown = ADOQuery1->Active();
  {
    // The operator and his menu rights as shown are saved together or not at all.
    Transaction saving(DM->mainConnect);
    Run(sql);
    // Menu rights are written as they are toggled; this writes them once more as shown.
    if (rightsShown)
      for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        Run(QStringLiteral("update t_meun_t set 允许 =") + QuotedStr(ShownAllowed(ADOQuery1)) +
            QStringLiteral("  where 操作员代码=") + QuotedStr(number) + QStringLiteral(" and 代码=") +
            QuotedStr(ADOQuery1->FieldByName(QStringLiteral("代码")).AsString()));
    saving.Commit();
  }
  LoadOperatorTree();
  SelectNode(number);
  // Without his rights shown nothing but the name and password was saved: no log entry.
  if (rightsShown) AddOperateLog(QStringLiteral("0410"), remark, QString());
}

void TFrmOperator::suiButton1Click() {
  const QString number = ui->edtNo->text();
  const QString name = ui->edtName->text();
  if (Trim(number).isEmpty()) {
    Inform(QStringLiteral("请先选中要删除的用户！"));
    return;
  }
  if (number == kAdministratorNo) {
    Inform(QStringLiteral("系统管理员用户不能删除！"));
    return;
  }
  if (number == CurOp.CurOpNo) {
    Inform(QStringLiteral("当前用户正处在活动中，不能删除！"));
    return;
  }
  if (MessageDlg(QStringLiteral("您确定删除 ") + name + QStringLiteral(" 用户吗？"), MsgDlgType::Confirmation,
                 MsgButtons::YesNo) != IDYES)
    return;
  const QString failed = QStringLiteral("删除失败，用户没有删除");
  int removed = 0;
  try {
    // The operator goes with his rights rows or not at all: rows left behind would be taken
    // over by the next operator given his number.
    Transaction removal(DM->mainConnect);
    removed = DM->mainConnect->Execute(QStringLiteral("delete from Operator where OpNo = ") + QuotedStr(number));
    if (removed > 0) {
      Run(QStringLiteral("delete from t_meun_t  where 操作员代码=") + QuotedStr(number));
      Run(QStringLiteral("delete from t_meun_gn_t  where 操作员代码=") + QuotedStr(number));
      removal.Commit();
    }
  } catch (const std::exception& e) {
    // The transaction is rolled back (also after a refused commit), so no lock stays held.
    ShowWriteFailure(QStringLiteral("TFrmOperator=>suiButton1Click"), failed, e,
                     QStringLiteral("删除用户 %1 未能完成").arg(number));
    return;
  }
  // Deleted meanwhile at another station: nothing was deleted here (no log entry), and the
  // tree shows him gone.
  if (removed == 0) ShowRowGone(failed);
  LoadOperatorTree();
  if (removed > 0)
    AddOperateLog(QStringLiteral("0411"), QStringLiteral("编号：") + number + QStringLiteral("；姓名：") + name,
                  QString());
  ui->edtNo->clear();
  ui->edtName->clear();
  ui->edtPassword->clear();
  ui->edtPassword2->clear();
  // His rows are gone: a toggle must not try to write them.
  CloseRights();
}

// --- the role page ---------------------------------------------------------------------
void TFrmOperator::cmbRoleChange() {
  const int i = ui->cmbRole->currentIndex();
  if (i < 0 || i >= ui->cmbRoleData->count()) return;
  const QString data = ui->cmbRoleData->itemText(i);
  ui->edtPopedom->setText(data.mid(data.indexOf(QLatin1Char('|')) + 1));
}

void TFrmOperator::btnActSaveClick() {
  const QString number = ui->edtNo->text();
  const int soft = ui->cmbSoft->currentIndex();
  const int role = ui->cmbRole->currentIndex();
  if (number.isEmpty() || soft < 0 || soft >= ui->Cmb1->count() || role < 0 ||
      role >= ui->cmbRoleData->count())
    return;
  try {
    const int softNo = StrToInt(ui->Cmb1->itemText(soft).section(QLatin1Char(','), 0, 0));
    const int roleNo = StrToInt(ui->cmbRoleData->itemText(role).section(QLatin1Char('|'), 0, 0));
    OpenQueryOn(ADOQuery3, QStringLiteral("select * from Act where OpNo=") + QuotedStr(number) +
                               QStringLiteral(" and SoftNo=") + SqlInt(softNo));
    if (ADOQuery3->IsEmpty()) {
      ADOQuery3->Append();
      ADOQuery3->FieldByName(QStringLiteral("OpNo")).SetAsString(number);
      ADOQuery3->FieldByName(QStringLiteral("SoftNo")).SetAsInteger(softNo);
    } else {
      ADOQuery3->Edit();
    }
    ADOQuery3->FieldByName(QStringLiteral("RoleNo")).SetAsInteger(roleNo);
    ADOQuery3->FieldByName(QStringLiteral("Popedom")).SetAsString(ui->edtPopedom->text());
    ADOQuery3->Post();
    AddOperateLog(QStringLiteral("0412"), QString(), QString());
    ShowActs();
  } catch (const std::exception& e) {
    ADOQuery3->Cancel();
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void TFrmOperator::btnActDeleteClick() {
  const QString number = ui->edtNo->text();
  const int soft = ui->cmbSoft->currentIndex();
  if (number.isEmpty() || soft < 0 || soft >= ui->Cmb1->count()) return;
  try {
    const int softNo = StrToInt(ui->Cmb1->itemText(soft).section(QLatin1Char(','), 0, 0));
    const QString failed = ActNotDeletedText();
    const int removed = ExecSQLRowsTold(QStringLiteral("delete from act where OpNo = ") + QuotedStr(number) +
                                            QStringLiteral(" and SoftNo = ") + SqlInt(softNo),
                                        QStringLiteral("TFrmOperator=>btnActDeleteClick"), failed);
    if (removed < 0) return;
    // Nothing deleted (gone meanwhile): said, not logged, and the list shows it gone.
    if (removed == 0)
      ShowRowGone(failed);
    else
      AddOperateLog(QStringLiteral("0413"), QString(), QString());
    ShowActs();
  } catch (const std::exception& e) {
    ShowErrorMessage(ErrorBoxText(e));
  }
}

void TFrmOperator::ShowActs() {
  OpenQueryOn(
      ADOQuery4,
      QStringLiteral("select SoftSystem.SoftName, Role.RoleName, Act.Popedom from Act, SoftSystem, Role "
                     "where Act.SoftNo = SoftSystem.SoftNo and Act.RoleNo = Role.RoleNo and Act.OpNo = ") +
          QuotedStr(ui->edtNo->text()));
}
