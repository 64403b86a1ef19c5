/*
 * Describes the card dictionary to DictionaryForm: table Dict_CWName, keyed by the card number bm,
 * with a numeric amount je.
 */
#include "masterdata/unithwxx.h"

DictionaryDescriptor UnithwxxDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_CWName");
  d.key = QStringLiteral("bm");
  d.right = QStringLiteral("131");
  d.caption = QStringLiteral("信息设置");
  d.size = QSize(843, 569);
  // je is marked as a number, so it is written bare from the parsed value; its edit suiEdit6 sits
  // in the middle panel column.
  d.columns = {
      {QStringLiteral("bm"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("卡号："), 10, false, 0},
      {QStringLiteral("hw"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("姓名："), 0, false, 0},
      {QStringLiteral("je"), QStringLiteral("suiEdit6"), QStringLiteral("Label3"), QStringLiteral("金额："), 0, true, 1},
      {QStringLiteral("zjf"), QStringLiteral("suiEdit4"), QStringLiteral("Label4"), QStringLiteral("助记符："), 0, false, 1},
      {QStringLiteral("bz"), QStringLiteral("suiEdit5"), QStringLiteral("Label5"), QStringLiteral("备注："), 10, false, 2}};
  // A click takes the key from the first shown dict_sz caption of bm; when the list shows no such
  // caption, the click loads nothing.
  d.pickBy = DictPickBy::FirstShownCaption;
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("卡号不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("姓名不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit4"), QStringLiteral("助记符不能为空，请输入!")),
              DuplicateCheck(),
              NumberCheck(QStringLiteral("suiEdit6"), NumberRules::Kind::Price, QStringLiteral("金额"), false)};
  d.newClears = SuiEdits({1, 2, 3, 4, 5, 6});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"记录吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3, 4, 5, 6});
  d.enter = EnterChain(SuiEdits({1, 2, 6, 4, 5}));
  return d;
}

Tfmunithwxx::Tfmunithwxx(QWidget* parent) : DictionaryForm(UnithwxxDescriptor(), parent) {}
