/*
 * Describes the voice-prompt dictionary to the shared DictionaryForm and adds a button that speaks
 * the typed text. YyhcDescriptor supplies the table, the identity key, the panel columns, the
 * checks and the Enter steps. The constructor passes that descriptor to the base, then places 语音测试
 * in the panel's grid and creates the speech object the button uses.
 */
#include "masterdata/YYHC.h"

#include <QGridLayout>
#include <QPushButton>

#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "platform/voice/Voice.h"
#include "ui_DictionaryForm.h"

DictionaryDescriptor YyhcDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_yysz");
  d.key = QStringLiteral("lsh");
  // The identity lsh is written bare, while the duplicate test looks up yysysxh instead, so two
  // rows cannot share a sequence number.
  d.keyIsNumber = true;
  d.duplicateColumn = QStringLiteral("yysysxh");
  d.caption = QStringLiteral("语音提示设置");
  d.size = QSize(720, 540);
  d.columns = {
      {QStringLiteral("yysysxh"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("语音使用顺序号："),
       10, false, 0},
      {QStringLiteral("syd"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("使用点："), 0, false, 0},
      {QStringLiteral("yywb"), QStringLiteral("Memo1"), QStringLiteral("Label3"), QStringLiteral("语音文本："), 0, false, 1}};
  // The designed captions stay, since dict_sz is not read; a click in the list finds the key under
  // 流水号.
  d.captionLabels = false;
  d.pickCaption = QStringLiteral("流水号");
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("语音使用顺序号 不能为空，请输入!")),
              DuplicateCheck(QStringLiteral("suiEdit1")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("使用点不能为空，请输入!")),
              RequiredCheck(QStringLiteral("Memo1"), QStringLiteral("语音文本不能为空，请输入!"))};
  d.newClears = {QStringLiteral("suiEdit1"), QStringLiteral("suiEdit2"), QStringLiteral("suiEdit3"), QStringLiteral("Memo1")};
  d.deleteQuestion = QStringLiteral("您确定要删除“%1”记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = {QStringLiteral("suiEdit1"), QStringLiteral("suiEdit2"), QStringLiteral("suiEdit3")};
  // Enter in the number goes to the use point, whose own Enter does nothing; the text keeps
  // Enter for its line breaks.
  d.enter = {{QStringLiteral("suiEdit1"), QStringLiteral("suiEdit2")},
             {QStringLiteral("suiEdit3"), QStringLiteral("suiEdit2")},
             {QStringLiteral("suiEdit2"), QStringLiteral("-")}};
  d.hasFind = false;
  d.modifyButton = QStringLiteral("ToolButton19");
  d.newCaption = QStringLiteral("添加");
  d.excelDescription = QStringLiteral("Excel 文档");
  return d;
}

Tfmyyhc::Tfmyyhc(QWidget* parent) : DictionaryForm(YyhcDescriptor(), parent) {
  suiButton1 = new QPushButton(QStringLiteral("语音测试"), ui->EditPanel);
  suiButton1->setObjectName(QStringLiteral("suiButton1"));
  suiButton1->setAutoDefault(false);
  // The button goes into the EditPanel grid at row 2, column 3, beside the edits; the cast relies
  // on that layout being a QGridLayout.
  static_cast<QGridLayout*>(ui->EditPanel->layout())->addWidget(suiButton1, 2, 3);
  SpVoice1 = new TSpVoice(this);
  connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
}

void Tfmyyhc::suiButton1Click() {
  // A true result from Speak ends the click. Otherwise the engine's last error is shown, or a
  // fixed text when that error is empty.
  if (SpVoice1->Speak(Trim(Text(QStringLiteral("Memo1"))), 1)) return;
  const QString reason = SpVoice1->LastError();
  ShowErrorMessage(reason.isEmpty() ? QStringLiteral("语音引擎无法启动。") : reason);
}
