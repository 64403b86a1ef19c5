#include "shell/unitbrush.h"

#include <limits>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/text/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_unitbrush.h"

using namespace mdPublic;

namespace {

// xh is text holding whole numbers: "order by xh" alone would put 10 before 2, so
// rows are ordered by the length of the number first, which gives the numeric order
// (the order the lists use) on both engines.
const char kNumericOrder[] = " order by length(xh),xh";

QString ListSql(const QString& table) {
  return QStringLiteral("select * from Dict_sz  where bm=") + QuotedStr(table) + QLatin1String(kNumericOrder);
}

// An error that ends a command is shown with its message in a plain box: the user learns
// what the database refused, and the form stays open to try again.
void ShowError(const std::exception& e) { ShowMessage(ErrorBoxText(e)); }

}  // namespace

Tfmbrush::Tfmbrush(ListQuery* list, QWidget* parent) : QDialog(parent), ui(new Ui::Tfmbrush), list_(list) {
  ui->setupUi(this);
  ADOQuery1 = new Query(DM->mainConnect, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  ui->DBGrid1->SetDataSet(ADOQuery1);
  ui->DBGrid1->SetColumns({{QStringLiteral("xh"), QStringLiteral("序号"), 60},
                           {QStringLiteral("jdzwmc"), QStringLiteral("项目名称"), 180},
                           {QStringLiteral("bz"), QStringLiteral("显示"), 60}});
  // The list shows the order being edited; sorting it by a heading would hide that.
  ui->DBGrid1->SetTitleSort(false);

  connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tfmbrush::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tfmbrush::BitBtn2Click);
  connect(ui->BitBtn3, &QPushButton::clicked, this, &Tfmbrush::BitBtn3Click);
  connect(ui->BitBtn4, &QPushButton::clicked, this, &Tfmbrush::BitBtn4Click);
  FormCreate();
}

Tfmbrush::~Tfmbrush() { delete ui; }

void Tfmbrush::OpenList() { OpenQueryOn(ADOQuery1, ListSql(list_->table)); }

void Tfmbrush::FormCreate() {
  try {
    if (!OpenQueryOn(ADOQuery1, ListSql(list_->table))) return;
    ui->suiPanel1->setText(QStringLiteral("共") + QString::number(ADOQuery1->RecordCount()) +
                           QStringLiteral("条"));
  } catch (const std::exception& e) {
    // The list stays closed, so nothing on it can be flipped or moved; the panel keeps its text.
    ShowDatabaseReadError(QStringLiteral("Tfmbrush=>FormCreate"), &e, QStringLiteral("字段列表没有读出。"));
  }
}

QStringList Tfmbrush::ProtectedCaptions() {
  QStringList names;
  // The record's date and two weighing times, then its ticket number, serial number
  // and ninth spare field.
  for (const auto& three :
       {QStringList{QStringLiteral("称重日期"), QStringLiteral("称重时间2"), QStringLiteral("称重时间1")},
        QStringList{QStringLiteral("磅单号"), QStringLiteral("流水号"), QStringLiteral("备用字段9")}}) {
    LookupRequest request;
    request.table = QStringLiteral("DICT_CZJL");
    request.codeField = three[0];
    request.nameField = three[1];
    request.mnemonicField = three[2];
    LookupCaptions(&request);
    names << request.codeField << request.nameField << request.mnemonicField;
  }
  names << list_->keyField;
  return names;
}

void Tfmbrush::DBGrid1DblClick() {
  // Every listed table has its rows; an empty or closed list has nothing to flip.
  if (!ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
  try {
    const QStringList protectedNames = ProtectedCaptions();
    ADOQuery1->Edit();
    const QString caption = ADOQuery1->FieldByName(QStringLiteral("jdzwmc")).AsString().trimmed();
    if (protectedNames.contains(caption)) {
      ADOQuery1->Cancel();
      return;
    }
    Field bz = ADOQuery1->FieldByName(QStringLiteral("bz"));
    bz.SetAsString(bz.AsString() == QStringLiteral("√") ? QStringLiteral("×") : QStringLiteral("√"));
    ADOQuery1->Post();
  } catch (const std::exception& e) {
    ADOQuery1->Cancel();
    ShowError(e);
  }
}

void Tfmbrush::BitBtn1Click() { MoveField(true); }

void Tfmbrush::BitBtn2Click() { MoveField(false); }

// The field at n changes places with the one at n - 1 (up) or n + 1 (down). Both rows
// are marked first (n + "u", n + "d") so that no two rows share a number at any step.
// The four updates are one transaction: a failure rolls them all back, so no mark stays.
void Tfmbrush::MoveField(bool up) {
  if (!ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
  const QString n = ADOQuery1->FieldByName(QStringLiteral("xh")).AsString().trimmed();
  QString cursorTo = n;
  try {
    const QString table = QuotedStr(list_->table);
    OpenQueryOn(DM->adqbrush, up ? QStringLiteral("select xh from Dict_sz  where bm=") + table +
                                       QStringLiteral(" order by length(xh)  ASC,xh  ASC")
                                 : QStringLiteral("select  xh from Dict_sz  where bm=") + table +
                                       QStringLiteral(" order by length(xh) desc,xh desc"));
    if (DM->adqbrush->Active() && !DM->adqbrush->IsEmpty() &&
        DM->adqbrush->FieldByName(QStringLiteral("xh")).AsString().trimmed() == n)
      return;  // already first (last)

    const qint64 position = StrToInt64(n);
    // No neighbour number exists past either end of the range: nothing to change places with.
    if (position == (up ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max())) return;
    const QString other = QString::number(position + (up ? -1 : 1));
    const QString movingMark = n + (up ? QStringLiteral("u") : QStringLiteral("d"));
    const QString otherMark = n + (up ? QStringLiteral("d") : QStringLiteral("u"));
    auto update = [&](const QString& to, const QString& from) {
      return QStringLiteral("update Dict_sz set xh=") + QuotedStr(to) + QStringLiteral(" where bm=") + table +
             QStringLiteral(" and xh=") + QuotedStr(from);
    };
    const QStringList statements{update(movingMark, n), update(otherMark, other), update(other, movingMark),
                                 update(n, otherMark)};

    Transaction move(DM->mainConnect);
    bool failed = false;  // a data-set error, shown by ExecQueryOn
    for (const QString& sql : statements)
      if ((failed = !ExecQueryOn(DM->adqedit, sql))) break;
    if (!failed) {
      move.Commit();
      cursorTo = other;
    }
  } catch (const std::exception& e) {
    ShowError(e);
  }
  try {
    OpenList();
    // A row no longer there leaves the cursor where the list opened.
    if (ADOQuery1->Active()) (void)ADOQuery1->Locate(QStringLiteral("xh"), {cursorTo});
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void Tfmbrush::BitBtn3Click() {
  try {
    LoadVisibleFields(list_->table, list_);
    list_->where = QStringLiteral("  where 1=2");
    BuildCaptionSelectWhere(list_, DM->qryOpenDs);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void Tfmbrush::BitBtn4Click() { close(); }
