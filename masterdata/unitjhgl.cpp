/*
 * Maintains the plan sheets of dict_jhgl in a dialog. A DictionaryList shows the rows, a click
 * loads one row into the edit panel, and the toolbar buttons draw a new plan number, save, delete,
 * search, filter and export. Plan numbers come from a ZY_SYSINFO counter that is advanced by a
 * compare-and-set update, so stations drawing at the same time retry instead of sharing a number.
 * A save either inserts and reads back the new lsh, or updates the loaded row; loadedWcsl_ and
 * loadedSfwc_ hold the progress values seen at load or at the last write, and an update writes
 * wcsl and sfwc only when they differ from those values. Enter in the panel moves along a fixed
 * chain through eventFilter, and Enter in the last field saves and then starts a new sheet.
 */
#include "masterdata/unitjhgl.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/GbkValidator.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/NumberRules.h"
#include "shell/PlanLedger.h"
#include "shell/Rights.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "shell/unitcx.h"
#include "ui_unitjhgl.h"

using namespace mdPublic;

namespace {

// The VIEWKEY of the ZY_SYSINFO row that counts the plan numbers.
const QString kPlanCounter = QStringLiteral("3");
// Other stations drawing at the same moment make a step draw again; this many lost races in
// a row mean something else keeps changing the counter.
constexpr int kDrawAttempts = 1000;

void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }

// Both the main Return key and the keypad Enter key count as Enter.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// --- plan numbers ---

QString NextDailyNumber(const QString& current, const QDate& today) {
  // The eight-character day prefix is what the stored counter is compared against.
  const QString day = FormatDateTime(QStringLiteral("yyyymmdd"), today);
  // A counter from another day, a shorter one or an empty one restarts the day at 001; only a
  // counter that begins with today's prefix is continued.
  if (current.left(8) != day) return day + QStringLiteral("001");
  // mid(8, 3) takes the three sequence digits after the prefix, so a prefix D with "007" gives
  // sequence 8.
  const int sequence = StrToInt(current.mid(8, 3)) + 1;
  // Three digits hold 999 numbers a day; a thousandth would repeat the day's first ones.
  if (sequence > 999) throw PlanNumberRefused("今天的计划单号已经用完！");
  // Left-pads the sequence to three digits: 8 gives "0008".right(3) = "008", and 100 gives
  // "000100".right(3) = "100".
  return day + (QStringLiteral("000") + QString::number(sequence)).right(3);
}

QString NextNumber(const QString& key) {
  // Optimistic loop: each pass reads the counter, computes its successor and stores it only if the
  // row still holds the value that was read.
  for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
    bool found = false;
    const QString current =
        ReadFirstValue(DM->adqRead,
                  QStringLiteral("SELECT KEYVALUES FROM ZY_SYSINFO  WHERE ZY_SYSINFO.VIEWKEY =") + QuotedStr(key), &found);
    // Without its row every drawing would give the same number.
    if (!found) throw PlanNumberRefused("计划单号计数器不存在！");
    const QString next = NextDailyNumber(current, Today());
    Query* q = DM->adqedit;
    q->Close();
    // The condition on the old value turns the update into a compare-and-set; coalesce makes a
    // NULL counter compare as an empty string.
    q->SetSQL(QStringLiteral("UPDATE ZY_SYSINFO   set KEYVALUES=") + QuotedStr(next) +
              QStringLiteral("  where VIEWKEY=") + QuotedStr(key) + QStringLiteral(" and coalesce(KEYVALUES,'')=") +
              QuotedStr(current));
    // Exactly one changed row means this station's number is stored and belongs to it alone; zero
    // rows means another station wrote first, and the loop reads again.
    if (q->ExecSQL() == 1) return next;
    // Another station drew between the read and the write: draw again from its number.
  }
  // Reached only after kDrawAttempts lost races in a row; no write of this call has succeeded, so
  // the counter keeps the other stations' value.
  throw DbError(QStringLiteral("计划单号计数器 %1 一直被其他站点修改，未能取号").arg(key));
}

QString PlanNumber() {
  bool found = false;
  // Only whether the InforCode row exists matters; its Infor value is not used.
  ReadFirstValue(DM->adqRead, QStringLiteral("select Infor from InforCode where code='0417'"), &found);
  // Without that row every new sheet gets JH1001 and the counter is neither read nor written.
  return found ? QStringLiteral("JH") + NextNumber(kPlanCounter) : QStringLiteral("JH1001");
}

// --- the form ---

Tfmunitjhgl::Tfmunitjhgl(QWidget* parent) : QDialog(parent), ui(new Ui::Tfmunitjhgl) {
  ui->setupUi(this);
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  // The list is bound to the grid and to suiEdit3, which SetLoaded fills with the loaded lsh; that
  // edit stays hidden.
  list = new DictionaryList(this, ui->suiDBGrid1, ui->suiEdit3);
  ui->suiEdit3->setVisible(false);
  ui->ToolButton9->setVisible(false);
  // The grid is read-only; rows change only through the panel and the save.
  ui->suiDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  // Lengths in GBK bytes, as the columns were sized.
  const struct {
    QLineEdit* edit;
    int bytes;
  } limits[] = {{ui->suiEdit15, 25}, {ui->suiEdit16, 10}, {ui->suiEdit17, 10}, {ui->suiEdit1, 25},
                {ui->suiEdit7, 10},  {ui->suiEdit8, 10},  {ui->suiEdit9, 10},  {ui->suiEdit10, 10},
                {ui->suiEdit11, 10}, {ui->suiEdit12, 10}, {ui->suiEdit13, 10}, {ui->suiEdit14, 10}};
  // Twelve edits get a byte-length limit; the edits suiEdit2 to suiEdit6 get none here.
  for (const auto& l : limits) l.edit->setValidator(new GbkLengthValidator(l.bytes, l.edit));

  // The panel's fields follow their own Enter chain (FieldKeyDown).
  const QList<QWidget*> fields{ui->suiEdit15, ui->suiEdit16, ui->suiEdit17, ui->suiEdit1,  ui->suiEdit2,
                               ui->suiEdit3,  ui->suiEdit4,  ui->suiEdit5,  ui->suiEdit6,  ui->suiEdit7,
                               ui->suiEdit8,  ui->suiEdit9,  ui->suiEdit10, ui->suiEdit11, ui->suiEdit12,
                               ui->suiEdit13, ui->suiEdit14};
  for (QWidget* w : fields) {
    // The mark keeps the generic Enter-as-Tab filter off these fields, so that only FieldKeyDown
    // moves focus in the panel.
    w->setProperty(kNoEnterAsTab, true);
    w->installEventFilter(this);
  }
  // suiEdit4 is a combo box whose inner line edit receives the keys, so that inner edit is marked
  // and filtered as well.
  if (QLineEdit* e = ui->suiEdit4->lineEdit()) {
    e->setProperty(kNoEnterAsTab, true);
    e->installEventFilter(this);
  }
  // The generic Enter-as-Tab handling covers the rest of the dialog.
  EnterAsTabFilter::Install(this);

  connect(ui->suiDBGrid1, &QAbstractItemView::clicked, this, [this] { suiDBGrid1CellClick(); });
  connect(ui->ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
  connect(ui->ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
  connect(ui->ToolButton11, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
  connect(ui->ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
  connect(ui->ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(ui->ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
  connect(ui->ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
  connect(ui->ToolButton8, &QToolButton::clicked, this, [this] { ToolButton8Click(); });
  connect(ui->suiButton8, &QToolButton::clicked, this, [this] { suiButton8Click(); });
  connect(ui->Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(ui->bt_thdw, &QPushButton::clicked, this, [this] { bt_thdwClick(); });
  connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ui->Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(ui->Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(ui->Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(ui->Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  // Runs after every connection is made, so the list is open and the panel is empty before the
  // dialog is shown.
  FormCreate();
}

Tfmunitjhgl::~Tfmunitjhgl() { delete ui; }

QString Tfmunitjhgl::UpdatedMeanwhileText() { return QStringLiteral("对不起，此计划单已被更新，请重新选择后再保存！"); }

QString Tfmunitjhgl::SaveFailedText() { return QStringLiteral("保存失败，计划单没有保存"); }

void Tfmunitjhgl::FormCreate() {
  list->SetTable(QStringLiteral("dict_jhgl"), QStringLiteral("lsh"));
  list->Open();
  // Maps thirteen columns of the list to the labels of their edits.
  list->CaptionLabels({{QStringLiteral("jhdh"), ui->Label1},
                       {QStringLiteral("rwh"), ui->Label2},
                       {QStringLiteral("sfwc"), ui->Label3},
                       {QStringLiteral("ywlb"), ui->Label4},
                       {QStringLiteral("jhsl"), ui->Label5},
                       {QStringLiteral("wcsl"), ui->Label6},
                       {QStringLiteral("hwmc"), ui->Label7},
                       {QStringLiteral("hzmc"), ui->Label8},
                       {QStringLiteral("gg"), ui->Label9},
                       {QStringLiteral("jhdj"), ui->Label10},
                       {QStringLiteral("ghdw"), ui->Label11},
                       {QStringLiteral("shdw"), ui->Label12},
                       {QStringLiteral("bz"), ui->Label13}});
  ClearPanel();
}

// An exception from the rights check is reported and counts as no right, so each caller just
// stops.
bool Tfmunitjhgl::Granted(const QString& code) {
  try {
    return HasFunctionRight(code);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitjhgl=>HasFunctionRight ") + code, &e, QStringLiteral("操作没有执行。"));
    return false;
  }
}

void Tfmunitjhgl::ClearPanel() {
  for (QLineEdit* e : {ui->suiEdit1, ui->suiEdit2, ui->suiEdit3, ui->suiEdit5, ui->suiEdit6, ui->suiEdit7, ui->suiEdit8,
                       ui->suiEdit9, ui->suiEdit10, ui->suiEdit11, ui->suiEdit12, ui->suiEdit13, ui->suiEdit14,
                       ui->suiEdit15, ui->suiEdit16, ui->suiEdit17})
    e->clear();
  // Index -1 leaves no item selected; the editable text is cleared separately, because the combo
  // accepts typed text.
  ui->suiEdit4->setCurrentIndex(-1);
  ui->suiEdit4->setEditText(QString());
  // Resets the progress baseline, so a later update compares against 0 and an empty flag.
  loadedWcsl_ = 0;
  loadedSfwc_.clear();
}

// The lsh goes into the hidden suiEdit3, and the two values become the baseline that the next
// update compares against.
void Tfmunitjhgl::SetLoaded(const QString& lsh, double wcsl, const QString& sfwc) {
  ui->suiEdit3->setText(lsh);
  loadedWcsl_ = wcsl;
  loadedSfwc_ = sfwc;
}

void Tfmunitjhgl::suiDBGrid1CellClick() {
  // A click with no row under the 流水号 caption, or with a key that is not an integer, leaves the
  // panel unchanged.
  const std::optional<QString> key = list->PickedKey(QStringLiteral("流水号"));
  if (!key) return;
  qint64 lsh = 0;
  if (!TryStrToInt64(key->trimmed(), lsh)) return;
  try {
    Query* q = DM->adqbrush;
    q->Close();
    q->SetSQL(QStringLiteral("select * from ") + list->Table() + QStringLiteral("  where  lsh=") + SqlInt(lsh));
    q->Open();
    if (q->Eof()) {
      // Deleted by another station meanwhile.
      ClearPanel();
      return;
    }
    // Every column is read as text, including the numeric ones.
    auto text = [q](const char* column) { return q->FieldByName(QString::fromLatin1(column)).AsString(); };
    ui->suiEdit1->setText(text("jhdh"));
    ui->suiEdit2->setText(text("rwh"));
    ui->suiEdit4->setEditText(text("sfwc"));
    ui->suiEdit5->setText(text("ywlb"));
    ui->suiEdit6->setText(text("jhsl"));
    ui->suiEdit7->setText(text("wcsl"));
    ui->suiEdit8->setText(text("hwmc"));
    ui->suiEdit9->setText(text("hzmc"));
    ui->suiEdit10->setText(text("gg"));
    ui->suiEdit11->setText(text("jhdj"));
    ui->suiEdit12->setText(text("ghdw"));
    ui->suiEdit13->setText(text("shdw"));
    ui->suiEdit14->setText(text("bz"));
    ui->suiEdit16->setText(text("ch"));
    ui->suiEdit17->setText(text("jsy"));
    ui->suiEdit15->setText(text("kh"));
    // The baseline is taken from the same read as the edits, so the next save compares against
    // exactly what was shown.
    SetLoaded(text("lsh"), q->FieldByName(QStringLiteral("wcsl")).AsFloat(), text("sfwc"));
    q->Close();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitjhgl=>suiDBGrid1CellClick"), &e, QStringLiteral("所选的计划单没有读出。"));
  }
}

bool Tfmunitjhgl::ToolButton4Click() {
  // Needs right 112; without it nothing in the panel changes.
  if (!Granted(QStringLiteral("112"))) return false;
  QString number;
  try {
    number = PlanNumber();
  } catch (const PlanNumberRefused& e) {
    Warn(e.Text());
    return false;
  } catch (const ConvertError& e) {
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return false;
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfmunitjhgl=>PlanNumber"), &e, QStringLiteral("没有取到计划单号。"));
    return false;
  }
  ui->suiEdit1->setText(number);
  // The task number is the plan number plus "-01": JH1001 gives JH1001-01.
  ui->suiEdit2->setText(number + QStringLiteral("-01"));
  // suiEdit15 to suiEdit17 are left alone, so the card, vehicle and driver carry over into the new
  // sheet. Clearing suiEdit3 drops the loaded lsh.
  for (QLineEdit* e : {ui->suiEdit3, ui->suiEdit5, ui->suiEdit6, ui->suiEdit7, ui->suiEdit8, ui->suiEdit9, ui->suiEdit10,
                       ui->suiEdit11, ui->suiEdit12, ui->suiEdit13, ui->suiEdit14})
    e->clear();
  ui->suiEdit4->setEditText(QString());
  // The new sheet has no stored progress yet, so the baseline is reset.
  loadedWcsl_ = 0;
  loadedSfwc_.clear();
  // Focus goes to the card edit, the first edit of the Enter chain.
  ui->suiEdit15->setFocus();
  return true;
}

bool Tfmunitjhgl::ParseNumbers(double* jhsl, double* wcsl, double* jhdj) {
  // The plan's quantities are weights (they count settlement weights), its price a price.
  const struct {
    QLineEdit* edit;
    const char16_t* caption;
    NumberRules::Kind kind;
    double* value;
  } numbers[] = {{ui->suiEdit6, u"计划数量", NumberRules::Kind::Weight, jhsl},
                 {ui->suiEdit7, u"完成数量", NumberRules::Kind::Weight, wcsl},
                 {ui->suiEdit11, u"计划价格", NumberRules::Kind::Price, jhdj}};
  // Checks the edits in order; at the first failure it warns and returns, and the outputs of the
  // edits before it are already written.
  for (const auto& n : numbers) {
    const NumberRules::Checked checked = NumberRules::Check(n.kind, n.edit->text(), QString::fromUtf16(n.caption));
    if (!checked.ok) {
      Warn(checked.message);
      n.edit->setFocus();
      return false;
    }
    *n.value = checked.value;
  }
  return true;
}

bool Tfmunitjhgl::ToolButton8Click() {
  // The checks run in order: plan number, task number, then the rights check after the empty
  // numbers are filled in.
  if (ui->suiEdit1->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("计划单号不能为空，请输入!"));
    ui->suiEdit1->setFocus();
    return false;
  }
  if (ui->suiEdit2->text().trimmed().isEmpty()) {
    Warn(QStringLiteral("任务号不能为空，请输入!"));
    ui->suiEdit2->setFocus();
    return false;
  }
  // Empty quantity and price edits become "0" before parsing, so they pass the number check and
  // are stored as zero.
  for (QLineEdit* e : {ui->suiEdit6, ui->suiEdit7, ui->suiEdit11})
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
  // Without right 113 the list is still refreshed, and false is returned with the panel as it was.
  if (!Granted(QStringLiteral("113"))) {
    list->Refresh();
    return false;
  }
  double jhsl = 0, wcsl = 0, jhdj = 0;
  if (!ParseNumbers(&jhsl, &wcsl, &jhdj)) return false;

  // Every text column goes through QuotedStr.
  auto text = [](QLineEdit* e) { return QuotedStr(e->text()); };
  // The flag comes from the combo's current text, which for an editable combo is what is typed or
  // chosen.
  const QString sfwc = ui->suiEdit4->currentText();
  const QString table = list->Table();
  bool written = false;
  QString sql;
  try {
    if (list->IsNew()) {
      sql = QStringLiteral("insert into  ") + table +
            QStringLiteral("(kh,ch,jsy,jhdh,rwh,sfwc,ywlb,jhsl,wcsl,hwmc,hzmc,gg,jhdj,ghdw,shdw,bz) values(") +
            QStringList{text(ui->suiEdit15), text(ui->suiEdit16), text(ui->suiEdit17), text(ui->suiEdit1),
                        text(ui->suiEdit2),  QuotedStr(sfwc),     text(ui->suiEdit5),  SqlFloat(jhsl),
                        PlanLedger::DoneQuantitySql(wcsl), text(ui->suiEdit8),  text(ui->suiEdit9),  text(ui->suiEdit10),
                        SqlFloat(jhdj),      text(ui->suiEdit12), text(ui->suiEdit13), text(ui->suiEdit14)}
                .join(QLatin1Char(',')) +
            QStringLiteral(") returning lsh");
      // The new row's number is read back, so that the next save updates this row instead of
      // inserting a second sheet under the same task number.
      Query* q = DM->qryExec;
      q->Close();
      q->SetSQL(sql);
      // Open rather than ExecSQL, because "returning lsh" yields a result row that has to be read.
      q->Open();
      // No result row leaves lsh empty, which is treated below as no sheet stored.
      const QString lsh = q->Eof() ? QString() : q->Fields(0).AsString();
      q->Close();
      if (lsh.isEmpty()) {
        // The database took the statement without storing a sheet: the panel stays new.
        ShowNoRowInserted(SaveFailedText());
      } else {
        // From here on the panel describes the inserted row, so Enter in the last field or a
        // second save updates this row.
        SetLoaded(lsh, wcsl, sfwc);
        written = true;
      }
    } else {
      qint64 lsh = 0;
      // A loaded key that is not an integer throws; the catch below reports it with the statement
      // still empty.
      if (!TryStrToInt64(list->LoadedKey().trimmed(), lsh))
        throw DbError(QStringLiteral("流水号“%1”不是整数").arg(list->LoadedKey()));
      // The done quantity and the completion flag belong to the weighing stations, which add to
      // them while the sheet is open here: they are written only when the operator changed
      // them, and then only while the row still holds what was loaded.
      // Quantities compare as the ledger stores them: a done quantity read back and left as
      // it was is unchanged.
      const bool progress =
          PlanLedger::DoneQuantitySql(wcsl) != PlanLedger::DoneQuantitySql(loadedWcsl_) || sfwc != loadedSfwc_;
      sql = QStringLiteral("update ") + table + QStringLiteral(" set  jhdh=") + text(ui->suiEdit1) +
            QStringLiteral(" ,rwh=") + text(ui->suiEdit2);
      // The flag is written only with progress; otherwise the stored flag is kept.
      if (progress) sql += QStringLiteral(" ,sfwc=") + QuotedStr(sfwc);
      sql += QStringLiteral(" ,ywlb=") + text(ui->suiEdit5) + QStringLiteral(" ,jhsl=") + SqlFloat(jhsl);
      // An unchanged done quantity keeps what the stations added; one never written becomes 0.
      sql += progress ? QStringLiteral(" ,wcsl=") + PlanLedger::DoneQuantitySql(wcsl)
                      : QStringLiteral(" ,wcsl=coalesce(wcsl,0)");
      sql += QStringLiteral(" ,hwmc=") + text(ui->suiEdit8) + QStringLiteral(" ,hzmc=") + text(ui->suiEdit9) +
             QStringLiteral(" ,gg=") + text(ui->suiEdit10) + QStringLiteral(" ,jhdj=") + SqlFloat(jhdj) +
             QStringLiteral(" ,ghdw=") + text(ui->suiEdit12) + QStringLiteral(" ,shdw=") + text(ui->suiEdit13) +
             QStringLiteral(" ,bz=") + text(ui->suiEdit14) + QStringLiteral(" ,kh=") + text(ui->suiEdit15) +
             QStringLiteral(" ,ch=") + text(ui->suiEdit16) + QStringLiteral(" ,jsy=") + text(ui->suiEdit17) +
             QStringLiteral(" where lsh=") + SqlInt(lsh);
      // The guard makes the update fail when another station changed wcsl or sfwc after the load;
      // without progress the update is unconditional.
      if (progress)
        sql += QStringLiteral(" and ") + PlanLedger::SameDoneQuantitySql(loadedWcsl_) +
               QStringLiteral(" and coalesce(sfwc,'')=") + QuotedStr(loadedSfwc_);
      Query* q = DM->qryExec;
      q->Close();
      q->SetSQL(sql);
      if (q->ExecSQL() > 0) {
        written = true;
        // The baseline moves to the written values only when they were written; otherwise it stays
        // as loaded.
        if (progress) SetLoaded(list->LoadedKey(), wcsl, sfwc);
      } else {
        bool exists = false;
        // With the guard, zero rows can mean the row exists with changed progress, so a lookup
        // tells that case from a row that is gone; without the guard only a missing row explains
        // zero.
        if (progress)
          ReadFirstValue(DM->adqRead, QStringLiteral("select lsh from ") + table + QStringLiteral(" where lsh=") + SqlInt(lsh),
                    &exists);
        Warn(exists ? UpdatedMeanwhileText() : NoRowToUpdateText());
      }
    }
  } catch (const std::exception& e) {
    // Any exception, from either branch, is reported together with the statement that was built.
    ShowWriteFailure(QStringLiteral("Tfmunitjhgl=>ToolButton8Click"), SaveFailedText(), e, sql);
  }
  // The list is refreshed after every attempt that got past the checks, whether or not it wrote.
  list->Refresh();
  return written;
}

void Tfmunitjhgl::ToolButton6Click() {
  // Nothing is loaded while the panel is new, so there is nothing to delete.
  if (list->IsNew()) {
    MessageDlg(QStringLiteral("对不起，请您先选中要删除的数据！"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  if (MessageDlg(QStringLiteral("您确定要删除\"") + ui->suiEdit1->text() + QStringLiteral("\"的数据吗？"),
                 MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES)
    return;
  // The confirmation comes before the rights check.
  if (!Granted(QStringLiteral("114"))) return;
  qint64 lsh = 0;
  // A loaded key that is not an integer stops the delete without a message.
  if (!TryStrToInt64(list->LoadedKey().trimmed(), lsh)) return;
  // A refusal is said, with its cause, and the list and the panel stay; a sheet deleted
  // meanwhile by another station is said, and the list shows it gone.
  if (!DeleteRowTold(QStringLiteral("delete from dict_jhgl where lsh=") + SqlInt(lsh),
                     QStringLiteral("Tfmunitjhgl=>ToolButton6Click"), QStringLiteral("删除失败，计划单没有删除")))
    return;
  list->Refresh();
  // Starts a new sheet, which draws a fresh plan number when the InforCode row exists, so a
  // successful delete advances the counter.
  ToolButton4Click();
}

void Tfmunitjhgl::ToolButton11Click() {
  // Search needs right 111; the other list actions need no right here.
  if (Granted(QStringLiteral("111"))) list->Find();
}

void Tfmunitjhgl::ToolButton12Click() { list->ChooseColumns(); }

void Tfmunitjhgl::ToolButton13Click() { list->Refresh(); }

void Tfmunitjhgl::ToolButton5Click() { list->ModifyHint(); }

void Tfmunitjhgl::ToolButton3Click() { list->Export(); }

void Tfmunitjhgl::suiButton8Click() { close(); }

void Tfmunitjhgl::Pick(QLineEdit* edit, const QString& table, const QString& codeField, const QString& nameField,
                       const QString& mnemonicField, bool trim) {
  LookupRequest request;
  request.table = table;
  request.codeField = codeField;
  request.nameField = nameField;
  request.mnemonicField = mnemonicField;
  bool accepted = false;
  // Opens the lookup on the given table and fields; the mnemonic field may be empty, as for
  // Dict_gg.
  const QString chosen = Tfmunitcx::Choose(request, this, &accepted);
  // A dialog closed without a choice changes nothing.
  if (!accepted) return;
  // Only an accepted choice replaces the edit's text; the goods-name picker asks for it trimmed.
  edit->setText(trim ? chosen.trimmed() : chosen);
}

void Tfmunitjhgl::Button5Click() {
  Pick(ui->suiEdit5, QStringLiteral("DICT_YWLX"), QStringLiteral("bm"), QStringLiteral("ywlb"), QStringLiteral("zjf"),
       false);
  // Only this picker puts focus back on its edit.
  ui->suiEdit5->setFocus();
}

void Tfmunitjhgl::bt_thdwClick() {
  Pick(ui->suiEdit8, QStringLiteral("Dict_HWName"), QStringLiteral("bm"), QStringLiteral("pm"), QStringLiteral("zjf"),
       true);
}

void Tfmunitjhgl::Button1Click() {
  // The owner (货主) and the consignee both pick from Dict_THName, by dwbm and thdw.
  Pick(ui->suiEdit9, QStringLiteral("Dict_THName"), QStringLiteral("dwbm"), QStringLiteral("thdw"),
       QStringLiteral("zjf"), false);
}

void Tfmunitjhgl::Button2Click() {
  Pick(ui->suiEdit10, QStringLiteral("Dict_gg"), QStringLiteral("pm"), QStringLiteral("gg"), QString(), false);
}

void Tfmunitjhgl::Button3Click() {
  Pick(ui->suiEdit12, QStringLiteral("Dict_DWName"), QStringLiteral("bm"), QStringLiteral("ghdw"),
       QStringLiteral("zjf"), false);
}

void Tfmunitjhgl::Button4Click() {
  Pick(ui->suiEdit13, QStringLiteral("Dict_THName"), QStringLiteral("dwbm"), QStringLiteral("thdw"),
       QStringLiteral("zjf"), false);
}

void Tfmunitjhgl::Button6Click() {
  Pick(ui->suiEdit17, QStringLiteral("Dict_Car"), QStringLiteral("ch"), QStringLiteral("zxbz"), QStringLiteral("zjf"),
       false);
}

bool Tfmunitjhgl::FieldKeyDown(QWidget* field, int key) {
  if (!IsEnter(key)) return false;
  // Keys arrive from the combo's inner line edit, so that edit is mapped to the combo to match the
  // chain.
  if (ui->suiEdit4->lineEdit() && field == ui->suiEdit4->lineEdit()) field = ui->suiEdit4;
  // Enter in 备注 saves; only a save that wrote its row goes on to a new sheet.
  if (field == ui->suiEdit14) {
    // A sheet whose save stopped at a check or failed stays on the panel.
    if (ToolButton8Click()) ToolButton4Click();
    return true;
  }
  // suiEdit3 is hidden and not in the chain, so Enter there moves to the task number.
  if (field == ui->suiEdit3) {
    ui->suiEdit2->setFocus();
    return true;
  }
  // The chain runs card, vehicle, driver, plan number, task number, flag, then the sheet's fields;
  // suiEdit14 is last and is handled above.
  const QWidget* chain[] = {ui->suiEdit15, ui->suiEdit16, ui->suiEdit17, ui->suiEdit1,  ui->suiEdit2,  ui->suiEdit4,
                            ui->suiEdit5,  ui->suiEdit6,  ui->suiEdit7,  ui->suiEdit8,  ui->suiEdit9,  ui->suiEdit10,
                            ui->suiEdit11, ui->suiEdit12, ui->suiEdit13, ui->suiEdit14};
  // The bound i + 1 stops before the last entry, so a field without a successor falls through to
  // false.
  for (size_t i = 0; i + 1 < std::size(chain); ++i) {
    if (chain[i] == field) {
      const_cast<QWidget*>(chain[i + 1])->setFocus();
      return true;
    }
  }
  // False lets the key go on to normal handling.
  return false;
}

bool Tfmunitjhgl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (QWidget* field = qobject_cast<QWidget*>(watched))
      if (FieldKeyDown(field, static_cast<QKeyEvent*>(event)->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void RegisterPlanSheetForm() {
  // Registers a factory under the class name that builds the dialog with the given parent.
  RegisterForm(QStringLiteral("Tfmunitjhgl"), [](QWidget* p) { return new Tfmunitjhgl(p); });
}
