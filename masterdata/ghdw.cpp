/*
 * Describes the supplier dictionary to DictionaryForm and overrides Print to preview the current
 * list. The descriptor sets eleven columns over the three panel columns, the right 117, the
 * operation log and an 打印 button shown whatever the right. The form adds nothing of its own beyond
 * Print.
 */
#include "masterdata/ghdw.h"

#include "masterdata/ghdw_print.h"

DictionaryDescriptor GhdwDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_DWName");
  d.key = QStringLiteral("bm");
  d.right = QStringLiteral("117");
  // Titled by its menu entry, as the goods form is: without a caption Qt shows the program's
  // name, and every window read "Morvane".
  d.caption = QStringLiteral("供货单位设置");
  d.size = QSize(728, 518);
  d.maximise = false;
  d.columns = {
      {QStringLiteral("bm"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("编码："), 0, false, 0},
      {QStringLiteral("ghdw"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("供货单位："), 0, false, 0},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label3"), QStringLiteral("助记符："), 0, false, 0},
      {QStringLiteral("dz"), QStringLiteral("suiEdit5"), QStringLiteral("Label4"), QStringLiteral("地址："), 0, false, 0},
      {QStringLiteral("lxr"), QStringLiteral("suiEdit6"), QStringLiteral("Label5"), QStringLiteral("联系人："), 0, false, 1},
      {QStringLiteral("dh"), QStringLiteral("suiEdit7"), QStringLiteral("Label6"), QStringLiteral("电话："), 0, false, 1},
      {QStringLiteral("Email"), QStringLiteral("suiEdit8"), QStringLiteral("Label7"), QStringLiteral("Email："), 0, false, 1},
      {QStringLiteral("khh"), QStringLiteral("suiEdit9"), QStringLiteral("Label8"), QStringLiteral("开户行："), 0, false, 1},
      {QStringLiteral("zh"), QStringLiteral("suiEdit10"), QStringLiteral("Label9"), QStringLiteral("帐号："), 0, false, 2},
      {QStringLiteral("sh"), QStringLiteral("suiEdit11"), QStringLiteral("Label10"), QStringLiteral("税号："), 0, false, 2},
      {QStringLiteral("bz"), QStringLiteral("suiEdit12"), QStringLiteral("Label11"), QStringLiteral("备注："), 0, false, 2}};
  d.pickCaption = QStringLiteral("编码");
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("编码不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("供货单位不能为空，请输入!")),
              DuplicateCheck()};
  // Clearing suiEdit1 to suiEdit12 includes suiEdit3, the hidden loaded key, so the next 保存
  // inserts a new row.
  d.newClears = SuiEdits({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"供货单位吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  d.deleteFocusesCode = true;
  // suiEdit3 is left out of this list because EnterChain gives it the first edit's step; Enter in
  // suiEdit12 saves.
  d.enter = EnterChain(SuiEdits({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  d.operationLog = true;
  d.printShown = true;
  return d;
}

Tfmghdw::Tfmghdw(QWidget* parent) : DictionaryForm(GhdwDescriptor(), parent) {}

// The print form lives on the stack: it gets its title, shows the modal preview over this window,
// and is destroyed when Print returns.
void Tfmghdw::Print() {
  Tfmghdw_print form;
  SetSupplierPrintHeader(&form);
  form.Preview(this);
}
