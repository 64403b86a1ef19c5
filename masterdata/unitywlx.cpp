/*
 * Describes the goods-name dictionary Dict_HWName for DictionaryForm and adds a side panel for the
 * grades (规格) that dict_gg lists per goods name. Button1 shows or hides the panel and lists the
 * dict_gg rows whose pm equals the name in suiEdit2. A click in that list loads one grade into the
 * visible grade edit and its xh into a hidden number edit. The panel's buttons clear the edits for
 * a new grade, save it (an insert when no number is held, otherwise an update by xh and pm) or
 * delete it by xh, and each reopens the list. RowPicked reloads the list for the current name.
 */
#include "masterdata/unitywlx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "ui_DictionaryForm.h"

using namespace mdPublic;

DictionaryDescriptor UnitywlxDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_HWName");
  d.key = QStringLiteral("bm");
  d.right = QStringLiteral("125");
  d.caption = QStringLiteral("货物名称设置");
  d.size = QSize(900, 560);
  d.columns = {
      {QStringLiteral("bm"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("編碼："), 10, false, 0},
      {QStringLiteral("pm"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("品名："), 0, false, 0},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label3"), QStringLiteral("助記符："), 0, false, 0},
      {QStringLiteral("djzl"), QStringLiteral("suiEdit6"), QStringLiteral("Label4"), QStringLiteral("單件重量："), 0, true, 1},
      {QStringLiteral("bz"), QStringLiteral("suiEdit5"), QStringLiteral("Label5"), QStringLiteral("備註："), 10, false, 1}};
  d.pickBy = DictPickBy::KeyCaption;
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("编码不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("品名不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit4"), QStringLiteral("助记符不能为空，请输入!")),
              NumberCheck(QStringLiteral("suiEdit6"), NumberRules::Kind::Weight, QStringLiteral("单件重量"), true),
              DuplicateCheck()};
  // A new entry clears suiEdit1 to suiEdit4; suiEdit5 and suiEdit6 keep their text, while a delete
  // also clears suiEdit5.
  d.newClears = SuiEdits({1, 2, 3, 4});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4, 5});
  // Enter goes code, name, mnemonic, unit weight, then remark.
  d.enter = EnterChain(SuiEdits({1, 2, 4, 6, 5}));
  return d;
}

namespace {
// kName is the goods-name edit of the descriptor; the two grade edits are created in the
// constructor and later found by these object names.
const QString kName = QStringLiteral("suiEdit2");
const QString kSpec = QStringLiteral("suiEdit7");
const QString kSpecNo = QStringLiteral("suiEdit8");

void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }

// A grade number as SQL text; empty when it is none.
QString SpecNumber(const QString& text) {
  qint64 n = 0;
  return TryStrToInt64(Trim(text), n) ? SqlInt(n) : QString();
}
}  // namespace

Tfmunitywlx::Tfmunitywlx(QWidget* parent) : DictionaryForm(UnitywlxDescriptor(), parent) {
  Button1 = new QPushButton(QStringLiteral("規格---"), ui->EditPanel);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Puts the button at row 1, column 6 of the edit panel, whose layout is taken to be a grid.
  static_cast<QGridLayout*>(ui->EditPanel->layout())->addWidget(Button1, 1, 6);

  suiPanel5 = new QGroupBox(QStringLiteral("录入规格"), this);
  suiPanel5->setObjectName(QStringLiteral("suiPanel5"));
  auto* panel = new QVBoxLayout(suiPanel5);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("規格："), suiPanel5);
  label->setObjectName(QStringLiteral("Label6"));
  auto* spec = new QLineEdit(suiPanel5);
  spec->setObjectName(kSpec);
  auto* specNo = new QLineEdit(suiPanel5);
  specNo->setObjectName(kSpecNo);
  // The hidden number edit holds the xh of the grade that was picked; empty means the grade is
  // new.
  specNo->setVisible(false);
  row->addWidget(label);
  row->addWidget(spec);
  panel->addLayout(row);
  auto* buttons = new QHBoxLayout;
  suiButton1 = new QPushButton(QStringLiteral("添加"), suiPanel5);
  suiButton1->setObjectName(QStringLiteral("suiButton1"));
  suiButton2 = new QPushButton(QStringLiteral("删除"), suiPanel5);
  suiButton2->setObjectName(QStringLiteral("suiButton2"));
  suiButton3 = new QPushButton(QStringLiteral("保存"), suiPanel5);
  suiButton3->setObjectName(QStringLiteral("suiButton3"));
  for (QPushButton* b : {suiButton1, suiButton2, suiButton3}) {
    // With autoDefault off, Enter in the dialog does not press these buttons.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  Button1->setAutoDefault(false);
  panel->addLayout(buttons);
  DBGrid1 = new TDBGrid(suiPanel5);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panel->addWidget(DBGrid1);
  // ADOQuery1 uses the main connection and feeds only the grade grid.
  ADOQuery1 = new Query(DM->mainConnect, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  DBGrid1->SetDataSet(ADOQuery1);
  // The panel is attached beside the form but stays hidden until Button1 is pressed.
  AddSidePanel(suiPanel5);
  suiPanel5->setVisible(false);
  // Enter in the grade edits goes on to the goods' mnemonic, as in the name edit.
  AddEnterStep(spec, QStringLiteral("suiEdit4"));
  AddEnterStep(specNo, QStringLiteral("suiEdit4"));

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { DBGrid1CellClick(); });
  connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
  connect(suiButton3, &QPushButton::clicked, this, [this] { suiButton3Click(); });
}

void Tfmunitywlx::OpenSpecList(const QString& name) {
  try {
    // Lists only grades whose pm exactly equals the name; the 序号 alias is what DBGrid1CellClick
    // reads back.
    OpenQueryOn(ADOQuery1, QStringLiteral("select pm as 品名,gg as 规格,xh as 序号  from dict_gg  where  pm=") +
                               QuotedStr(name));
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitywlx=>OpenSpecList"), &e, QStringLiteral("规格列表没有读出。"));
  }
}

void Tfmunitywlx::RowPicked() {
  OpenSpecList(Text(kName));
  // A new row in the dictionary drops any grade that was being edited.
  findChild<QLineEdit*>(kSpec)->clear();
  findChild<QLineEdit*>(kSpecNo)->clear();
}

void Tfmunitywlx::Button1Click() {
  const QString name = Trim(Text(kName));
  if (name.isEmpty()) {
    Warn(QStringLiteral("品名不能为空，请输入!"));
    EditWidget(kName)->setFocus();
    return;
  }
  // The button toggles the panel; it lists the grades only when it opens the panel.
  if (suiPanel5->isHidden()) {
    suiPanel5->setVisible(true);
    OpenSpecList(name);
    findChild<QLineEdit*>(kSpec)->clear();
    findChild<QLineEdit*>(kSpecNo)->clear();
  } else {
    suiPanel5->setVisible(false);
  }
}

void Tfmunitywlx::DBGrid1CellClick() {
  // Without an open, non-empty grade list a click does nothing.
  if (!ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
  try {
    const QString number = SpecNumber(ADOQuery1->FieldByName(QStringLiteral("序号")).AsString());
    if (number.isEmpty()) return;
    Query* q = DM->adqbrush;
    // Re-reads the grade by xh instead of using the grid's values, so what is loaded is the stored
    // row.
    if (!OpenQueryOn(q, QStringLiteral("select * from dict_gg  where  xh=") + number)) return;
    // A grade deleted in the meantime empties both edits, so a following save inserts.
    const bool found = q->Active() && !q->IsEmpty();
    findChild<QLineEdit*>(kSpecNo)->setText(found ? q->FieldByName(QStringLiteral("xh")).AsString() : QString());
    findChild<QLineEdit*>(kSpec)->setText(found ? q->FieldByName(QStringLiteral("gg")).AsString() : QString());
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitywlx=>DBGrid1CellClick"), &e, QStringLiteral("所选的规格没有读出。"));
  }
}

void Tfmunitywlx::suiButton1Click() {
  findChild<QLineEdit*>(kSpec)->clear();
  // An empty number edit makes the next save an insert.
  findChild<QLineEdit*>(kSpecNo)->clear();
  findChild<QLineEdit*>(kSpec)->setFocus();
}

void Tfmunitywlx::suiButton3Click() {
  QLineEdit* spec = findChild<QLineEdit*>(kSpec);
  QLineEdit* specNo = findChild<QLineEdit*>(kSpecNo);
  const QString name = Trim(Text(kName));
  if (name.isEmpty()) {
    Warn(QStringLiteral("品名不能为空，请输入!"));
    EditWidget(kName)->setFocus();
    return;
  }
  if (Trim(spec->text()).isEmpty()) {
    Warn(QStringLiteral("规格不能为空，请输入!"));
    spec->setFocus();
    return;
  }
  // Whether the number edit is empty decides between insert and update.
  const bool isNew = specNo->text().isEmpty();
  QString sql;
  if (isNew) {
    sql = QStringLiteral("insert into  dict_gg(pm,gg) values(") + QuotedStr(name) + QLatin1Char(',') +
          QuotedStr(spec->text()) + QLatin1Char(')');
  } else {
    const QString number = SpecNumber(specNo->text());
    // A number that is not an integer stops the save without a message.
    if (number.isEmpty()) return;
    // Only the row of that number and that goods name changes.
    sql = QStringLiteral("update dict_gg set  gg=") + QuotedStr(Trim(spec->text())) + QStringLiteral("  where xh=") +
          number + QStringLiteral(" and  pm=") + QuotedStr(name);
  }
  const QString failed = QStringLiteral("保存失败，规格没有保存");
  // Returns the count of changed rows; a failure is reported inside the call.
  const int rows = ExecSQLRowsTold(sql, QStringLiteral("Tfmunitywlx=>suiButton3Click"), failed);
  // The list is reopened after every outcome, so it shows what is stored now.
  OpenSpecList(name);
  // Only a stored grade empties the panel: what was not stored stays to be saved again.
  if (rows > 0) {
    spec->clear();
    specNo->clear();
    ShowMessage(QStringLiteral("保存成功!"));
  } else if (rows == 0 && isNew) {
    ShowNoRowInserted(failed);
  } else if (rows == 0) {
    // The grade was deleted meanwhile, or the goods name was edited after the pick.
    MessageDlg(NoRowToUpdateText(), MsgDlgType::Information, MsgButtons::Yes);
  }
}

void Tfmunitywlx::suiButton2Click() {
  QLineEdit* specNo = findChild<QLineEdit*>(kSpecNo);
  if (Trim(specNo->text()).isEmpty()) {
    MessageDlg(QStringLiteral("对不起，请您先选中要删除的记录！"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  // The question shows the grade's number, not its text.
  if (MessageDlg(QStringLiteral("您确定要删除\"") + specNo->text() + QStringLiteral("\"记录吗？"),
                 MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES)
    return;
  const QString number = SpecNumber(specNo->text());
  if (number.isEmpty()) return;
  // A refusal is said, with its cause, and the list and the edits stay; a grade deleted
  // meanwhile is said, and the list shows it gone.
  if (!DeleteRowTold(QStringLiteral("delete from dict_gg  where  xh=") + number,
                     QStringLiteral("Tfmunitywlx=>suiButton2Click"), QStringLiteral("删除失败，规格没有删除")))
    return;
  // After a delete the list is reopened for the trimmed name, and both edits are cleared.
  OpenSpecList(Trim(Text(kName)));
  findChild<QLineEdit*>(kSpec)->clear();
  specNo->clear();
}
