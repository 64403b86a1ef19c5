/*
 * Describes the business-type dictionary to DictionaryForm: table DICT_YWLX keyed by bm, under the
 * right 129, with a code edit, a type edit and a mnemonic edit.
 */
#include "masterdata/unithwmc.h"

DictionaryDescriptor UnithwmcDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("DICT_YWLX");
  d.key = QStringLiteral("bm");
  d.right = QStringLiteral("129");
  d.caption = QStringLiteral("信息设置");
  d.size = QSize(700, 480);
  d.columns = {
      {QStringLiteral("bm"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("编码："), 10, false, 0},
      {QStringLiteral("ywlb"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("业务类别："), 0, false, 0},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label3"), QStringLiteral("助记符："), 0, false, 1}};
  d.pickCaption = QStringLiteral("编码");
  // Only the code and the type are required, and the mnemonic suiEdit4 has no check; the duplicate
  // test on the code comes last.
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("编码不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("业务类别不能为空，请输入!")),
              DuplicateCheck()};
  d.newClears = SuiEdits({1, 2, 3, 4});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4});
  // Enter runs from suiEdit1 to suiEdit2 to suiEdit4 and then saves; suiEdit3 is skipped because
  // it is the hidden loaded key.
  d.enter = EnterChain(SuiEdits({1, 2, 4}));
  return d;
}

Tfmunithwmc::Tfmunithwmc(QWidget* parent) : DictionaryForm(UnithwmcDescriptor(), parent) {}
