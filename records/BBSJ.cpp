#include "records/BBSJ.h"

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "records/ConditionQuery.h"
#include "records/Main.h"
#include "records/ReportRun.h"
#include "records/ReportSql.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include <QShowEvent>

#include "ui_BBSJ.h"

namespace {
// The definition's number as a statement quotes it: the parsed whole number, quoted; empty
// when the text is no number (a new definition has none yet).
QString QuotedNumber(const QString& number) {
  qint64 n = 0;
  if (!TryStrToInt64(number.trimmed(), n)) return QString();
  return QuotedStr(SqlInt(n));
}

void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }
}  // namespace

void AddReportField(const QString& number, const QString& code) {
  static_cast<void>(DM->mainConnect->Execute(QStringLiteral("insert into jl_bbgl_zd(bbbh,zdm) values(") +
                                             QuotedNumber(number) + QStringLiteral(",") + QuotedStr(code) +
                                             QStringLiteral(")")));
}

namespace {
// The definition row as OK found it: a pending insert, or the stored row by its number, with
// the values of its fields then. A failed OK puts the list back so, whatever of its writes
// the dataset had taken in before the transaction was undone.
class PendingRow {
 public:
  explicit PendingRow(Query* list) : list_(list) {
    if (!list->Active() || (list->CurrentRow() < 0 && list->State() != DataSetState::Insert)) return;
    state_ = list->State();
    number_ = list->FieldByName(QStringLiteral("bbbh")).AsString().trimmed();
    for (int i = 0; i < list->FieldCount(); ++i)
      if (list->FieldNames().at(i).compare(QLatin1String("bbbh"), Qt::CaseInsensitive) != 0)
        values_ << qMakePair(list->FieldNames().at(i), list->Fields(i).Value());
  }

  void Restore() const {
    if (state_ == DataSetState::Inactive) return;
    try {
      const bool sameState = list_->State() == (state_ == DataSetState::Browse ? DataSetState::Edit : state_);
      if (!sameState) {
        // A row the dataset took in (an insert, or the saved values) is not stored: read it again.
        list_->Close();
        list_->Open();
        if (state_ == DataSetState::Insert)
          list_->Append();
        else if (list_->Locate(QStringLiteral("bbbh"), {number_}))
          list_->Edit();
        else
          return;
      }
      if (state_ == DataSetState::Browse) {
        list_->Cancel();
        return;
      }
      for (const auto& v : values_) list_->FieldByName(v.first).SetValue(v.second);
    } catch (const std::exception& e) {
      // The list stays as the failure left it; the message already says nothing was saved.
      mdPublic::WriteErrorLog(&e, QStringLiteral("BBSJ=>BitBtn1Click"), QStringLiteral("报表定义列表无法恢复"));
    }
  }

 private:
  Query* list_;
  DataSetState state_ = DataSetState::Inactive;
  QString number_;
  QList<QPair<QString, QVariant>> values_;
};
}  // namespace

TF_BBSJ::TF_BBSJ(QWidget* parent) : QDialog(parent), ui(new Ui::TF_BBSJ) {
  ui->setupUi(this);
  source_ = F_Main ? F_Main->DataSource1 : new DataSource(DM->ADODataSet_BBGL, this);
  ui->cb_px11->setVisible(false);
  ui->cb_px21->setVisible(false);
  ui->DBEdit4->setVisible(false);
  ui->Label4->setVisible(false);
  for (const ReportField& f : ReportFields())
    if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(f.box))) boxes_.insert(QString::fromLatin1(f.code), box);
  const struct {
    TDBEdit* edit;
    const char* field;
  } edits[] = {{ui->DBEdit1, "bbmc"}, {ui->DBEdit2, "jdm"}, {ui->DBEdit3, "bblj"}, {ui->DBEdit4, "bblxbh"}};
  for (const auto& e : edits) {
    e.edit->SetDataSource(source_);
    e.edit->SetDataField(QString::fromLatin1(e.field));
  }
  ui->DBMemo1->SetDataSource(source_);
  ui->DBMemo1->SetDataField(QStringLiteral("bbms"));
  connect(ui->cb_px1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (i >= 0) ui->cb_px11->setCurrentIndex(i);
  });
  connect(ui->cb_px2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (i >= 0) ui->cb_px21->setCurrentIndex(i);
  });
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TF_BBSJ::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &TF_BBSJ::BitBtn2Click);
  FormCreate();
}

TF_BBSJ::~TF_BBSJ() { delete ui; }

QCheckBox* TF_BBSJ::FieldBox(const QString& code) const { return boxes_.value(code); }

void TF_BBSJ::FormCreate() {
  QStringList codes, captions;
  try {
    mdPublic::ReadVisibleFields(QStringLiteral("DICT_CZJL"), &codes, &captions);
  } catch (const std::exception& e) {
    mdPublic::ShowDatabaseReadError(QStringLiteral("BBSJ=>FormCreate"), &e);
  }
  for (QComboBox* c : {ui->cb_px1, ui->cb_px2}) c->addItems(captions);
  for (QComboBox* c : {ui->cb_px11, ui->cb_px21}) c->addItems(codes);
  for (QComboBox* c : {ui->cb_px1, ui->cb_px2, ui->cb_px11, ui->cb_px21}) c->setCurrentIndex(-1);
  for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it) {
    if (it.key() == QLatin1String("cs")) continue;
    it.value()->setText(ReportFieldCaption(it.key()));
    it.value()->setVisible(ReportFieldVisible(it.key()));
  }
}

void TF_BBSJ::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TF_BBSJ::FormShow() {
  Query* list = DM->ADODataSet_BBGL;
  reportNo_ = list->Active() && list->FindField(QStringLiteral("bbbh"))
                  ? list->FieldByName(QStringLiteral("bbbh")).AsString().trimmed()
                  : QString();
  LoadReportDefinition(reportNo_);
}

void TF_BBSJ::LoadReportDefinition(const QString& number) {
  const QString n = QuotedNumber(number);
  if (n.isEmpty()) return;  // a new definition: nothing stored yet
  Query* q = DM->adqtemp;
  try {
    const struct {
      const char* key;
      QComboBox* caption;
      QComboBox* code;
    } sorts[] = {{"1", ui->cb_px1, ui->cb_px11}, {"2", ui->cb_px2, ui->cb_px21}};
    for (const auto& s : sorts) {
      mdPublic::OpenQueryOn(q, QStringLiteral("select * from  jl_bbgl_px  where xh =") + QString::fromLatin1(s.key) +
                                   QStringLiteral(" and bbbh=") + n + QStringLiteral(" order by xh"));
      for (q->First(); q->Active() && !q->Eof(); q->Next()) {
        qint64 pos = -1;
        if (!TryStrToInt64(q->FieldByName(QStringLiteral("zdm")).AsString().trimmed(), pos)) continue;
        // A position beyond the list (the visible fields changed) selects nothing.
        const int index = pos >= 0 && pos < s.caption->count() ? static_cast<int>(pos) : -1;
        s.caption->setCurrentIndex(index);
        s.code->setCurrentIndex(index);
      }
    }
    mdPublic::OpenQueryOn(q, QStringLiteral("select * from  jl_bbgl_zd  where bbbh=") + n + QStringLiteral(" order by xh"));
    for (q->First(); q->Active() && !q->Eof(); q->Next())
      if (QCheckBox* box = FieldBox(q->FieldByName(QStringLiteral("zdm")).AsString().trimmed())) box->setChecked(true);
    q->Close();
  } catch (const std::exception& e) {
    q->Close();
    mdPublic::ShowDatabaseReadError(QStringLiteral("BBSJ=>LoadReportDefinition"), &e);
  }
}

ReportSqlResult TF_BBSJ::Generated() const {
  ReportSqlInputs in;
  for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it)
    if (it.value()->isChecked()) in.ticked.insert(it.key());
  in.caption = [this](const QString& code) { return FieldBox(code)->text(); };
  in.summary = ui->rdb_hz->isChecked();
  in.sort1Caption = ui->cb_px1->currentText().trimmed();
  in.sort1Code = ui->cb_px11->currentText().trimmed();
  in.sort2Caption = ui->cb_px2->currentText().trimmed();
  in.sort2Code = ui->cb_px21->currentText().trimmed();
  return ::GenerateReportSql(in);
}

bool TF_BBSJ::GenerateReportSql() {
  const ReportSqlResult r = Generated();
  if (r.error != ReportSqlError::None) {
    Warn(r.ErrorText());
    return false;
  }
  const bool sort2 = !ui->cb_px2->currentText().trimmed().isEmpty();
  // A new definition is saved first: the database gives it its number, which its field and
  // sort rows carry.
  Query* list = DM->ADODataSet_BBGL;
  if (list->State() == DataSetState::Insert) {
    list->Post();
    list->Edit();
  }
  const QString number = list->FieldByName(QStringLiteral("bbbh")).AsString().trimmed();
  reportNo_ = number;
  const QString n = QuotedNumber(number);
  Connection* c = DM->mainConnect;
  static_cast<void>(c->Execute(QStringLiteral("delete from jl_bbgl_zd where bbbh=") + n));
  static_cast<void>(c->Execute(QStringLiteral("delete from jl_bbgl_px where bbbh=") + n));
  for (const QString& code : r.codes) AddReportField(number, code);
  const auto addSort = [&](int position, const char* key) {
    static_cast<void>(c->Execute(QStringLiteral("insert into jl_bbgl_px(bbbh,zdm,xh) values(") + n + QStringLiteral(",") +
                                 QuotedStr(QString::number(position)) + QStringLiteral(",") +
                                 QuotedStr(QString::fromLatin1(key)) + QStringLiteral(")")));
  };
  addSort(ui->cb_px1->currentIndex(), "1");
  if (sort2) addSort(ui->cb_px2->currentIndex(), "2");
  list->FieldByName(QStringLiteral("jdm")).SetAsString(r.fieldList);
  list->FieldByName(QStringLiteral("bbsql")).SetAsString(r.sql);
  return true;
}

void TF_BBSJ::BitBtn1Click() {
  Query* list = DM->ADODataSet_BBGL;
  const PendingRow pending(list);
  try {
    if (list->State() == DataSetState::Browse) list->Edit();
    const QString path = ReportLayoutPath(ui->DBEdit1->text());
    if (path.isEmpty()) {
      ShowBadReportName();
      ui->DBEdit1->setFocus();
      return;
    }
    // Refused before the transaction begins: no box is open while it holds its locks.
    const ReportSqlResult checked = Generated();
    if (checked.error != ReportSqlError::None) {
      Warn(checked.ErrorText());
      return;
    }
    // A statement the site's engine refuses (a sort field that a summary does not group by,
    // say) is not saved: it is tried first, with no row wanted.
    const QString refusal = ReportStatementRefusal(checked.sql);
    if (!refusal.isEmpty()) {
      MessageDlg(QStringLiteral("报表定义没有保存：数据库不能执行按这些设置生成的报表语句。\n数据库的原因：") + refusal,
                 MsgDlgType::Error, MsgButtons::Ok);
      return;
    }
    // The row, its field rows and its sort rows are saved together or not at all.
    Transaction save(DM->mainConnect, Transaction::Write);
    if (!GenerateReportSql()) return;
    list->FieldByName(QStringLiteral("bblj")).SetAsString(path);
    list->Post();
    save.Commit();
  } catch (const std::exception& e) {
    const bool logged = mdPublic::WriteErrorLog(&e, QStringLiteral("BBSJ=>BitBtn1Click"),
                                                QStringLiteral("报表定义“%1”没有保存").arg(ui->DBEdit1->text()));
    pending.Restore();
    MessageDlg(mdPublic::WriteFailureText(QStringLiteral("报表信息保存失败，没有保存"), e, logged), MsgDlgType::Error,
               MsgButtons::Ok);
    return;
  }
  list->Edit();
  ShowMessage(QStringLiteral("请设置报表信息成功!"));
}

void TF_BBSJ::BitBtn2Click() {
  DM->ADODataSet_BBGL->Cancel();
  close();
}
