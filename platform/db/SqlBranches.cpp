#include "platform/db/SqlBranches.h"

#include "platform/db/SqlTokens.h"

#include <algorithm>

using sqltext::IsSolid;
using sqltext::Token;
using sqltext::Tokenize;

namespace {
// The reading of FindStatementBranches: the solid tokens of the text with their parentheses
// matched, read as nested ranges of compound selects.
class BranchReader {
 public:
  explicit BranchReader(const QString& sql) : sql_(sql) {
    for (const Token& t : Tokenize(sql))
      if (IsSolid(t)) toks_.push_back(t);
    // A closing ";" ends the statement: a condition put after it would start a second one.
    if (!toks_.empty() && IsPunct(toks_.size() - 1, ';')) toks_.pop_back();
    result_.end = toks_.empty() ? 0 : toks_.back().start + toks_.back().length;
    // An unmatched "(" reaches to the end, an unmatched ")" closes nothing: such a text is the
    // engine's to refuse, and is read here only as far as it goes.
    match_.assign(toks_.size(), toks_.size());
    std::vector<size_t> open;
    for (size_t i = 0; i < toks_.size(); ++i) {
      if (IsPunct(i, '(')) {
        open.push_back(i);
      } else if (IsPunct(i, ')') && !open.empty()) {
        match_[open.back()] = i;
        open.pop_back();
      }
    }
  }

  StatementBranches Read() {
    Range(0, toks_.size(), true);
    // Each branch reaches to the next compound operator, or to the statement's order part.
    const int last = result_.order >= 0 ? result_.order : result_.end;
    std::sort(operators_.begin(), operators_.end());
    for (StatementBranch& b : result_.branches) {
      const auto next = std::lower_bound(operators_.begin(), operators_.end(), b.insert);
      b.stop = next == operators_.end() ? last : *next;
      if (b.stop < b.insert) b.stop = b.insert;
    }
    return result_;
  }

 private:
  bool IsPunct(size_t i, char c) const {
    return i < toks_.size() && toks_[i].kind == Token::Punct && sql_[toks_[i].start] == QLatin1Char(c);
  }
  bool IsWord(size_t i, const char* w) const {
    return i < toks_.size() && toks_[i].kind == Token::Word &&
           QStringView(sql_).mid(toks_[i].start, toks_[i].length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  // The token after the parenthesis at i closes, or i + 1 for any other token.
  size_t Skip(size_t i) const { return IsPunct(i, '(') ? match_[i] + 1 : i + 1; }
  size_t StartOf(size_t i) const { return i < toks_.size() ? size_t(toks_[i].start) : size_t(result_.end); }

  // GROUP BY, HAVING, WINDOW name AS (: what follows the rows a condition picks.
  bool IsGroupClause(size_t i) const {
    return (IsWord(i, "group") && IsWord(i + 1, "by")) || IsWord(i, "having") ||
           (IsWord(i, "window") && i + 3 < toks_.size() &&
            (toks_[i + 1].kind == Token::Word || toks_[i + 1].kind == Token::Quoted) && IsWord(i + 2, "as") &&
            IsPunct(i + 3, '('));
  }
  // ORDER BY, LIMIT, OFFSET, FETCH FIRST/NEXT, FOR UPDATE/SHARE/NO KEY/KEY SHARE: what orders or
  // cuts the rows of a whole compound.
  bool IsOrderClause(size_t i) const {
    return (IsWord(i, "order") && IsWord(i + 1, "by")) || IsWord(i, "limit") || IsWord(i, "offset") ||
           (IsWord(i, "fetch") && (IsWord(i + 1, "first") || IsWord(i + 1, "next"))) ||
           (IsWord(i, "for") &&
            (IsWord(i + 1, "update") || IsWord(i + 1, "share") || IsWord(i + 1, "no") || IsWord(i + 1, "key")));
  }
  bool IsCompoundOperator(size_t i) const { return IsWord(i, "union") || IsWord(i, "intersect") || IsWord(i, "except"); }

  // The tokens [b, e): operands joined by compound operators, the last with the order part.
  void Range(size_t b, size_t e, bool top) {
    std::vector<std::pair<size_t, size_t>> operands;
    size_t s = b;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (!IsCompoundOperator(i)) continue;
      operands.push_back({s, i});
      operators_.push_back(toks_[i].start);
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
    for (const auto& [ob, oe] : operands) {
      if (ob >= oe) continue;  // an operator without its select: the engine's to refuse
      if (IsPunct(ob, '(') && match_[ob] == oe - 1) Range(ob + 1, oe - 1, false);
      else Leaf(ob, oe);
    }
  }

  void Leaf(size_t b, size_t e) {
    StatementBranch branch;
    branch.start = toks_[b].start;
    size_t insert = e;
    for (size_t i = b; i < e; i = Skip(i)) {
      if (IsGroupClause(i) || IsOrderClause(i)) {
        insert = i;
        break;
      }
      if (branch.where < 0 && IsWord(i, "where")) branch.where = toks_[i].start;
    }
    branch.insert = int(StartOf(insert));
    result_.branches.push_back(branch);
  }

  const QString& sql_;
  std::vector<Token> toks_;
  std::vector<size_t> match_;  // per "(": its ")", or the token count
  std::vector<int> operators_;  // the starts of the compound operators, in text order
  StatementBranches result_;
};
}  // namespace

StatementBranches FindStatementBranches(const QString& sql) { return BranchReader(sql).Read(); }
