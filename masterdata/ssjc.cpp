/*
 * Describes the province-abbreviation dictionary to DictionaryForm: two columns keyed by the name
 * ssmc, under the right 115, with no operation log and no print of its own.
 */
#include "masterdata/ssjc.h"

DictionaryDescriptor SsjcDescriptor() {
  DictionaryDescriptor d;
  d.table = QStringLiteral("Dict_SSJC");
  d.key = QStringLiteral("ssmc");
  d.right = QStringLiteral("115");
  d.caption = QStringLiteral("信息设置");
  d.size = QSize(718, 490);
  d.maximise = false;
  d.columns = {
      {QStringLiteral("ssmc"), QStringLiteral("suiEdit1"), QStringLiteral("Label1"), QStringLiteral("省市名称："), 0, false, 0},
      {QStringLiteral("ssjc"), QStringLiteral("suiEdit2"), QStringLiteral("Label2"), QStringLiteral("省市简称："), 0, false, 1}};
  d.pickCaption = QStringLiteral("省市名称");
  d.checks = {RequiredCheck(QStringLiteral("suiEdit1"), QStringLiteral("省市名称不能为空，请输入!")),
              RequiredCheck(QStringLiteral("suiEdit2"), QStringLiteral("省市简称不能为空，请输入!")),
              DuplicateCheck()};
  d.newClears = SuiEdits({1, 2, 3});
  d.deleteQuestion = QStringLiteral("您确定要删除\"%1\"省市名称吗？");
  d.deleteEdit = QStringLiteral("suiEdit1");
  d.deleteClears = SuiEdits({1, 2, 3});
  // Enter moves from the name to the abbreviation, and Enter in the abbreviation saves. With
  // duplicateColumn left empty, the duplicate test looks up the key ssmc.
  d.enter = EnterChain(SuiEdits({1, 2}));
  return d;
}

Tssjcsz::Tssjcsz(QWidget* parent) : DictionaryForm(SsjcDescriptor(), parent) {}
