/*
 * Builds the import dialog from a Member and runs the whole command inside the 确 定 click: one
 * snapshot, then preview, GBK refusal, the empty-file case, confirmation, optional validation and
 * the import. Memo lines from the engine are buffered in pendingMemo_ and reach the widget only at
 * Repaint, which a shared timer (sinceRepaint_ against repaintMs_) throttles for the memo sink and
 * the line-end sink alike. The progress bar's maximum is the preview's line count. The position
 * record is written at throttled line ends and once more after a successful import.
 */
#include "packing/FileImportForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "packing/FileImportEngine.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

// The Member decides the object name, the captions, the open dialog's filter, whether the memo
// shows scroll bars and whether the command asks before the preview.
FileImportForm::FileImportForm(QWidget* parent, const Member& member) : QDialog(parent), member_(member) {
  setObjectName(member.objectName);
  setWindowTitle(member.caption);
  resize(620, 460);
  auto* outer = new QVBoxLayout(this);
  Label1 = new QLabel(member.title, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setStyleSheet(QStringLiteral("color: navy"));
  Label1->setAlignment(Qt::AlignCenter);
  outer->addWidget(Label1);
  Label2 = new QLabel(QStringLiteral("请输入路径和文件名："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  outer->addWidget(Label2);
  auto* pathRow = new QHBoxLayout;
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Button3 = new QPushButton(QStringLiteral("查找文件"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  pathRow->addWidget(Edit2, 1);
  pathRow->addWidget(Button3);
  outer->addLayout(pathRow);
  Label3 = new QLabel(QStringLiteral("导入信息："), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  outer->addWidget(Label3);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Lines are only added and cleared: an undo history of a million lines would cost time and memory.
  Memo1->setUndoRedoEnabled(false);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  if (!member.scrollBars) {
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  outer->addWidget(Memo1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  outer->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("确 定"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  suiButton1 = new QPushButton(QStringLiteral("取消"), this);
  suiButton1->setObjectName(QStringLiteral("suiButton1"));
  // Enter in the path edit presses no button: only a click imports.
  Button1->setAutoDefault(false);
  suiButton1->setAutoDefault(false);
  Button3->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(suiButton1);
  outer->addLayout(buttons);
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
}

void FileImportForm::Button3Click() {
  // A cancelled dialog empties the path.
  Edit2->setText(GetOpenFileName(this, QString(), QString(), member_.filter));
}

void FileImportForm::suiButton1Click() { close(); }

// Only buffers the line; memoLines_ counts it at once, so MemoLines() and the progress value
// include lines the widget does not show yet.
void FileImportForm::AddMemoLine(const QString& line) {
  pendingMemo_ << line;
  ++memoLines_;
}

void FileImportForm::ClearMemo() {
  pendingMemo_.clear();
  memoLines_ = 0;
  Memo1->clear();
}

// One appendPlainText for all buffered lines: joined with newlines they still become separate memo
// lines, but a thousand lines cost one append, not a thousand.
void FileImportForm::FlushMemo() {
  if (pendingMemo_.isEmpty()) return;
  Memo1->appendPlainText(pendingMemo_.join(QLatin1Char('\n')));
  pendingMemo_.clear();
}

// Flushing first makes the painted memo include every buffered line; restarting the timer makes
// the next throttled repaint wait a full interval.
void FileImportForm::Repaint() {
  FlushMemo();
  // Paints now, without running the event loop: no other command can start meanwhile.
  Memo1->repaint();
  ProgressBar1->repaint();
  sinceRepaint_.restart();
}

// Both keys go in one WriteValues call. On failure the ini's error goes to the error log and false
// is returned, and the command carries on either way.
bool FileImportForm::WritePosition(qint64 offset) {
  IniFile ini = LocParaIni();
  if (ini.WriteValues({{QStringLiteral("pdfile"), QStringLiteral("currfilename"), positionPath_},
                       {QStringLiteral("pdfile"), QStringLiteral("maxfilesize"), QString::number(offset)}}))
    return true;
  mdPublic::WriteErrorLog(nullptr, QStringLiteral("FileImportForm=>WritePosition"), ini.ErrorString());
  return false;
}

void FileImportForm::Button1Click() {
  // The trimmed path is used for the checks and the snapshot, while positionPath_ keeps the text
  // as typed: for " a.csv " the file read is "a.csv" but the record holds " a.csv ".
  const QString path = Edit2->text().trimmed();
  if (path.isEmpty()) {
    MessageDlg(QStringLiteral("请先选择要导入的文件！"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  positionPath_ = Edit2->text();
  const QString question = QStringLiteral("您确定导入 ") + path + QStringLiteral(" 文件吗 ？");
  // With confirmFirst the same question is asked twice, here and again after the preview.
  if (member_.confirmFirst &&
      MessageDlg(question, MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES)
    return;
  FileImportEngine engine(member_.format, DM->mainConnect);
  // batchRows_ of 0 leaves the engine's own default (SQLite or PostgreSQL batch size).
  if (batchRows_ > 0) engine.SetBatchRows(batchRows_);
  // Throttled: with repaintMs_ 100, lines arriving within 100 ms of the last repaint wait in
  // pendingMemo_; with 0 every line repaints.
  const MemoSink memo = [this](const QString& line) {
    AddMemoLine(line);
    if (sinceRepaint_.elapsed() >= repaintMs_) Repaint();
  };
  sinceRepaint_.start();

  // The file is read once, here: the preview, the validation and the import work on these bytes.
  const ImportSnapshot file = ImportSnapshot::Take(path);
  // The preview.
  ClearMemo();
  // A snapshot that was not taken reports its reason through preview.error, so this one check
  // covers a missing, irregular, too large or unreadable file.
  const PreviewResult preview = engine.Preview(file, memo);
  if (!preview.opened || !preview.error.isEmpty()) {
    Repaint();
    MessageDlg(preview.error, MsgDlgType::Error, MsgButtons::Ok);
    return;
  }
  const qint64 previewLines = preview.lines;
  // The unclosed tail is only reported, not refused: the command continues, and a file that is
  // nothing but a tail reaches the empty-file message below.
  if (!preview.tail.isEmpty()) AddMemoLine(QStringLiteral("最后一行没有换行符，不导入：") + preview.tail);
  if (!preview.notGbk.isEmpty()) {
    // The nul list is a subset of notGbk, so each refused line is named once, with the NUL reason
    // taking precedence.
    for (qint64 n : preview.notGbk)
      AddMemoLine(QStringLiteral("第") + QString::number(n) +
                  (preview.nul.contains(n) ? QStringLiteral("行含有NUL字节") : QStringLiteral("行不是GBK编码")));
    Repaint();
    MessageDlg(QStringLiteral("文件不是GBK编码，请另存为GBK(ANSI)编码后再导入！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  if (previewLines == 0) {
    // Nothing to import: said as such, not as a success, and the bar left at rest (a range of
    // 0..0 would make it a busy indicator).
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Repaint();
    MessageDlg(QStringLiteral("文件中没有数据，没有导入。"), MsgDlgType::Information, MsgButtons::Yes);
    return;
  }
  Repaint();
  if (MessageDlg(question, MsgDlgType::Confirmation, MsgButtons::YesNo) != IDYES) return;
  // QProgressBar takes int, so the line count is clamped; later values are clamped to this maximum
  // too.
  ProgressBar1->setRange(0, int(qMin<qint64>(previewLines, INT_MAX)));
  ProgressBar1->setValue(0);
  // Clears the preview so the validation or import memo starts empty.
  ClearMemo();

  // The validation.
  if (engine.HasValidation()) {
    const ValidationResult v = engine.Validate(file, memo);
    Repaint();
    if (!v.opened || !v.error.isEmpty()) {
      MessageDlg(v.error, MsgDlgType::Error, MsgButtons::Ok);
      return;
    }
    // The problems are already in the memo and painted; the command stops without a dialog. With
    // none, the validation's memo is cleared before the import.
    if (v.problems > 0) return;
    ClearMemo();
  }

  // The import, in one transaction.
  const LineEndSink lineEnd = [this](qint64 memoLines, qint64 offset) {
    if (sinceRepaint_.elapsed() < repaintMs_) return;
    ProgressBar1->setValue(int(qMin<qint64>(memoLines, ProgressBar1->maximum())));
    if (member_.positionRecord) WritePosition(offset);
    Repaint();
  };
  const ImportResult result = engine.Import(file, memo, lineEnd);
  // Set before the result is examined, so the bar shows how far the import got even when it
  // failed.
  ProgressBar1->setValue(int(qMin<qint64>(result.memoLines, ProgressBar1->maximum())));
  if (!result.opened) {
    Repaint();
    MessageDlg(result.error, MsgDlgType::Error, MsgButtons::Ok);
    return;
  }
  if (result.changed) {
    AddMemoLine(QStringLiteral("导入失败：") + result.reason);
    Repaint();
    MessageDlg(result.reason + QStringLiteral("，没有导入任何数据！请重新导入。"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  // Shipment failures list every bad line; otherwise one line names the refused line when its
  // editor number is known (above 0), else only the reason.
  if (!result.stored) {
    // One memo line, whatever lines the database's message has.
    const QString reason = result.reason.simplified();
    for (const auto& f : result.failures)
      AddMemoLine(QStringLiteral("第") + QString::number(f.first) + QStringLiteral("行：") + f.second.simplified());
    if (result.failures.isEmpty())
      AddMemoLine(result.failedLine > 0 ? QStringLiteral("第") + QString::number(result.failedLine) +
                                            QStringLiteral("行导入失败：") + reason
                                      : QStringLiteral("导入失败：") + reason);
    Repaint();
    MessageDlg(QStringLiteral("导入失败，没有导入任何数据！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  // Written after success with the last line end, so the record reaches the end even when the last
  // throttled write came earlier; a failed import leaves the record where the last throttled write
  // put it.
  if (member_.positionRecord) WritePosition(result.lastLineEnd);
  Repaint();
  ShowMessage(QStringLiteral("导入成功！"));
}

// Member fields in order: object name, caption, title, filter, format, position record, then
// optionally scroll bars and confirm-first. The turnover-box form hides the memo's scroll bars;
// the shipment form keeps the position record, scroll bars and the first question.
TFmunitinputfilecscp::TFmunitinputfilecscp(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmunitinputfilecscp"), QStringLiteral("加载特殊产品文件"),
                              QStringLiteral("加载特殊产品信息文件"), FilterA(), ImportFormat::SpecialProduct, false}) {}

TFmunitinputfile::TFmunitinputfile(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmunitinputfile"), QStringLiteral("加载拣货人员文件"),
                              QStringLiteral("加载拣货人员信息文件"), FilterA(), ImportFormat::PickerLocation, false}) {}

TFmunitboxreturnfile::TFmunitboxreturnfile(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmunitboxreturnfile"), QStringLiteral("加载周转箱文件"),
                              QStringLiteral("加载周转箱文件"), FilterB(), ImportFormat::TurnoverBox, true, false}) {}

TFmoutfile_product::TFmoutfile_product(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmoutfile_product"), QStringLiteral("加载产品信息文件"),
                              QStringLiteral("加载产品信息文件"), FilterB(), ImportFormat::Product, true}) {}

TFmunitinputfile_jhry_fhd::TFmunitinputfile_jhry_fhd(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmunitinputfile_jhry_fhd"), QStringLiteral("加载捡货人员与发货单的关系信息文件"),
                              QStringLiteral("加载捡货人员与发货单的关系信息文件"), FilterA(), ImportFormat::PickerOrder,
                              false}) {}

TFmoutfile::TFmoutfile(QWidget* parent)
    : FileImportForm(parent, {QStringLiteral("Fmoutfile"), QStringLiteral("加载出货信息文件"),
                              QStringLiteral("加载出货信息文件"), FilterA(), ImportFormat::Shipment, true, true, true}) {}
