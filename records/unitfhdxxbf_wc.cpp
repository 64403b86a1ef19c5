#include "records/unitfhdxxbf_wc.h"

#include <QMenu>
#include <algorithm>
#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/shell/Clock.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/PlanLedger.h"
#include "shell/Rights.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_unitfhdxxbf_wc.h"

using namespace mdPublic;

namespace {
bool Allowed(const QString& code) {
  try {
    return HasFunctionRight(code);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("Tfmunitfhdxxbf_wc=>HasFunctionRight ") + code, QString());
    return false;
  }
}

// An lsh list as SQL: parsed numbers, joined by ",".
QString KeyList(const QList<qint64>& keys, int from, int count) {
  QStringList parts;
  for (int i = from; i < from + count && i < keys.size(); ++i) parts << SqlInt(keys[i]);
  return parts.join(QLatin1Char(','));
}
}  // namespace

QString CompletedRecordColumns() {
  return QStringLiteral(
      "czsj2,czsj1,czrq,bdh,ch,ywlb,pm,gg, ghdw,yhdw,thdw,zldw ,mz ,jz,bzwzl,nkl,jszl,js, dj,je,sby1,sby2,ch1,jhdh,rwh,"
      "bz,ypz,fhr,zxbz,djzl,hw,bc,gh,ph,hwzl,pz,hwsl,jdr,shy,jsy,fhy,sf,hy,zz,nz,by1,by2,by3,by4,by5,by6,by7,by8,by9,"
      "by10,jhsl,ywc,jwc,sy,sfwc");
}

Tfmunitfhdxxbf_wc::Tfmunitfhdxxbf_wc(QWidget* parent) : RecordBrowser(parent), ui(new Ui::Tfmunitfhdxxbf_wc) {
  ui->setupUi(this);
  setWindowState(windowState() | Qt::WindowMaximized);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenu1"));
  menu->addAction(ui->N1);
  menu->addSeparator();
  menu->addAction(ui->N2);
  menu->addSeparator();
  menu->addAction(ui->N5);
  ui->ToolButton9->setMenu(menu);
  connect(ui->ToolButton1, &QToolButton::clicked, this, &QDialog::close);
  connect(ui->ToolButton3, &QToolButton::clicked, this, &Tfmunitfhdxxbf_wc::ToolButton3Click);
  connect(ui->ToolButton14, &QToolButton::clicked, this, &Tfmunitfhdxxbf_wc::ToolButton14Click);
  connect(ui->ToolButton15, &QToolButton::clicked, this, &Tfmunitfhdxxbf_wc::ToolButton15Click);
  connect(ui->ToolButton16, &QToolButton::clicked, this, &Tfmunitfhdxxbf_wc::ToolButton16Click);
  connect(ui->ToolButton17, &QToolButton::clicked, this, &Tfmunitfhdxxbf_wc::ToolButton17Click);
  Controls c;
  c.grid = ui->suiDBGrid1;
  c.find = ui->ToolButton11;
  c.refresh = ui->ToolButton13;
  c.chooser = ui->ToolButton12;
  c.sortHint = ui->ToolButton4;
  c.exportButton = ui->ToolButton7;
  c.deleteButton = ui->ToolButton6;
  c.modify = ui->ToolButton19;
  c.save = ui->ToolButton8;
  c.n1 = ui->N1;
  c.n2 = ui->N2;
  c.n5 = ui->N5;
  c.count = ui->lblCount;
  Setup(c);
}

Tfmunitfhdxxbf_wc::~Tfmunitfhdxxbf_wc() { delete ui; }

bool Tfmunitfhdxxbf_wc::ModifyAllowed() const { return Allowed(QStringLiteral("105")) || Allowed(QStringLiteral("106")); }

QStringList Tfmunitfhdxxbf_wc::ReadOnlyCaptions() const {
  QStringList captions = CaptionsOf({QStringLiteral("czsj2"), QStringLiteral("czsj1")});
  captions << CaptionsOf({QStringLiteral("lsh"), QStringLiteral("bdh")});
  // 106 keeps the weights out of reach unless 105 grants them as well.
  if (Allowed(QStringLiteral("106")) && !Allowed(QStringLiteral("105")))
    captions << CaptionsOf({QStringLiteral("mz"), QStringLiteral("pz"), QStringLiteral("jz")});
  return captions;
}

QStringList Tfmunitfhdxxbf_wc::WeightCaptions() const {
  return CaptionsOf({QStringLiteral("mz"), QStringLiteral("pz"), QStringLiteral("jz")}) +
         CaptionsOf({QStringLiteral("bzwzl"), QStringLiteral("nkl"), QStringLiteral("jszl")});
}

void Tfmunitfhdxxbf_wc::ToolButton14Click() { MoveListRow(ListMove::First); }
void Tfmunitfhdxxbf_wc::ToolButton15Click() { MoveListRow(ListMove::Prior); }
void Tfmunitfhdxxbf_wc::ToolButton16Click() { MoveListRow(ListMove::Next); }
void Tfmunitfhdxxbf_wc::ToolButton17Click() { MoveListRow(ListMove::Last); }

void Tfmunitfhdxxbf_wc::ToolButton3Click() {
  // The form stays disabled until the message is shown: no second move, and no other command
  // of this form, starts meanwhile.
  if (extracting_) return;
  extracting_ = true;
  setEnabled(false);
  Connection* c = DM->mainConnect;
  QString failure;
  try {
    Transaction t(c, Transaction::Write);
    QList<qint64> keys;
    // What the moved records credit, summed per plan as spelt (plans compared as the table
    // compares them would merge spellings the table tells apart on one engine).
    QList<PlanLedger::PlanCredit> credits;
    {
      Query read(c);
      read.SetSQL(QStringLiteral("select lsh, jz, sfwc, rwh from dict_czjl_first where sfwc='是' order by lsh") +
                  c->ForUpdate());
      read.Open();
      for (read.First(); !read.Eof(); read.Next()) {
        keys << read.FieldByName(QStringLiteral("lsh")).AsLargeInt();
        const PlanLedger::RecordCredit moved{read.FieldByName(QStringLiteral("sfwc")).AsString(),
                                             read.FieldByName(QStringLiteral("rwh")).AsString(),
                                             read.FieldByName(QStringLiteral("jz")).AsFloat()};
        for (const PlanLedger::PlanCredit& credit : PlanLedger::Changes({}, moved)) {
          auto same = std::find_if(credits.begin(), credits.end(),
                                   [&](const PlanLedger::PlanCredit& p) { return p.rwh == credit.rwh; });
          if (same == credits.end())
            credits << credit;
          else
            same->amount += credit.amount;
        }
      }
    }
    const QString columns = CompletedRecordColumns();
    constexpr int kChunk = 500;
    for (int i = 0; i < keys.size(); i += kChunk)
      c->Execute(QStringLiteral("insert into  dict_czjl(") + columns + QStringLiteral(") select ") + columns +
                 QStringLiteral("  from  dict_czjl_first where lsh in (") + KeyList(keys, i, kChunk) +
                 QStringLiteral(") order by   lsh  asc"));
    // A record counts toward its plan once it is in DICT_CZJL, as one the station saved: a
    // later edit or delete in the browsers then changes the plan by what it credits here.
    for (const PlanLedger::PlanCredit& credit : credits) c->Execute(PlanLedger::CreditSql(credit));
    for (int i = 0; i < keys.size(); i += kChunk)
      c->Execute(QStringLiteral("delete from  dict_czjl_first where lsh in (") + KeyList(keys, i, kChunk) +
                 QStringLiteral(")"));
    t.Commit();
  } catch (const std::exception& e) {
    failure = CauseText(e);
    WriteErrorLog(&e, QStringLiteral("Tfmunitfhdxxbf_wc=>ExtractCompletedRecords"), QStringLiteral("提取已完成的记录"));
  }
  // The move's 200 ms pause, after its transaction and without a nested event loop: a pause
  // inside the transaction would hold the file's write lock (or the staging rows' locks)
  // while whatever the user or a device does runs inside it.
  After(200, this, [this, failure] {
    setEnabled(true);
    extracting_ = false;
    if (!failure.isEmpty())
      MessageBox(QStringLiteral("提取已完成的记录失败：") + failure, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning,
                 0, this);
    else
      MessageDlg(QStringLiteral("处理完成!"), MsgDlgType::Warning, MsgButtons::Yes);
  });
}
