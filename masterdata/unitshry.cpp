/*
 * Describes the Dict_shry dictionary for the generic DictionaryForm: the table, the key bm, the
 * right code 137, the caption and size, five columns with their edits, labels and captions, and
 * the checks. It also gives the edits that a new entry and a delete clear, the delete question and
 * the Enter order; the form class only passes this descriptor on.
 */
#include "masterdata/unitshry.h"

DictionaryDescriptor UnitshryDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_shry");
  d.key = QStringLiteral("bm");
  d.right = QStringLiteral("137");
  d.caption = QStringLiteral("信息設置");
  d.size = QSize(796, 520);
  d.columns = {
      {QStringLiteral("bm"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("编码："), 10, false, 0},
      {QStringLiteral("zxbz"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("执行标准："), 0, false, 0},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label3"), QStringLiteral("助记符："), 0, false, 1},
      {QStringLiteral("dh"), QStringLiteral("suiEdit5"), QStringLiteral("Label4"), QStringLiteral("电话："), 10, false, 1},
      {QStringLiteral("bz"), QStringLiteral("suiEdit6"), QStringLiteral("Label5"), QStringLiteral("备注："), 10, false, 2}};
  d.pickCaption = QStringLiteral("编码");
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("编码不能为空，请输入!")),
              DuplicateCheck(),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("执行标准不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit4"), QStringLiteral("助记符不能为空，请输入!"))};
  d.newClears = SuiEdits({1, 2, 3, 4, 5, 6});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4, 5, 6});
  // The Enter chain skips suiEdit3, which is bound to no column here.
  d.enter = EnterChain(SuiEdits({1, 2, 4, 5, 6}));
  return d;
}

Tfmunitshry::Tfmunitshry(QWidget* parent) : DictionaryForm(UnitshryDescriptor(), parent) {}
