#pragma once
// The voice prompts (语音提示设置, table Dict_yysz): one row per spoken text, found by the
// station through its use sequence number yysysxh. Built as the dictionaries are, keyed by
// the identity lsh; it checks no right, has no 查找 and no print, keeps fixed labels, and
// 语音测试 speaks the text before it is saved. The weighing screen reads the texts when it
// is shown.
#include "masterdata/DictionaryForm.h"

class QPushButton;
class TSpVoice;

DictionaryDescriptor YyhcDescriptor();

class Tfmyyhc : public DictionaryForm {
  Q_OBJECT
 public:
  explicit Tfmyyhc(QWidget* parent = nullptr);

  QPushButton* suiButton1;  // 语音测试
  TSpVoice* SpVoice1;

  // 语音测试: speaks the trimmed text of Memo1 and returns at once; an engine that cannot
  // speak says why in the default error box.
  void suiButton1Click();
};
