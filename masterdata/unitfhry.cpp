/*
 * Describes the shipper dictionary to DictionaryForm, keyed by the vehicle number ch and under the
 * right 133.
 */
#include "masterdata/unitfhry.h"

DictionaryDescriptor UnitfhryDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_FHRY");
  d.key = QStringLiteral("ch");
  d.right = QStringLiteral("133");
  d.caption = QStringLiteral("信息設置");
  d.size = QSize(796, 520);
  // A limit of 10 GBK bytes caps the vehicle number, phone and remark at about five Chinese
  // characters each; the shipper and the mnemonic have no limit.
  d.columns = {
      {QStringLiteral("ch"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("车号："), 10, false, 0},
      {QStringLiteral("fhr"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("发货人："), 0, false, 0},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label3"), QStringLiteral("助记符："), 0, false, 1},
      {QStringLiteral("dh"), QStringLiteral("suiEdit5"), QStringLiteral("Label4"), QStringLiteral("电话："), 10, false, 1},
      {QStringLiteral("bz"), QStringLiteral("suiEdit6"), QStringLiteral("Label5"), QStringLiteral("备注："), 10, false, 2}};
  d.pickCaption = QStringLiteral("车号");
  // The duplicate test on the vehicle number comes right after its required check and before the
  // shipper and mnemonic checks; here the mnemonic is required too.
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("车号不能为空，请输入!")),
              DuplicateCheck(),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("发货人不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit4"), QStringLiteral("助记符不能为空，请输入!"))};
  d.newClears = SuiEdits({1, 2, 3, 4, 5, 6});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4, 5, 6});
  d.enter = EnterChain(SuiEdits({1, 2, 4, 5, 6}));
  return d;
}

Tfmunitfhry::Tfmunitfhry(QWidget* parent) : DictionaryForm(UnitfhryDescriptor(), parent) {}
