#include "platform/db/SqlBranches.h"

#include "platform/db/SqlTokens.h"

#include <QSet>
#include <algorithm>

using sqltext::Token;

namespace {
// The reading of FindStatementBranches: the solid tokens of the text with their parentheses
// matched, read as nested ranges of compound selects.
class BranchReader {
 public:
  BranchReader(const QString& sql, DbEngine engine)
      : sql_(sql), toks_(sqltext::SolidTokens(sql, sqltext::RulesOf(engine))) {
    // A closing ";" ends the statement: a condition put after it would start a second one.
    if (!toks_.empty() && IsPunct(toks_.size() - 1, ';')) toks_.pop_back();
    result_.end = toks_.empty() ? 0 : toks_.back().start + toks_.back().length;
    // An unmatched "(" reaches to the end, an unmatched ")" closes nothing: such a text is the
    // engine's to refuse, and is read here only as far as it goes.
    closing_ = sqltext::MatchParentheses(sql_, toks_);
    for (size_t i = 0; i + 2 < toks_.size(); ++i) {
      // name [(columns)] as [not] [materialized] ( after with, recursive or a with query's ")" ,
      if (!IsName(i) || !(IsWord(i - 1, "with") || IsWord(i - 1, "recursive") || (IsPunct(i - 1, ',') && i >= 2 && IsPunct(i - 2, ')'))))
        continue;
      size_t m = i + 1;
      if (IsPunct(m, '(')) m = Close(m) + 1;
      if (IsWord(m, "as") && (IsPunct(m + 1, '(') || IsWord(m + 1, "not") || IsWord(m + 1, "materialized")))
        withNames_.insert(NameAt(i));
    }
  }

  StatementBranches Read() {
    Range(0, toks_.size(), true, true, toks_.size());
    // The places in text order, each once; a place both kept and filtered is filtered.
    std::sort(spots_.begin(), spots_.end(), [](const StatementBranch& x, const StatementBranch& y) {
      return x.start < y.start || (x.start == y.start && x.filtered > y.filtered);
    });
    for (const StatementBranch& b : spots_)
      if (result_.branches.empty() || result_.branches.back().start != b.start) result_.branches.push_back(b);
    // Each place's text reaches to the next place's select, or to the statement's order part.
    const int last = result_.order >= 0 ? result_.order : result_.end;
    for (size_t k = 0; k < result_.branches.size(); ++k) {
      StatementBranch& b = result_.branches[k];
      if (k + 1 < result_.branches.size() && result_.branches[k + 1].start < b.insert) result_.filterable = false;
      b.stop = k + 1 < result_.branches.size() ? OperatorBefore(b.insert, result_.branches[k + 1].start) : last;
      if (b.stop < b.insert) b.stop = b.insert;
    }
    if (!result_.filterable) result_.branches.clear();
    return result_;
  }

 private:
  bool IsPunct(size_t i, char c) const {
    return i < toks_.size() && toks_[i].kind == Token::Punct && sql_[toks_[i].start] == QLatin1Char(c);
  }
  bool IsWord(size_t i, const char* w) const {
    return i < toks_.size() && sqltext::IsWordToken(sql_, toks_[i], w);
  }
  // The ")" of the "(" at i, or the token count when it is never closed.
  size_t Close(size_t i) const { return size_t(closing_[i]); }
  // The token after the parenthesis at i closes, or i + 1 for any other token.
  size_t Skip(size_t i) const { return IsPunct(i, '(') ? Close(i) + 1 : i + 1; }
  size_t StartOf(size_t i) const { return i < toks_.size() ? size_t(toks_[i].start) : size_t(result_.end); }

  // A word that stands as an alias ("as offset") is no clause.
  bool IsAlias(size_t i) const { return i > 0 && IsWord(i - 1, "as"); }
  // GROUP BY, HAVING, WINDOW name AS (: what follows the rows a condition picks.
  bool IsGroupClause(size_t i) const {
    if (IsAlias(i)) return false;
    return (IsWord(i, "group") && IsWord(i + 1, "by")) || IsWord(i, "having") ||
           (IsWord(i, "window") && i + 3 < toks_.size() &&
            (toks_[i + 1].kind == Token::Word || toks_[i + 1].kind == Token::Quoted) && IsWord(i + 2, "as") &&
            IsPunct(i + 3, '('));
  }
  // ORDER BY, LIMIT, OFFSET, FETCH FIRST/NEXT, FOR UPDATE/SHARE/NO KEY/KEY SHARE: what orders or
  // cuts the rows of a whole compound.
  bool IsOrderClause(size_t i) const {
    if (IsAlias(i)) return false;
    return (IsWord(i, "order") && IsWord(i + 1, "by")) || IsWord(i, "limit") || IsWord(i, "offset") ||
           (IsWord(i, "fetch") && (IsWord(i + 1, "first") || IsWord(i + 1, "next"))) ||
           (IsWord(i, "for") &&
            (IsWord(i + 1, "update") || IsWord(i + 1, "share") || IsWord(i + 1, "no") || IsWord(i + 1, "key")));
  }
  bool IsCompoundOperator(size_t i) const {
    return !IsAlias(i) && (IsWord(i, "union") || IsWord(i, "intersect") || IsWord(i, "except"));
  }
  bool IsName(size_t i) const { return i < toks_.size() && (toks_[i].kind == Token::Word || toks_[i].kind == Token::Quoted); }
  QString NameAt(size_t i) const {
    QString name = sql_.mid(toks_[i].start, toks_[i].length);
    if (toks_[i].kind == Token::Quoted) name = name.mid(1, name.size() - 2);
    return name.toLower();
  }

  // The last compound operator in [from, to) at the level of from, else to (in characters).
  int OperatorBefore(int from, int to) const {
    int found = to;
    for (size_t i = 0; i < toks_.size() && toks_[i].start < to; ++i)
      if (toks_[i].start >= from && IsCompoundOperator(i)) found = toks_[i].start;
    return found;
  }

  // Past "with [recursive] name [(columns)] as [not] [materialized] (...), ..." at b, else b.
  size_t PastWith(size_t b, size_t e) const {
    if (!IsWord(b, "with")) return b;
    size_t k = b + 1;
    if (IsWord(k, "recursive")) ++k;
    while (k < e && IsName(k)) {
      size_t m = k + 1;
      if (IsPunct(m, '(')) m = Close(m) + 1;
      if (!IsWord(m, "as")) return b;
      ++m;
      if (IsWord(m, "not")) ++m;
      if (IsWord(m, "materialized")) ++m;
      if (!IsPunct(m, '(')) return b;
      k = Close(m) + 1;
      if (!IsPunct(k, ',')) return k;
      ++k;
    }
    return b;
  }

  // The tokens [b, e): operands joined by compound operators, the last with the order part. An
  // except's right side is kept as written; intersect binds before union and except. withFrom:
  // where the with list whose queries these selects read begins (e when none).
  void Range(size_t b, size_t e, bool top, bool filtered, size_t withFrom) {
    const size_t body = PastWith(b, e);
    if (body != b) withFrom = b;
    std::vector<std::pair<size_t, size_t>> operands;
    std::vector<bool> kept;  // per operand: taken away by an except
    bool subtracted = false;
    size_t s = body;
    for (size_t i = body; i < e; i = Skip(i)) {
      if (!IsCompoundOperator(i)) continue;
      operands.push_back({s, i});
      kept.push_back(subtracted);
      // The operand after an except is taken away, with what an intersect joins to it.
      if (IsWord(i, "except")) subtracted = true;
      else if (IsWord(i, "union")) subtracted = false;
      s = i + 1;
      if (IsWord(s, "all") || IsWord(s, "distinct")) ++s;
      i = s - 1;
    }
    size_t last = e;
    for (size_t i = s; i < e; i = Skip(i))
      if (IsOrderClause(i)) {
        last = i;
        break;
      }
    if (top && last < e) result_.order = toks_[last].start;
    operands.push_back({s, last});
    kept.push_back(subtracted);
    for (size_t k = 0; k < operands.size(); ++k) {
      const auto [ob, oe] = operands[k];
      if (ob >= oe) continue;  // an operator without its select: the engine's to refuse
      const bool side = filtered && !kept[k];
      if (IsPunct(ob, '(') && Close(ob) == oe - 1) Range(ob + 1, oe - 1, false, side, withFrom);
      else Select(ob, oe, side, withFrom);
    }
  }

  // The select in [b, e) whose rows the statement returns: its own place, or that of the one
  // select inside it (or in the with list it reads) that reads the records table.
  void Select(size_t b, size_t e, bool filtered, size_t withFrom) {
    if (ReadsRecords(b, e) || !ReadsDerived(b, e)) {
      Leaf(b, e, filtered);
      return;
    }
    std::vector<std::pair<size_t, size_t>> readers;
    // Every select in [from, to) that opens a parenthesis or follows a compound operator, up to
    // the next compound operator or its parenthesis's end.
    const auto look = [&](size_t from, size_t to) {
      std::vector<size_t> open;
      for (size_t i = from; i < to; ++i) {
        while (!open.empty() && Close(open.back()) < i) open.pop_back();
        if (IsPunct(i, '(')) open.push_back(i);
        if (!IsWord(i, "select") || i == 0) continue;
        size_t before = i - 1;
        if (IsWord(before, "all") || IsWord(before, "distinct")) --before;
        if (!IsPunct(i - 1, '(') && !IsCompoundOperator(before)) continue;
        const size_t close = open.empty() ? to : std::min(to, Close(open.back()));
        size_t end = close;
        for (size_t k = i; k < close; k = Skip(k))
          if (IsCompoundOperator(k)) {
            end = k;
            break;
          }
        if (ReadsRecords(i, end)) readers.push_back({i, end});
      }
    };
    if (withFrom < b) look(withFrom, b);
    look(b, e);
    // The innermost: none holds another.
    std::vector<std::pair<size_t, size_t>> innermost;
    for (const auto& r : readers) {
      bool holds = false;
      for (const auto& o : readers) holds |= &o != &r && r.first < o.first && o.second <= r.second;
      if (!holds) innermost.push_back(r);
    }
    if (innermost.size() != 1) {
      result_.filterable = false;
      return;
    }
    Leaf(innermost[0].first, innermost[0].second, filtered);
  }

  // Whether the select in [b, e) names the records table in its own FROM (not in a sub-select).
  bool ReadsRecords(size_t b, size_t e) const {
    bool inFrom = false;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (IsWord(i, "from")) inFrom = true;
      else if (IsWord(i, "where") || IsGroupClause(i) || IsOrderClause(i)) inFrom = false;
      else if (inFrom && IsName(i) && NameAt(i) == QLatin1String("dict_czjl") && !IsPunct(i + 1, '(')) return true;
    }
    return false;
  }
  // Whether its FROM reads a derived table or a name of a with query.
  bool ReadsDerived(size_t b, size_t e) const {
    bool inFrom = false;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (IsWord(i, "from")) inFrom = true;
      else if (IsWord(i, "where") || IsGroupClause(i) || IsOrderClause(i)) inFrom = false;
      else if (inFrom && IsPunct(i, '(') && (IsWord(i + 1, "select") || IsWord(i + 1, "with") || IsWord(i + 1, "values")))
        return true;
      else if (inFrom && IsName(i) && withNames_.contains(NameAt(i))) return true;
    }
    return false;
  }

  void Leaf(size_t b, size_t e, bool filtered) {
    StatementBranch branch;
    branch.start = toks_[b].start;
    branch.filtered = filtered;
    size_t insert = e;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (IsGroupClause(i) || IsOrderClause(i)) {
        insert = i;
        break;
      }
      if (branch.where < 0 && IsWord(i, "where")) branch.where = toks_[i].start;
    }
    branch.insert = int(StartOf(insert));
    spots_.push_back(branch);
  }

  const QString& sql_;
  std::vector<Token> toks_;
  std::vector<int> closing_;  // MatchParentheses of toks_
  QSet<QString> withNames_;  // the names of every with query of the text
  std::vector<StatementBranch> spots_;
  StatementBranches result_;
};
}  // namespace

StatementBranches FindStatementBranches(const QString& sql, DbEngine engine) { return BranchReader(sql, engine).Read(); }
