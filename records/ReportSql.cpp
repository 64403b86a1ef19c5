/*
 * Builds and rewrites the SQL text of weighing reports as plain strings, without touching a
 * database. GenerateReportSql walks the fixed ReportFields table in order, adding each ticked
 * field's text and caption alias, plus group-by texts in summary mode, and refuses with a
 * ReportSqlError rather than give partial text. SpliceReportWhere cuts a stored statement into
 * branches at the positions FindStatementBranches reports; ReportRunStatement and PeriodStatement
 * put a condition into each filtered branch through SplicedReport::Join and append the order part.
 */
#include "records/ReportSql.h"

#include "platform/db/Quote.h"
#include "platform/db/SqlDialect.h"

const QVector<ReportField>& ReportFields() {
  using K = ReportFieldKind;
  // Texts are matched only by position in a row: Count takes no caption, Sum and Avg wrap the code
  // in sum() or avg() in summary mode and have an empty group text, so only Plain fields are
  // grouped by; row order is the order of the SELECT list and of codes.
  static const QVector<ReportField> fields = {
      {"chk_ch", "ch", K::Plain, "ch as ", "ch as ", "ch,", "ch,"},
      {"chk_cs", "cs", K::Count, "count (ch) as 记录数,", "count (ch) as 记录数,", "", "cs,"},
      {"chk_mz", "mz", K::Sum, " mz as ", "sum(mz) as  ", "", "mz,"},
      {"chk_pz", "pz", K::Sum, " pz as ", "sum(pz) as  ", "", "pz,"},
      {"chk_jz", "jz", K::Sum, " jz  as  ", "sum(jz) as ", "", " jz ,"},
      {"chk_bzwzl", "bzwzl", K::Sum, " bzwzl as ", "sum(bzwzl) as ", "", "bzwzl,"},
      {"chk_nk", "nkl", K::Sum, " nkl as ", "sum(nkl) as ", "", "nkl,"},
      {"chk_jszl", "jszl", K::Sum, " jszl as ", "sum(jszl) as  ", "", "jszl,"},
      {"chk_js", "js", K::Sum, " js as ", "sum(js) as  ", "", " js ,"},
      {"chk_dj", "dj", K::Sum, " dj as ", "sum(dj) as  ", "", "dj,"},
      {"chk_je", "je", K::Sum, " je as ", "sum(je) as  ", "", "je,"},
      {"chk_pm", "pm", K::Plain, " pm as ", " pm as ", "pm,", "pm,"},
      {"chk_gg", "gg", K::Plain, " gg as ", " gg as ", "gg,", "gg,"},
      {"chk_sby1", "sby1", K::Plain, " sby1 as ", " sby1 as ", " sby1,", "sby1,"},
      {"chk_czsj1", "czsj1", K::Plain, " czsj1 as ", " czsj1 as ", "czsj1,", "czsj1,"},
      {"chk_sby2", "sby2", K::Plain, " sby2 as ", " sby2 as ", "sby2,", "sby2,"},
      {"chk_czsj2", "czsj2", K::Plain, " czsj2 as ", " czsj2 as ", "czsj2,", "czsj2,"},
      {"chk_czrq", "czrq", K::Plain, " czrq as ", " czrq as ", "czrq,", "czrq,"},
      {"chk_bdh", "bdh", K::Plain, " bdh as ", " bdh as ", "bdh,", "bdh,"},
      {"chk_ywlb", "ywlb", K::Plain, "ywlb as ", "ywlb as ", "ywlb,", "ywlb,"},
      {"chk_ghdw", "ghdw", K::Plain, " ghdw as ", " ghdw as ", "ghdw,", "ghdw,"},
      {"chk_yhdw", "yhdw", K::Plain, " yhdw as  ", " yhdw as  ", "yhdw,", "yhdw,"},
      {"chk_thdw", "thdw", K::Plain, " thdw as ", " thdw as ", "thdw,", "thdw,"},
      {"chk_zldw", "zldw", K::Plain, " zldw as ", " zldw as ", "zldw,", "zldw,"},
      {"chk_djzl", "djzl", K::Avg, " djzl as ", "avg(djzl) as  ", "", "djzl,"},
      {"chk_sfwc", "sfwc", K::Plain, " sfwc as ", " sfwc as ", "sfwc,", "sfwc,"},
      {"chk_gh", "gh", K::Plain, "gh as ", "gh as ", "gh,", "gh,"},
      {"chk_bz", "bz", K::Plain, "bz as ", "bz as ", "bz,", "bz,"},
      {"chk_fhr", "fhr", K::Plain, " fhr as ", " fhr as ", "fhr,", "fhr,"},
      {"chk_zxbz", "zxbz", K::Plain, " zxbz as ", " zxbz as ", "zxbz,", "zxbz,"},
      {"chk_hw", "hw", K::Plain, "hw as ", "hw as ", "hw,", "hw,"},
      {"chk_bc", "bc", K::Plain, "bc as ", "bc as ", "bc,", "bc,"},
      {"chk_ph", "ph", K::Plain, " ph as ", " ph as ", "ph,", "ph,"},
      {"chk_hwzl", "hwzl", K::Sum, " hwzl as ", "sum(hwzl) as  ", "", "hwzl,"},
      {"chk_jdr", "jdr", K::Plain, " jdr as ", " jdr as ", "jdr,", "jdr,"},
      {"chk_shy", "shy", K::Plain, " shy as ", " shy as ", "shy,", "shy,"},
      {"chk_jsy", "jsy", K::Plain, " jsy as ", " jsy as ", "jsy,", "jsy,"},
      {"chk_fhy", "fhy", K::Plain, " fhy as ", " fhy as ", "fhy,", "fhy,"},
      {"chk_sf", "sf", K::Sum, "sf as ", "sum(sf) as  ", "", "sf,"},
      {"chk_hy", "hy", K::Sum, "hy as ", "sum(hy) as  ", "", "hy,"},
      {"chk_zz", "zz", K::Sum, " zz as ", "sum(zz) as  ", "", "zz,"},
      {"chk_jhdh", "jhdh", K::Plain, "jhdh as ", "jhdh as ", "jhdh,", "jhdh,"},
      {"chk_rwh", "rwh", K::Plain, "rwh as ", "rwh as ", "rwh,", "rwh,"},
      {"chk_jhsl", "jhsl", K::Sum, "jhsl as ", "sum(jhsl) as  ", "", "jhsl,"},
      {"chk_ywc", "ywc", K::Sum, "ywc as  ", "sum(ywc) as  ", "", "ywc,"},
      {"chk_jwc", "jwc", K::Sum, "jwc as  ", "sum(jwc) as   ", "", "jwc,"},
      {"chk_by1", "by1", K::Plain, "by1 as  ", "by1 as  ", "by1,", "by1,"},
      {"chk_by2", "by2", K::Plain, "by2 as ", "by2 as ", "by2,", "by2,"},
      {"chk_by3", "by3", K::Plain, "by3 as  ", "by3 as  ", "by3,", "by3,"},
      {"chk_by4", "by4", K::Plain, "by4 as ", "by4 as ", "by4,", "by4,"},
      {"chk_by5", "by5", K::Plain, "by5 as ", "by5 as ", "by5,", "by5,"},
      {"chk_by6", "by6", K::Plain, "by6 as ", "by6 as ", "by6,", "by6,"},
      {"chk_by7", "by7", K::Plain, "by7 as ", "by7 as ", "by7,", "by7,"},
      {"chk_by8", "by8", K::Plain, "by8 as ", "by8 as ", "by8,", "by8,"},
      {"chk_by9", "by9", K::Plain, "by9 as ", "by9 as ", "by9,", "by9,"},
      {"chk_by10", "by10", K::Plain, "by10 as ", "by10 as ", "by10,", "by10,"},
  };
  return fields;
}

QString ReportSqlResult::ErrorText() const {
  switch (error) {
    case ReportSqlError::NoSortField:
      return QStringLiteral("请设置报表信息排序!");
    case ReportSqlError::NoField:
      return QStringLiteral("请选择报表显示字段!");
    case ReportSqlError::NoGroupField:
      return QStringLiteral("汇总报表请至少选择一个分组字段!");
    case ReportSqlError::InvalidCaption:
      return QStringLiteral("字段标题“%1”不能作为报表的列名，请先在字段标题设置中修改！").arg(badCaption);
    case ReportSqlError::None:
      break;
  }
  return QString();
}

ReportSqlResult GenerateReportSql(const ReportSqlInputs& in) {
  ReportSqlResult r;
  // Every refusal returns a copy with sql, fieldList and codes emptied, so no half-built text
  // escapes; a badCaption set before the call survives.
  const auto refuse = [&r](ReportSqlError e) {
    r.error = e;
    r.sql.clear();
    r.fieldList.clear();
    r.codes.clear();
    return r;
  };
  // The sort codes come from the caption dictionary and stand bare after "order by".
  if (in.sort1Caption.isEmpty() || !IsPlainIdentifier(in.sort1Code)) return refuse(ReportSqlError::NoSortField);
  // A second sort field missing its caption, or whose code is no plain identifier, is dropped
  // silently instead of refused.
  const bool second = !in.sort2Caption.isEmpty() && IsPlainIdentifier(in.sort2Code);

  // Ticking the record count forces summary mode even when detail was chosen.
  const bool summary = in.summary || in.ticked.contains(QStringLiteral("cs"));
  QString sql = QStringLiteral("select  ");
  QString group = summary ? QStringLiteral(" group by ") : QStringLiteral(" ");
  bool anyPlain = false;
  for (const ReportField& f : ReportFields()) {
    const QString code = QString::fromLatin1(f.code);
    if (!in.ticked.contains(code)) continue;
    r.fieldList += QString::fromUtf8(f.list);
    r.codes << code;
    // The record count adds its fixed "count (ch) as 记录数," with no caption check, and never counts
    // as a field to group by.
    if (f.kind == ReportFieldKind::Count) {
      sql += QString::fromUtf8(f.detail);
      continue;
    }
    const QString caption = in.caption ? in.caption(code) : code;
    if (!IsValidCaption(caption)) {
      r.badCaption = caption;
      return refuse(ReportSqlError::InvalidCaption);
    }
    // Example, summary mode with pm and jz ticked and captions A and B: the list becomes "select
    // pm as A,sum(jz) as B," and group " group by pm,"; after the chops below the text reads "...
    // sum(jz) as B  from dict_czjl  group by pm order by " and the sort code.
    sql += QString::fromUtf8(summary ? f.summary : f.detail) + caption;
    // In detail mode bzwzl alone gets two blanks before its comma, spacing that belongs to the
    // stored statement text.
    sql += !summary && code == QLatin1String("bzwzl") ? QStringLiteral("  ,") : QStringLiteral(",");
    if (f.kind == ReportFieldKind::Plain) {
      anyPlain = true;
      if (summary) group += QString::fromUtf8(f.group);
    }
  }
  // The test uses codes, which hold the record count too, so the count alone passes here and then,
  // being summary mode, fails the group check.
  if (r.codes.isEmpty()) return refuse(ReportSqlError::NoField);
  if (summary && !anyPlain) return refuse(ReportSqlError::NoGroupField);
  r.fieldList.chop(1);
  sql.chop(1);
  sql += QStringLiteral("  from dict_czjl ") + group;
  // Removes the group list's trailing comma in summary mode, or the lone blank of detail mode.
  sql.chop(1);
  QString order = QStringLiteral(" order by ") + in.sort1Code;
  if (second) order += QStringLiteral(" , ") + in.sort2Code;
  r.sql = sql + order;
  return r;
}

namespace {
// What follows a piece must not end up in its closing -- comment.
QString CloseLine(QString piece) {
  // E.g. a piece ending "A=1 -- note" gets a newline, so a ")" or " and ..." appended later lands
  // on the next line instead of inside the comment.
  if (EndsInLineComment(piece)) piece += QLatin1Char('\n');
  return piece;
}
}  // namespace

SplicedReport SpliceReportWhere(const QString& statement, DbEngine engine) {
  SplicedReport s;
  // The statement's own clauses, found by their tokens: a WHERE in a literal, a comment or a
  // sub-select is no place for the conditions.
  const StatementBranches found = FindStatementBranches(statement, engine);
  s.filterable = found.filterable;
  int taken = 0;
  // Each branch takes the text since the previous branch's stop as its lead, so compound operators
  // and parentheses between selects keep their place.
  for (const StatementBranch& b : found.branches) {
    ReportBranch r;
    r.lead = CloseLine(statement.mid(taken, b.start - taken).trimmed());
    r.head = statement.mid(b.start, b.insert - b.start).trimmed();
    r.group = CloseLine(statement.mid(b.insert, b.stop - b.insert).trimmed());
    r.hasWhere = b.where >= 0;
    r.filtered = b.filtered;
    // The stored condition in parentheses, so that the conditions joined with and hold for all
    // of it (an or in it would otherwise take them for one branch only).
    if (r.hasWhere && r.filtered) {
      // after is the offset in head just past the five letters of WHERE; head "SELECT * FROM
      // DICT_CZJL WHERE A=1 OR B=2" becomes "... WHERE (A=1 OR B=2)".
      const int after = b.where - b.start + 5;
      r.head = r.head.left(after) + QStringLiteral(" (") + CloseLine(r.head.mid(after).trimmed()) + QLatin1Char(')');
    }
    r.head = CloseLine(r.head);
    s.branches << r;
    taken = b.stop;
  }
  if (found.order >= 0) s.order = statement.mid(found.order, found.end - found.order);
  return s;
}

QString SplicedReport::Join(const std::function<QString(const ReportBranch&)>& piece) const {
  QString out;
  for (int i = 0; i < branches.size(); ++i) {
    const ReportBranch& b = branches.at(i);
    if (i > 0) out += QLatin1Char(' ');
    if (!b.lead.isEmpty()) out += b.lead + QLatin1Char(' ');
    // piece is called only for filtered branches; the others get one blank between head and group
    // only when group is non-empty.
    out += b.filtered ? piece(b) : b.group.isEmpty() ? b.head : b.head + QLatin1Char(' ') + b.group;
  }
  return out;
}

QString UnfilterableReportText() {
  return QStringLiteral("这个报表不能按时间段或条件查询：它的语句不是在一处读取称重记录（dict_czjl），"
                        "条件无处可加。请直接运行报表，或修改报表语句。");
}

QString ReportRunStatement(const QString& reportSql, const ConditionInputs& inputs, DbEngine engine) {
  const SplicedReport s = SpliceReportWhere(reportSql, engine);
  if (!s.filterable) return QString();
  const QString condition = BuildConditionWhere(inputs);
  // Example: head "SELECT PM FROM DICT_CZJL" with no WHERE and an empty group yields "SELECT PM
  // FROM DICT_CZJL where " followed by the condition and a blank; the condition is built once and
  // shared by every branch.
  const QString text = s.Join([&condition](const ReportBranch& b) {
    return b.head + (b.hasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condition +
           QStringLiteral(" ") + b.group;
  });
  return QStringLiteral(" ") + text + QStringLiteral(" ") + s.order;
}

QString ReportRunHeading(const ConditionInputs& inputs) {
  QString a, b;
  // Time range 2 wins when both are on; with neither, a and b stay empty and the heading is just
  // its two labels.
  if (inputs.range2) {
    a = FormatConditionBound(inputs.from2);
    b = FormatConditionBound(inputs.to2);
  } else if (inputs.range1) {
    a = FormatConditionBound(inputs.from1);
    b = FormatConditionBound(inputs.to1);
  }
  return QStringLiteral("称重时间从:") + a + QStringLiteral("到:") + b;
}

namespace {
// Prefixes a zero and keeps the last two characters: 3 gives "03", 12 gives "012" cut to "12".
QString TwoDigits(int n) { return (QStringLiteral("0") + QString::number(n)).right(2); }

// The first seven characters of czrq are compared with year, a dash and the two-digit month as one
// quoted literal.
QString MonthTest(const QString& year, const QString& month) {
  return QStringLiteral("left(czrq,7)=") + QuotedStr(year + QLatin1Char('-') + month);
}
}  // namespace

QString PeriodCondition(ReportPeriod period, bool hasWhere, int year, int part) {
  const QString y = QString::number(year);
  const QString start = hasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ");
  switch (period) {
    case ReportPeriod::Month:
      return start + QStringLiteral("sfwc='是' and ") + MonthTest(y, TwoDigits(part));
    case ReportPeriod::Year:
      return start + QStringLiteral("sfwc='是' and left(czrq,4)=") + QuotedStr(y) + QStringLiteral("  ");
    case ReportPeriod::Quarter: {
      if (part < 1 || part > 4) return QString();
      QStringList tests;
      // Quarter p tests months 3p-2 to 3p: part 2 gives 04, 05 and 06, joined with or inside one
      // pair of parentheses, each record also needing sfwc='是'.
      for (int m = 3 * part - 2; m <= 3 * part; ++m) tests << MonthTest(y, TwoDigits(m));
      return start + QStringLiteral("sfwc='是' and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
  }
  return QString();
}

QString PeriodSpanCondition(ReportPeriod period, bool hasWhere, const ConditionBound& from, const ConditionBound& to) {
  struct Texts {
    const char* open;
    const char* close;
  };
  // Per dialog: without a stored WHERE, then after one.
  static const Texts kTexts[3][2] = {
      {{"  where sfwc='是' and czsj2 >=", "  and sfwc='是' and czsj2 <="},
       {"  and sfwc='是' and  czsj2 >=", "  and sfwc='是' and czsj2 <="}},
      {{"  where sfwc='是' and  czsj2 >=", "  and  sfwc='是' and  czsj2 <="},
       {"  and  sfwc='是' and  czsj2 >=", "  and sfwc='是' and  czsj2 <="}},
      {{"  where sfwc='是' and czsj2 >=", "  and sfwc='是' and czsj2 <="},
       {"  and  sfwc='是' and czsj2 >=", "  and sfwc='是' and czsj2 <="}},
  };
  const Texts& t = kTexts[static_cast<int>(period)][hasWhere ? 1 : 0];
  // Both bounds are formatted and quoted, limiting czsj2 to the span between them, both ends
  // included.
  return QString::fromUtf8(t.open) + QuotedStr(FormatConditionBound(from)) + QString::fromUtf8(t.close) +
         QuotedStr(FormatConditionBound(to));
}

QString PeriodStatement(const SplicedReport& report, const std::function<QString(bool hasWhere)>& condition) {
  if (!report.filterable) return QString();
  // Nothing is put between head, condition and group, so the separating blanks come from the
  // condition texts; condition is asked per branch, giving where or and by that branch's own
  // stored WHERE.
  return report.Join([&condition](const ReportBranch& b) { return b.head + condition(b.hasWhere) + b.group; }) +
         QStringLiteral(" ") + report.order;
}
