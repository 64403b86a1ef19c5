/*
 * Supplies the data behind the weighing screen's entry fields from fixed tables and dictionary
 * selects. The combo and picker tables are function-local statics, built on the first call and
 * kept for the program's life, so the references and pointers handed out stay valid. Every
 * database read goes through the one shared dataset DM->adqRead; each read sets its own select on
 * it and walks it to the end, so a caller must take what one read returns before starting another.
 * PickerOf finds a field's picker, and PickedValue then cuts the chosen name by that picker's
 * rule.
 */
#include "station/EntryLists.h"

#include <QHash>

#include "platform/db/Quote.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace EntryLists {

// Entries are looked up by field name; the trimmed flag tells ReadComboItems whether to trim each
// item before adding it.
const QList<ComboList>& ComboLists() {
  static const QList<ComboList> lists = {
      {"db_fahoyuan", "select ch,fhr from Dict_FHRY where  ch <>'' and fhr<>'' order by ch,fhr ", "fhr", true},
      {"db_jiashiyuan", "select ch,zxbz from Dict_Car where  ch <>'' and zxbz<>'' order by ch,zxbz ", "zxbz", true},
      {"db_guige", "select pm,gg from Dict_gg where  pm <>'' and gg<>'' order by pm,gg ", "gg", true},
      {"db_ganghao", "select dwbm,dwmc from Dict_DLSName where  dwbm <>'' and dwmc<>'' order by dwmc ", "dwmc", true},
      {"db_pihao", "select bm,yhdw from Dict_WHName where  bm <>'' and yhdw<>'' order by bm ", "yhdw", true},
      {"db_thdw", "select dwbm,thdw from Dict_THName where  dwbm <>'' and thdw<>'' order by dwbm ", "thdw", false},
      {"db_yiewulaibi", "select bm,ywlb from DICT_YWLX where bm<>'' and  ywlb<>''  order by bm", "ywlb", false},
      {"db_ghdw", "select bm,ghdw from Dict_DWName where bm<>'' and ghdw <>''  order by bm", "ghdw", false},
      {"db_pinming", "select bm,pm from Dict_HWName where bm<>'' and pm<>''  order by bm", "pm", false},
      {"db_banchi", "select cBanCi from Dict_BanCi order by cID", "cBanCi", false},
      {"db_howei", "select bm,hw from Dict_CWName order by bm", "hw", false},
      {"db_zxbz", "select ch,zxbz from Dict_Car order by ch", "zxbz", false},
  };
  return lists;
}

bool ReadComboItems(const ComboList& list, QStringList* items) {
  Query* q = DM->adqRead;
  // A refused select leaves the list untouched, because clearing comes only after the open
  // succeeds. Exceptions from the database pass on to the caller.
  if (!mdPublic::OpenQueryOn(q, QLatin1String(list.sql))) return false;
  items->clear();
  for (q->First(); !q->Eof(); q->Next()) {
    const QString value = q->FieldByName(QLatin1String(list.column)).AsString();
    *items << (list.trimmed ? value.trimmed() : value);
  }
  return true;
}

namespace {

// Unlike ReadComboItems, a std::exception from closing, opening or stepping is logged with the
// select and swallowed. The caller gets the rows read before the failure, or an empty list.
QStringList ReadColumn(const QString& sql, const QString& column) {
  QStringList items;
  try {
    Query* q = DM->adqRead;
    q->Close();
    q->SetSQL(sql);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) items << q->FieldByName(column).AsString();
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw.FormCreate"), sql);
  }
  return items;
}

}  // namespace

QStringList ReadPlatePrefixes() {
  return ReadColumn(QStringLiteral("select ssjc from Dict_SSJC order by ssmc"), QStringLiteral("ssjc"));
}

QStringList ReadShifts() {
  return ReadColumn(QStringLiteral("select cBanCi from Dict_BanCi order by cID"), QStringLiteral("cBanCi"));
}

// A linear search of a fixed table; the returned pointer addresses static storage and stays valid.
// Two fields may share a dictionary: db_pinming and db_djzl both pick from Dict_HWName and differ
// only in their rule.
const Picker* PickerOf(const QString& field) {
  static const Picker pickers[] = {
      {"db_yiewulaibi", "DICT_YWLX", "bm", "ywlb", "zjf", PickRule::Whole, "ywlb"},
      {"db_howei", "Dict_CWName", "bm", "hw", "zjf", PickRule::Whole, "hw"},
      {"db_zxbz", "Dict_Car", "ch", "zxbz", "zjf", PickRule::Whole, "zxbz"},
      {"db_pinming", "Dict_HWName", "bm", "pm", "zjf", PickRule::BeforeSlash, "pm"},
      {"db_guige", "Dict_gg", "pm", "gg", nullptr, PickRule::Whole, "gg"},
      {"db_ghdw", "Dict_DWName", "bm", "ghdw", "zjf", PickRule::Whole, "ghdw"},
      {"db_ganghao", "Dict_DLSName", "dwbm", "dwmc", "zjf", PickRule::Whole, "gh"},
      {"db_thdw", "Dict_THName", "dwbm", "thdw", "zjf", PickRule::Whole, "thdw"},
      {"db_pihao", "Dict_WHName", "bm", "yhdw", "zjf", PickRule::Whole, "ph"},
      {"db_pizhong", "Dict_pz", "bh", "pz", "jlsj", PickRule::Trimmed, "pz"},
      {"db_djzl", "Dict_HWName", "bm", "pm", "zjf", PickRule::AfterSlash, "djzl"},
      {"db_fahoyuan", "Dict_FHRY", "ch", "fhr", "zjf", PickRule::Whole, "fhy"},
      {"db_jiashiyuan", "Dict_Car", "ch", "zxbz", "zjf", PickRule::Whole, "jsy"},
      {"db_sohuyuan", "Dict_shry", "bm", "zxbz", "zjf", PickRule::Whole, "shy"},
  };
  for (const Picker& p : pickers)
    if (field == QLatin1String(p.field)) return &p;
  return nullptr;
}

// Whole returns the text untouched, spaces included; every other rule works on the trimmed text.
// For " A / B ", BeforeSlash cuts at index 2 and trims to "A", AfterSlash takes " B" from index 3,
// and Trimmed gives "A / B". Without a slash, both slash rules return the trimmed text.
QString PickedValue(PickRule rule, const QString& chosen) {
  if (rule == PickRule::Whole) return chosen;
  const QString value = chosen.trimmed();
  const int slash = value.indexOf(QLatin1Char('/'));
  switch (rule) {
    case PickRule::BeforeSlash:
      return slash >= 0 ? value.left(slash).trimmed() : value;
    case PickRule::AfterSlash:
      return slash >= 0 ? value.mid(slash + 1) : value;
    default:
      return value;
  }
}

// Keys match exactly; QHash::value gives an empty string for a caption that is not in the table.
QString JumpField(const QString& caption) {
  static const QHash<QString, QString> targets = {
      {QStringLiteral("品名"), QStringLiteral("db_pinming")},   {QStringLiteral("车号"), QStringLiteral("db_biahao")},
      {QStringLiteral("规格"), QStringLiteral("db_guige")},     {QStringLiteral("毛重"), QStringLiteral("db_maozhong")},
      {QStringLiteral("皮重"), QStringLiteral("db_pizhong")},   {QStringLiteral("包装物重量"), QStringLiteral("db_baozhuang")},
      {QStringLiteral("另扣量"), QStringLiteral("db_lingkou")}, {QStringLiteral("件数"), QStringLiteral("db_jieshu")},
      {QStringLiteral("单价"), QStringLiteral("db_danjia")},    {QStringLiteral("金额"), QStringLiteral("db_jine")},
      {QStringLiteral("样本重量"), QStringLiteral("db_yangben")}, {QStringLiteral("样本数量"), QStringLiteral("db_ybsl")},
      {QStringLiteral("单件重量"), QStringLiteral("db_djzl")},  {QStringLiteral("货物重量"), QStringLiteral("db_hwzl")},
      {QStringLiteral("货物数量"), QStringLiteral("db_hwsl")},  {QStringLiteral("批号"), QStringLiteral("db_pihao")},
      {QStringLiteral("供货单位"), QStringLiteral("db_ghdw")},  {QStringLiteral("钢号"), QStringLiteral("db_ganghao")},
      {QStringLiteral("货位"), QStringLiteral("db_howei")},     {QStringLiteral("提货单位"), QStringLiteral("db_thdw")},
      {QStringLiteral("执行标准"), QStringLiteral("db_zxbz")},  {QStringLiteral("备注"), QStringLiteral("db_beizu")},
  };
  return targets.value(caption);
}

// fieldName is quoted with QuotedStr before it joins the select. Zero rows, several rows or a
// refused open all give an empty string.
QString JumpCaption(const QString& fieldName) {
  const QString sql = QStringLiteral("select jdywmc ,jdzwmc ,tzm from dict_sz where  bm = 'DICT_CZJL' and jdywmc=") +
                      QuotedStr(fieldName);
  Query* q = DM->adqRead;
  if (!mdPublic::OpenQueryOn(q, sql) || q->RecordCount() != 1) return QString();
  return q->FieldByName(QStringLiteral("tzm")).AsString();
}

// Codes 8, 13, 9 and 27 are the ASCII Backspace, carriage return (Enter), Tab and Escape. Any
// other character, including a minus sign or a comma, is refused.
bool DigitEntryChar(QChar ch) {
  const char16_t c = ch.unicode();
  return c == 8 || c == 13 || c == '.' || (c >= '0' && c <= '9') || c == 9 || c == 27;
}

}  // namespace EntryLists
