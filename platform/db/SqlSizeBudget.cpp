#include "platform/db/SqlSizeBudget.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlTokens.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

using sqltext::AsciiLower;
using sqltext::LiteralContent;
using sqltext::Token;

namespace {

// The characters a text built by one call may reach before the report refuses it: far beyond
// what a report's cell prints, so nothing honest is refused, and small enough that no
// function of either engine spends more than a moment on such a text (some trim, translate or
// match the whole text against each character, and the server folds constant calls while it
// plans the statement, where it cannot be cancelled). All the texts a statement builds for one
// row add up.
constexpr double kMaxBuiltText = 100000;
// The characters the built texts of a select over rows the statement makes itself
// (generate_series, a VALUES list) may reach over all those rows.
constexpr double kMaxGeneratedText = 1e7;
// How often one value may hold a stored value (a column's text): a report joins a few columns,
// a repeat of a column by a written count is the amplification the rule is for.
constexpr double kMaxStoredCopies = 64;
// What an aggregate may add to each table row it gathers (a separator, a label): its result is
// then about as long as the column it gathers, the data's own.
constexpr double kMaxRowDecoration = 1000;
// The comparisons one call that matches a text against another may make (replace, translate, a
// trim of a set of characters, a search): each engine runs such a call to its end without
// looking at the time limit, and some compare every character of the one with every character
// of the other. A hundred million are done in well under a second.
constexpr double kMaxTextWork = 1e8;
// The longest written text sought in a stored one (or a stored one in a written one): the
// search then costs a stored value's length times this at most.
constexpr double kMaxSoughtBesideStored = 10000;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// An upper bound of a text's length (or a number's size), in three parts that the rule treats
// apart: what the statement's own numbers and literals build (n); how many times it holds the
// text of a stored value, whose length only the data knows (s: a column of a table); and how
// many times it holds a text an aggregate gathered from a table's rows (g). n infinite: no
// bound can be read.
struct Size {
  double n = 0, s = 0, g = 0;
  bool Unbounded() const { return std::isinf(n) || std::isinf(s) || std::isinf(g); }
  bool FromData() const { return s > 0 || g > 0; }
};
Size Written(double n) { return {n, 0, 0}; }
const Size kNoBound{kUnbounded, 0, 0};
Size operator+(const Size& a, const Size& b) { return {a.n + b.n, a.s + b.s, a.g + b.g}; }
// a times k: the data's own length times the data's own length has no bound.
Size Times(const Size& a, const Size& k) {
  if (a.Unbounded() || k.Unbounded() || (a.FromData() && k.FromData())) return kNoBound;
  return {a.n * k.n, a.s * k.n + a.n * k.s, a.g * k.n + a.n * k.g};
}
Size Scaled(const Size& a, double f) {
  if (a.Unbounded()) return kNoBound;
  return {a.n * f, a.s * f, a.g * f};
}
Size Larger(const Size& a, const Size& b) { return {std::max(a.n, b.n), std::max(a.s, b.s), std::max(a.g, b.g)}; }
// A bound of the smaller of two values: either bound holds; one without data's part is the one to keep.
Size Smaller(const Size& a, const Size& b) {
  if (a.Unbounded()) return b;
  if (b.Unbounded()) return a;
  if (!a.FromData() && !b.FromData()) return Written(std::min(a.n, b.n));
  if (!a.FromData()) return a;
  if (!b.FromData()) return b;
  return Larger(a, b);
}

QString Shown(double v) { return v < 1e15 ? QString::number(qlonglong(v)) : QString::number(v, 'g', 3); }

// The value of a number written in the text: 123, 1.5, 1e8 (the tokenizer cuts "1e+8" at its
// sign, so a sign and a number after a token ending in e are taken with it), and '123' (the
// server takes a quoted number where a count goes). Nothing when the token is no number.
std::optional<double> NumberAt(const QString& sql, const std::vector<Token>& toks, int i, int* last) {
  *last = i;
  const Token& t = toks[i];
  QString text = sql.mid(t.start, t.length);
  if (t.kind == Token::Literal) {
    if (t.open) return std::nullopt;
    // 'n', E'n', U&'n', $$n$$, $tag$n$tag$
    const int quote = text.indexOf(QLatin1Char('\''));
    if (quote >= 0 && quote <= 2 && !text.startsWith(QLatin1Char('$'))) {
      text = text.mid(quote + 1, text.size() - quote - 2);
    } else {
      const int tag = text.indexOf(QLatin1Char('$'), 1) + 1;
      text = text.mid(tag, text.size() - 2 * tag);
    }
    text = text.trimmed();
  } else if (t.kind != Token::Number) {
    return std::nullopt;
  }
  if (t.kind == Token::Number && text.endsWith(QLatin1Char('e'), Qt::CaseInsensitive) && i + 2 < int(toks.size()) &&
      toks[i + 1].kind == Token::Punct && (sql[toks[i + 1].start] == QLatin1Char('+') || sql[toks[i + 1].start] == QLatin1Char('-')) &&
      toks[i + 2].kind == Token::Number) {
    text += sql[toks[i + 1].start] + sql.mid(toks[i + 2].start, toks[i + 2].length);
    *last = i + 2;
  }
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (ok) return std::abs(v);
  // 0x10, 0o17, 0b11 (newer servers), 1_000_000.
  const qlonglong n = QString(text).remove(QLatin1Char('_')).toLongLong(&ok, 0);
  if (ok) return std::abs(double(n));
  return std::nullopt;
}


// The calls whose result gathers the rows of a select into one value.
bool IsGathering(const QString& name) {
  static const QSet<QString> names = {"string_agg", "array_agg", "json_agg", "jsonb_agg", "json_object_agg",
                                      "jsonb_object_agg", "xmlagg", "group_concat", "json_group_array",
                                      "json_group_object"};
  return names.contains(name);
}
// The calls that build JSON text from their arguments: a character may come out as "\u0000".
bool IsJsonBuilder(const QString& name) {
  static const QSet<QString> names = {"json_build_array", "jsonb_build_array", "json_build_object",
                                      "jsonb_build_object", "json_array", "json_object", "jsonb_object", "to_json",
                                      "to_jsonb", "row_to_json", "array_to_json", "jsonb_pretty"};
  return names.contains(name);
}
bool IsRegexpCall(const QString& name) { return name.startsWith(QLatin1String("regexp_")); }
// The calls whose result the rule bounds: those that build a text longer than their arguments.
bool IsBuilder(const QString& name) {
  static const QSet<QString> names = {"lpad", "rpad", "repeat", "printf", "format", "replace", "regexp_replace",
                                      "concat", "concat_ws", "overlay", "array_cat", "array_append",
                                      "array_prepend", "array_to_string", "hex", "encode"};
  return names.contains(name) || IsGathering(name) || IsJsonBuilder(name);
}

// What a select reads its rows from, as far as the size rule needs it.
struct Rows {
  double count = 1;     // rows the statement makes itself (generate_series, VALUES), when known
  bool fromData = false;  // rows of a table, or of anything whose count the text does not give
};

// Upper bounds of what the expressions of a report statement give, read from what is written in
// the statement itself: how large a number can be, how long a text (Size).
class SizeReader {
 public:
  // recursive: the names of the recursive with queries, whose rows no number counts.
  SizeReader(const QString& sql, const std::vector<Token>& toks, const std::vector<int>& closing, bool server,
             const QSet<QString>& recursive)
      : sql_(sql), toks_(toks), tokens_{sql, toks}, closing_(closing), server_(server), count_(int(toks.size())),
        commas_(toks.size()), scope_(toks.size(), -1), recursive_(recursive) {
    // The commas that part each parenthesis's arguments, found once (a call's arguments are
    // asked for at every level of the expressions around it).
    std::vector<int> open;
    for (int k = 0; k < count_; ++k) {
      if (IsPunct(k, '(') || IsPunct(k, '[')) open.push_back(IsPunct(k, '(') ? k : -1);
      else if ((IsPunct(k, ')') || IsPunct(k, ']')) && !open.empty()) open.pop_back();
      else if (IsPunct(k, ',') && !open.empty() && open.back() >= 0) commas_[size_t(open.back())].push_back(k);
    }
    // The select each token belongs to: the innermost parenthesis that opens one, or the statement.
    std::vector<int> selects{-1};
    std::vector<int> parens;
    for (int k = 0; k < count_; ++k) {
      scope_[size_t(k)] = selects.back();
      if (IsPunct(k, '(')) {
        parens.push_back(k);
        if (IsWord(k + 1, "select") || IsWord(k + 1, "with") || IsWord(k + 1, "values")) selects.push_back(k);
      } else if (IsPunct(k, ')') && !parens.empty()) {
        if (selects.back() == parens.back()) selects.pop_back();
        parens.pop_back();
      }
    }
    ReadDerived();
  }

  const std::vector<std::pair<int, int>>& Arguments(int open) const {
    auto found = arguments_.find(open);
    if (found != arguments_.end()) return found->second;  // a node's value stays where it is
    std::vector<std::pair<int, int>> args;
    const int close = closing_[size_t(open)];
    int from = open + 1;
    for (const int k : commas_[size_t(open)]) {
      if (k >= close) break;
      args.push_back({from, k});
      from = k + 1;
    }
    if (from < close || !args.empty()) args.push_back({from, close});
    return arguments_.emplace(open, std::move(args)).first->second;
  }

  // The largest absolute value of the expression in tokens [from, to).
  Size Number(int from, int to) const { return Memo(numbers_, from, to, [&] {
      int i = from;
      const Size v = Sum(i, to);
      return i == to ? v : kNoBound;
    });
  }

  // The most characters the text expression in tokens [from, to) can hold.
  Size Text(int from, int to) const { return Memo(texts_, from, to, [&] {
      int i = from;
      Size v = TextPostfix(i, to);
      while (i < to && IsPunct(i, '|') && IsPunct(i + 1, '|')) {
        i += 2;
        v = v + TextPostfix(i, to);
      }
      if (i == to) return v;
      // Arithmetic: a number, shown in a few dozen characters (a numeric's digits are bounded too).
      if (TopLevelArithmetic(from, to)) {
        const Size number = Number(from, to);
        return number.Unbounded() || number.FromData() ? Written(64) : Written(std::max(32.0, std::log10(number.n + 1) + 2));
      }
      return kNoBound;
    });
  }

  // The text a call whose parenthesis opens at open builds.
  Size Call(const QString& name, int open) const {
    int i = open - 1;
    return TextCall(name, open, i);
  }

  // The widths a pad, repeat or format call takes from its arguments (no bound: not written).
  bool WidthsWritten(const QString& name, int open) const {
    const auto& args = Arguments(open);
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad") || name == QLatin1String("repeat"))
      return args.size() < 2 || !Number(args[1].first, args[1].second).Unbounded();
    if (name == QLatin1String("printf") || name == QLatin1String("format"))
      return args.empty() || !FormatText(args, Showing::Widths).Unbounded();
    return true;
  }

  // The rows of the select the token at k belongs to.
  Rows RowsAt(int k) const { return SelectRows(scope_[size_t(k)]); }
  // The select (its opening parenthesis, -1 for the statement) the token at k belongs to.
  int ScopeOf(int k) const { return scope_[size_t(k)]; }

  // The searched and the sought text of a call that matches one against the other, or nothing.
  std::optional<std::pair<Size, Size>> Matched(const QString& name, int open) const {
    const auto& args = Arguments(open);
    std::pair<int, int> searched{0, 0}, sought{0, 0};
    if (name == QLatin1String("position") && args.size() == 1) {
      // position(b in a)
      const int in = TopLevelWord(args[0].first, args[0].second, "in");
      if (in < 0) return std::nullopt;
      sought = {args[0].first, in};
      searched = {in + 1, args[0].second};
    } else if ((name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
                name == QLatin1String("rtrim"))) {
      if (args.size() == 1) {
        // trim([both | leading | trailing] [characters] from text)
        const int from = TopLevelWord(args[0].first, args[0].second, "from");
        if (from < 0) return std::nullopt;
        int first = args[0].first;
        if (IsWord(first, "both") || IsWord(first, "leading") || IsWord(first, "trailing")) ++first;
        if (first == from) return std::nullopt;
        sought = {first, from};
        searched = {from + 1, args[0].second};
      } else if (args.size() == 2) {
        searched = args[0];
        sought = args[1];
      } else {
        return std::nullopt;
      }
    } else if (name == QLatin1String("replace") || name == QLatin1String("translate") ||
               name == QLatin1String("instr") || name == QLatin1String("strpos") ||
               name == QLatin1String("split_part") || name == QLatin1String("string_to_array") ||
               name == QLatin1String("string_to_table") || IsRegexpCall(name)) {
      if (args.size() < 2) return std::nullopt;
      searched = args[0];
      sought = args[1];
    } else {
      return std::nullopt;
    }
    return std::make_pair(Text(searched.first, searched.second), Text(sought.first, sought.second));
  }

 private:
  QString TextAt(int i) const { return tokens_.Text(i); }
  bool IsPunct(int i, char c) const { return tokens_.IsPunct(i, c); }
  bool IsWord(int i, const char* w) const { return tokens_.IsWord(i, w); }
  bool IsName(int i) const {
    return i >= 0 && i < count_ && (toks_[size_t(i)].kind == Token::Word || toks_[size_t(i)].kind == Token::Quoted);
  }
  QString NameAt(int i) const {
    return toks_[size_t(i)].kind == Token::Quoted ? sqltext::QuotedName(TextAt(i), QLatin1Char('\\')).toLower()
                                                  : AsciiLower(TextAt(i));
  }
  // The first word w in [from, to) outside parentheses, or -1.
  int TopLevelWord(int from, int to, const char* w) const {
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) k = std::min(to, closing_[size_t(k)]);
      else if (IsWord(k, w)) return k;
    }
    return -1;
  }
  // The name of a call whose parenthesis opens at i + 1 (as the engine looks it up), or empty.
  QString CallName(int i, int to) const {
    if (i + 1 >= to || !IsPunct(i + 1, '(')) return QString();
    const Token& t = toks_[size_t(i)];
    if (t.kind == Token::Word) return AsciiLower(TextAt(i));
    if (t.kind == Token::Quoted) {
      const QString name = TextAt(i).mid(1, t.length - 2);
      return server_ ? name : name.toLower();
    }
    return QString();
  }
  // The call at i whose arguments end before to: its name, with its "(" in *open, and i moved
  // past it; empty, with i at to, for anything else.
  QString ReadCall(int& i, int to, int* open) const {
    const QString name = CallName(i, to);
    *open = i + 1;
    if (name.isEmpty() || closing_[size_t(*open)] >= to) {
      i = to;
      return QString();
    }
    i = closing_[size_t(*open)] + 1;
    return name;
  }
  // Past "::type" ("::numeric(18,4)", "::double precision", "::text[]") at i, if there.
  void SkipCasts(int& i, int to) const {
    while (i + 1 < to && IsPunct(i, ':') && IsPunct(i + 1, ':')) {
      i += 2;
      while (i < to && (toks_[size_t(i)].kind == Token::Word || toks_[size_t(i)].kind == Token::Quoted)) ++i;
      if (i < to && IsPunct(i, '(')) i = closing_[size_t(i)] + 1;
      while (i + 1 < to && IsPunct(i, '[') && IsPunct(i + 1, ']')) i += 2;
    }
  }

  template <typename Read>
  Size Memo(QHash<qint64, Size>& memo, int from, int to, Read read) const {
    const qint64 key = (qint64(from) << 32) | quint32(to);
    auto found = memo.constFind(key);
    if (found != memo.constEnd()) return *found;
    if (depth_ >= kMaxNesting) return kNoBound;
    ++depth_;
    const Size v = read();
    --depth_;
    memo.insert(key, v);
    return v;
  }

  // The signed value of a number expression written with numbers only: (1 + 2) * -3,
  // power(0.5, -27), exp(20), 1e3::int. Nothing when it holds anything else.
  std::optional<double> Constant(int from, int to) const {
    int i = from;
    const std::optional<double> v = ConstantSum(i, to);
    return i == to ? v : std::nullopt;
  }
  std::optional<double> ConstantSum(int& i, int to) const {
    std::optional<double> v = ConstantProduct(i, to);
    while (v && i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) {
      const bool minus = IsPunct(i, '-');
      ++i;
      const std::optional<double> w = ConstantProduct(i, to);
      if (!w) return std::nullopt;
      v = minus ? *v - *w : *v + *w;
    }
    return v;
  }
  std::optional<double> ConstantProduct(int& i, int to) const {
    std::optional<double> v = ConstantUnary(i, to);
    while (v && i < to && (IsPunct(i, '*') || IsPunct(i, '/'))) {
      const bool divide = IsPunct(i, '/');
      ++i;
      const std::optional<double> w = ConstantUnary(i, to);
      if (!w || (divide && *w == 0)) return std::nullopt;
      v = divide ? *v / *w : *v * *w;
    }
    return v;
  }
  std::optional<double> ConstantUnary(int& i, int to) const {
    double sign = 1;
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) {
      if (IsPunct(i, '-')) sign = -sign;
      ++i;
    }
    if (i >= to) return std::nullopt;
    std::optional<double> v;
    int last = i;
    if (toks_[size_t(i)].kind == Token::Number && (v = NumberAt(sql_, toks_, i, &last))) {
      i = last + 1;
    } else if (IsPunct(i, '(') && closing_[size_t(i)] < to) {
      v = Constant(i + 1, closing_[size_t(i)]);
      i = closing_[size_t(i)] + 1;
    } else {
      const QString name = CallName(i, to);
      const int open = i + 1;
      if (name.isEmpty() || closing_[size_t(open)] >= to) return std::nullopt;
      const auto& args = Arguments(open);
      i = closing_[size_t(open)] + 1;
      if ((name == QLatin1String("power") || name == QLatin1String("pow")) && args.size() == 2) {
        const std::optional<double> a = Constant(args[0].first, args[0].second);
        const std::optional<double> b = Constant(args[1].first, args[1].second);
        if (a && b) v = std::pow(*a, *b);
      } else if (name == QLatin1String("exp") && args.size() == 1) {
        if (const std::optional<double> a = Constant(args[0].first, args[0].second)) v = std::exp(*a);
      }
    }
    SkipCasts(i, to);
    if (!v || std::isnan(*v)) return std::nullopt;
    return sign * *v;
  }

  Size Sum(int& i, int to) const {
    Size v = Product(i, to);
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) {
      ++i;
      v = v + Product(i, to);
    }
    return v;
  }
  Size Product(int& i, int to) const {
    Size v = Unary(i, to);
    for (;;) {
      if (i < to && IsPunct(i, '*')) {
        ++i;
        v = Times(v, Unary(i, to));
      } else if (i < to && IsPunct(i, '/')) {
        ++i;
        // Only a divisor written as a number bounds a quotient (one of the rows may be 0.001).
        int last = i;
        const std::optional<double> d = i < to ? NumberAt(sql_, toks_, i, &last) : std::nullopt;
        if (!d) {
          i = to;
          return kNoBound;
        }
        i = last + 1;
        SkipCasts(i, to);
        if (*d > 0) v = Scaled(v, 1 / *d);
      } else if (i < to && IsPunct(i, '%')) {
        ++i;
        v = Smaller(v, Unary(i, to));
      } else {
        return v;
      }
    }
  }
  Size Unary(int& i, int to) const {
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) ++i;
    const Size v = Primary(i, to);
    SkipCasts(i, to);
    return v;
  }

  // A part in parentheses: a sub-select gives what its one item gives, else the inner expression.
  template <typename Inner>
  Size Parenthesised(int open, Inner inner) const {
    const int close = closing_[size_t(open)];
    if (IsWord(open + 1, "select")) {
      const int from = TopLevelWord(open + 2, close, "from");
      const int end = from >= 0 ? from : close;
      if (TopLevelPunct(open + 2, end, ',') >= 0) return kNoBound;
      return inner(open + 2, ItemEnd(open + 2, end));
    }
    return inner(open + 1, close);
  }
  bool TopLevelArithmetic(int from, int to) const {
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) k = std::min(to, closing_[size_t(k)]);
      else if ((IsPunct(k, '+') || IsPunct(k, '-') || IsPunct(k, '*') || IsPunct(k, '/') || IsPunct(k, '%')) && k > from)
        return true;
    }
    return false;
  }
  // The part in parentheses at i (no bound when it runs past to); i moves past it.
  template <typename Inner>
  Size ReadParenthesised(int& i, int to, Inner inner) const {
    const int close = closing_[size_t(i)];
    if (close >= to) {
      i = to;
      return kNoBound;
    }
    const Size v = Parenthesised(i, inner);
    i = close + 1;
    return v;
  }
  int TopLevelPunct(int from, int to, char c) const {
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) k = std::min(to, closing_[size_t(k)]);
      else if (IsPunct(k, c)) return k;
    }
    return -1;
  }
  // The end of a select item's expression: before "as alias" or a bare alias.
  int ItemEnd(int from, int to) const {
    if (to - from >= 3 && IsWord(to - 2, "as") && IsName(to - 1)) return to - 2;
    if (to - from >= 2 && IsName(to - 1) && (IsName(to - 2) || IsPunct(to - 2, ')')) && !IsWord(to - 2, "distinct") &&
        !IsWord(to - 2, "all"))
      return to - 1;
    return to;
  }

  Size Primary(int& i, int to) const {
    if (i >= to) return kNoBound;
    int last = i;
    if (const std::optional<double> v = NumberAt(sql_, toks_, i, &last)) {
      i = last + 1;
      return Written(*v);
    }
    if (IsPunct(i, '(')) return ReadParenthesised(i, to, [this](int a, int b) { return Number(a, b); });
    int open = 0;
    const QString name = ReadCall(i, to, &open);
    if (name.isEmpty()) return kNoBound;
    const auto& args = Arguments(open);
    if (name == QLatin1String("cast")) {
      const int as = TopLevelWord(open + 1, closing_[size_t(open)], "as");
      return as < 0 ? kNoBound : Number(open + 1, as);
    }
    if ((name == QLatin1String("power") || name == QLatin1String("pow") || name == QLatin1String("exp"))) {
      // Their real value: power(0.5, -27) is 134217728.
      if (const std::optional<double> v = Constant(open - 1, closing_[size_t(open)] + 1)) return Written(std::abs(*v));
      if (name == QLatin1String("exp") && args.size() == 1) {
        const Size a = Number(args[0].first, args[0].second);
        return a.Unbounded() || a.FromData() ? kNoBound : Written(std::exp(a.n));
      }
      return kNoBound;
    }
    std::vector<Size> values;
    for (const auto& a : args) values.push_back(Number(a.first, a.second));
    if ((name == QLatin1String("least") || (name == QLatin1String("min") && !server_)) && values.size() >= 2) {
      // Smaller than any one of its arguments: one written number bounds it.
      Size m = kNoBound;
      for (const Size& v : values) m = Smaller(m, v);
      return m;
    }
    if ((name == QLatin1String("greatest") || (name == QLatin1String("max") && !server_)) && values.size() >= 2) {
      Size m;
      for (const Size& v : values) m = Larger(m, v);
      return m;
    }
    if (values.empty()) return kNoBound;
    static const QSet<QString> sameSize = {"abs", "round", "trunc", "floor", "ceil", "ceiling", "int", "integer",
                                           "bigint", "smallint", "int2", "int4", "int8", "numeric", "decimal",
                                           "real", "float", "float4", "float8", "double"};
    if (sameSize.contains(name)) return values[0] + Written(1);  // a rounding may add one
    if (name == QLatin1String("sqrt")) return values[0].FromData() ? values[0] : Written(std::sqrt(values[0].n));
    if (name == QLatin1String("sign")) return Written(1);
    if (name == QLatin1String("mod") && values.size() == 2) return Smaller(values[0], values[1]);
    if (name == QLatin1String("length") || name == QLatin1String("char_length") ||
        name == QLatin1String("character_length"))
      return Text(args[0].first, args[0].second);
    if (name == QLatin1String("octet_length")) return Scaled(Text(args[0].first, args[0].second), 4);
    if (name == QLatin1String("ascii") || name == QLatin1String("unicode")) {
      // The code of a written character, else the largest there is.
      const auto& a = args[0];
      if (a.second == a.first + 1 && toks_[size_t(a.first)].kind == Token::Literal && !toks_[size_t(a.first)].open) {
        const QList<uint> codes = LiteralContent(TextAt(a.first)).toUcs4();
        return Written(codes.isEmpty() ? 0 : double(codes.first()));
      }
      return Written(0x10FFFF);
    }
    return kNoBound;
  }

  Size TextPostfix(int& i, int to) const {
    const Size v = TextPrimary(i, to);
    SkipCasts(i, to);
    return v;
  }
  Size TextPrimary(int& i, int to) const {
    if (i >= to) return kNoBound;
    const Token& t = toks_[size_t(i)];
    if (t.kind == Token::Literal) {
      ++i;
      return t.open ? kNoBound : Written(LiteralContent(TextAt(i - 1)).size());
    }
    if (t.kind == Token::Number) {
      int last = i;
      NumberAt(sql_, toks_, i, &last);
      double n = 0;
      for (int k = i; k <= last; ++k) n += toks_[size_t(k)].length;
      i = last + 1;
      return Written(n);
    }
    if (IsPunct(i, '(')) return ReadParenthesised(i, to, [this](int a, int b) { return Text(a, b); });
    if (IsWord(i, "case")) return CaseText(i, to);
    if (IsName(i) && !IsPunct(i + 1, '(')) return ColumnText(i, to);
    int open = 0;
    const QString name = ReadCall(i, to, &open);
    return name.isEmpty() ? kNoBound : TextCall(name, open, i);
  }

  // case ... when ... then a ... else b end: the longest of its results.
  Size CaseText(int& i, int to) const {
    int end = -1, depth = 0;
    std::vector<int> results;  // the tokens after then and else
    for (int k = i + 1; k < to; ++k) {
      if (IsPunct(k, '(')) {
        k = std::min(to, closing_[size_t(k)]);
      } else if (IsWord(k, "case")) {
        ++depth;
      } else if (IsWord(k, "end")) {
        if (depth-- == 0) {
          end = k;
          break;
        }
      } else if (depth == 0 && (IsWord(k, "then") || IsWord(k, "else"))) {
        results.push_back(k + 1);
      }
    }
    if (end < 0) {
      i = to;
      return kNoBound;
    }
    Size m;
    for (const int r : results) {
      int stop = r;
      int inner = 0;
      for (; stop < end; ++stop) {
        if (IsPunct(stop, '(')) stop = closing_[size_t(stop)];
        else if (IsWord(stop, "case")) ++inner;
        else if (IsWord(stop, "end")) --inner;
        else if (inner == 0 && (IsWord(stop, "when") || IsWord(stop, "else"))) break;
      }
      m = Larger(m, Text(r, stop));
    }
    i = end + 1;
    return m;
  }

  // A name: a column of a derived table or with query gives what its select item gives; any
  // other is a column of a table, a stored value.
  Size ColumnText(int& i, int to) const {
    while (IsPunct(i + 1, '.') && IsName(i + 2) && i + 2 < to) i += 2;
    const QString name = NameAt(i);
    ++i;
    if (name == QLatin1String("null")) return Written(0);
    if (name == QLatin1String("true") || name == QLatin1String("false")) return Written(5);
    if (name.startsWith(QLatin1String("current_")) || name.startsWith(QLatin1String("local"))) return Written(64);
    // A derived table's item that names a column of the same name reads it from its own FROM.
    auto found = name == self_ ? derived_.constEnd() : derived_.constFind(name);
    if (found != derived_.constEnd()) return *found;
    return {0, 1, 0};
  }

  Size TextCall(const QString& name, int open, int& /*after*/) const {
    const auto& args = Arguments(open);
    const auto text = [this, &args](size_t a) { return a < args.size() ? Text(args[a].first, args[a].second) : Size{}; };
    const auto sum = [&](size_t from) {
      Size n;
      for (size_t a = from; a < args.size(); ++a) n = n + text(a);
      return n;
    };
    if (name == QLatin1String("cast")) {
      const int as = TopLevelWord(open + 1, closing_[size_t(open)], "as");
      return as < 0 ? kNoBound : Text(open + 1, as);
    }
    if (IsGathering(name)) return Gathered(name, open);
    if (args.empty()) return name == QLatin1String("now") ? Written(64) : kNoBound;
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad"))
      return args.size() > 1 ? Number(args[1].first, args[1].second) : kNoBound;
    if (name == QLatin1String("repeat")) return args.size() > 1 ? Times(text(0), Number(args[1].first, args[1].second)) : kNoBound;
    if (name == QLatin1String("printf") || name == QLatin1String("format")) return FormatText(args);
    if (name == QLatin1String("replace") && args.size() == 3) {
      // Each occurrence of the second text may become the third; a search text the statement does
      // not write may be one character long.
      const Size n = text(0), m = text(1), k = text(2);
      if (!m.FromData() && !m.Unbounded() && m.n >= 1) return n + Times(Scaled(n, 1 / m.n), k);
      return n + Times(n, k);
    }
    if (name == QLatin1String("regexp_replace") && args.size() >= 3) return text(0) + Times(text(0), text(2));
    if (name == QLatin1String("concat") || name == QLatin1String("overlay") || name == QLatin1String("array_cat") ||
        name == QLatin1String("array_append") || name == QLatin1String("array_prepend"))
      return sum(0);
    if (name == QLatin1String("concat_ws")) return sum(1) + Scaled(text(0), double(args.size() > 2 ? args.size() - 2 : 0));
    if (name == QLatin1String("array_to_string")) {
      // A separator between the elements of a gathered array is part of what was gathered.
      const Size a = text(0), sep = text(1);
      if (a.g > 0 && !sep.FromData() && sep.n <= kMaxRowDecoration) return a;
      return a + Times(a, sep) + (args.size() > 2 ? Times(a, text(2)) : Size{});
    }
    if (IsJsonBuilder(name)) return Scaled(sum(0), 6) + Written(8 * double(args.size()));
    if (name == QLatin1String("coalesce") || name == QLatin1String("nullif") || name == QLatin1String("ifnull") ||
        name == QLatin1String("iif") || name == QLatin1String("greatest") || name == QLatin1String("least") ||
        name == QLatin1String("min") || name == QLatin1String("max") || name == QLatin1String("first_value") ||
        name == QLatin1String("last_value") || name == QLatin1String("nth_value") || name == QLatin1String("lag") ||
        name == QLatin1String("lead")) {
      Size m;
      for (size_t a = name == QLatin1String("iif") ? 1 : 0; a < args.size(); ++a) m = Larger(m, text(a));
      return m;
    }
    if (name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
        name == QLatin1String("rtrim")) {
      const int from = args.size() == 1 ? TopLevelWord(args[0].first, args[0].second, "from") : -1;
      return from >= 0 ? Text(from + 1, args[0].second) : text(0);
    }
    static const QSet<QString> noLonger = {"lower", "upper", "initcap", "reverse", "translate", "left", "right",
                                           "substr", "substring", "split_part", "decode", "regexp_substr",
                                           "unnest", "string_to_table", "regexp_split_to_table"};
    if (noLonger.contains(name)) return text(0);
    // The pieces with their quotes and commas.
    if (name == QLatin1String("string_to_array") || name == QLatin1String("regexp_split_to_array") ||
        name == QLatin1String("regexp_match") || name == QLatin1String("regexp_matches"))
      return Scaled(text(0), 3);
    if (name == QLatin1String("chr")) return Written(1);
    if (name == QLatin1String("hex") || name == QLatin1String("encode")) return Scaled(text(0), 2);
    if (name == QLatin1String("md5") || name.startsWith(QLatin1String("sha"))) return Written(128);
    // Numbers, dates and the like: a few dozen characters.
    static const QSet<QString> shortValue = {
        "count", "sum", "avg", "total", "length", "char_length", "character_length", "octet_length", "round",
        "abs", "trunc", "floor", "ceil", "ceiling", "sign", "mod", "sqrt", "ln", "log", "exp", "power", "div", "pi",
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "position", "strpos", "instr",
        "ascii", "unicode", "to_char", "to_number", "to_hex", "to_date", "to_timestamp", "date_part", "date_trunc",
        "extract", "age", "make_date", "make_time", "make_timestamp", "julianday", "datetime", "strftime", "date",
        "time", "timestamp", "unixepoch", "typeof", "array_length", "cardinality", "array_position",
        "json_array_length", "jsonb_array_length", "json_typeof", "jsonb_typeof", "stddev", "variance",
        "numeric", "decimal", "int", "integer", "bigint", "smallint", "real", "float", "double", "int2", "int4",
        "int8", "float4", "float8", "bool", "boolean", "every", "bool_and", "bool_or", "regexp_count",
        "regexp_instr", "regexp_like", "like", "glob"};
    if (shortValue.contains(name)) return Written(64);
    return kNoBound;
  }

  // What an aggregate gathers: the width of one row's value times the rows it may gather. Rows
  // the statement makes itself count as many as it makes; the rows of a table are the data's
  // own, so what it gathers from them is a gathered text (g), each row adding at most a little.
  Size Gathered(const QString& name, int open) const {
    const auto& args = Arguments(open);
    Size row;
    for (const auto& a : args) {
      // The order by, filter or distinct of the aggregate orders or picks, it adds nothing.
      const int order = TopLevelWord(a.first, a.second, "order");
      row = row + Text(IsWord(a.first, "distinct") ? a.first + 1 : a.first, order >= 0 ? order : a.second);
    }
    if (name.contains(QLatin1String("json")) || name == QLatin1String("xmlagg")) row = Scaled(row, 6) + Written(8);
    const Rows rows = SelectRows(scope_[size_t(open)]);
    if (row.Unbounded() || row.g > 0) return kNoBound;
    if (!rows.fromData && !std::isinf(rows.count)) return Scaled(row, rows.count);
    if (row.n > kMaxRowDecoration || std::isinf(rows.count))
      throw DbError(QStringLiteral("报表语句中的 %1 汇集的行数无从得知，每行却要加上 %2 个字符（至多 %3 个），未执行")
                        .arg(name, Shown(row.n), Shown(kMaxRowDecoration)));
    return {0, 0, 1};
  }

  // The characters a format builds: each conversion's width or precision ('%100s', '%-100s',
  // '%.100f', '%*s', '%.*c', the server's '%1$*2$s'; one taken from the arguments is read by
  // Number) and the text of the argument it shows, each time it shows it. A format that is not
  // written as one literal has no bound.
  enum class Showing { Widths, WidthsAndArguments };
  Size FormatText(const std::vector<std::pair<int, int>>& args, Showing what = Showing::WidthsAndArguments) const {
    const auto& f = args.front();
    if (f.second != f.first + 1 || toks_[size_t(f.first)].kind != Token::Literal || toks_[size_t(f.first)].open)
      return kNoBound;
    const QString format = LiteralContent(TextAt(f.first));
    size_t next = 1;  // the argument the next conversion takes
    const auto argument = [&](size_t a) { return a < args.size() ? Number(args[a].first, args[a].second) : Size{}; };
    // An argument as shown: its text, or a number in a few dozen characters.
    const auto shown = [&](size_t a) {
      if (a >= args.size() || what == Showing::Widths) return Size{};
      const Size t = Text(args[a].first, args[a].second);
      return t.Unbounded() && !Number(args[a].first, args[a].second).Unbounded() ? Written(32) : t;
    };
    // Digits at k, as a number (k moves past them); -1 when there are none.
    const auto digits = [&format](int& k) {
      double v = -1;
      while (k < format.size() && format[k].unicode() < 128 && format[k].isDigit()) {
        v = std::max(v, 0.0) * 10 + (format[k].unicode() - '0');
        ++k;
      }
      return v;
    };
    // A width or precision at k: digits, "*" (the next argument) or "*n$" (argument n).
    const auto width = [&](int& k) {
      if (k < format.size() && format[k] == QLatin1Char('*')) {
        ++k;
        int m = k;
        const double n = digits(m);
        if (n > 0 && m < format.size() && format[m] == QLatin1Char('$')) {
          k = m + 1;
          return argument(n < double(args.size()) ? size_t(n) : args.size());
        }
        return argument(next++);
      }
      return Written(std::max(0.0, digits(k)));
    };
    Size built = Written(format.size());
    for (int k = 0; k < format.size(); ++k) {
      if (format[k] != QLatin1Char('%')) continue;
      ++k;
      if (k < format.size() && format[k] == QLatin1Char('%')) continue;
      // An argument position: "%2$s".
      int m = k;
      const double position = digits(m);
      if (position > 0 && m < format.size() && format[m] == QLatin1Char('$')) {
        k = m + 1;
        next = position < double(args.size()) ? size_t(position) : args.size();
      }
      while (k < format.size() && QStringLiteral("-+ #0,!").contains(format[k])) ++k;
      Size w = width(k);
      if (k < format.size() && format[k] == QLatin1Char('.')) {
        ++k;
        w = Larger(w, width(k));
      }
      built = built + w + shown(next++);
      --k;  // the loop's step goes on after the width
    }
    return built;
  }

  // The rows of the select that opens at `open` (-1: the statement): the product of what its
  // FROM reads. generate_series with written bounds and a VALUES list count their rows; a table,
  // a with query, a derived table or anything else is the data's own. No FROM: one row.
  Rows SelectRows(int open) const {
    auto found = rows_.constFind(open);
    if (found != rows_.constEnd()) return *found;
    Rows rows;
    const int begin = open + 1, end = open < 0 ? count_ : closing_[size_t(open)];
    int from = -1;
    for (int k = begin; k < end; ++k) {
      if (IsPunct(k, '(')) k = std::min(end, closing_[size_t(k)]);
      else if (IsWord(k, "from")) {
        from = k;
        break;
      }
    }
    if (IsWord(begin, "values")) rows.count = double(CountTuples(begin + 1, end));
    for (int k = from < 0 ? end : from + 1; k < end; ++k) {
      if (IsWord(k, "where") || IsWord(k, "group") || IsWord(k, "having") || IsWord(k, "order") ||
          IsWord(k, "limit") || IsWord(k, "window") || IsWord(k, "union") || IsWord(k, "except") ||
          IsWord(k, "intersect"))
        break;
      if (IsPunct(k, '(')) {
        const int close = std::min(end, closing_[size_t(k)]);
        if (IsWord(k + 1, "values")) rows.count *= double(CountTuples(k + 2, close));
        else rows.fromData = true;
        k = close;
        // Its alias and column names.
        if (IsWord(k + 1, "as")) ++k;
        if (IsName(k + 1) && !IsWord(k + 1, "where") && !IsWord(k + 1, "group") && !IsWord(k + 1, "order") &&
            !IsWord(k + 1, "join") && !IsWord(k + 1, "cross") && !IsWord(k + 1, "left") && !IsWord(k + 1, "inner")) {
          ++k;
          if (IsPunct(k + 1, '(')) k = std::min(end, closing_[size_t(k + 1)]);
        }
      } else if (IsName(k) && IsPunct(k + 1, '(') && !IsWord(k, "on") && !IsWord(k, "using")) {
        const QString name = NameAt(k);
        const auto& args = Arguments(k + 1);
        std::optional<double> a, b, step = 1.0;
        if (args.size() >= 2) {
          a = Constant(args[0].first, args[0].second);
          b = Constant(args[1].first, args[1].second);
        }
        if (args.size() == 3) step = Constant(args[2].first, args[2].second);
        if (name == QLatin1String("generate_series") && a && b && step && *step != 0)
          rows.count *= std::max(0.0, std::floor((*b - *a) / *step) + 1);
        else if (name == QLatin1String("generate_series"))
          rows.count = kUnbounded;
        else
          rows.fromData = true;
        k = std::min(end, closing_[size_t(k + 1)]);
      } else if (IsName(k) && !IsWord(k, "as") && !IsWord(k, "join") && !IsWord(k, "on") && !IsWord(k, "lateral") &&
                 (k == from + 1 || IsPunct(k - 1, ',') || IsWord(k - 1, "join"))) {
        if (recursive_.contains(NameAt(k))) rows.count = kUnbounded;
        rows.fromData = true;
      }
    }
    rows_.insert(open, rows);
    return rows;
  }
  // The tuples of a VALUES list in [from, to): its parenthesised rows at the top level.
  int CountTuples(int from, int to) const {
    int n = 0;
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) {
        ++n;
        k = std::min(to, closing_[size_t(k)]);
      } else if (!IsPunct(k, ',')) {
        break;
      }
    }
    return std::max(n, 1);
  }

  // The columns of derived tables and with queries, by name: what their select items give.
  void ReadDerived() {
    for (int k = 0; k < count_; ++k) {
      if (!IsPunct(k, '(') || !IsWord(k + 1, "select")) continue;
      const int close = closing_[size_t(k)];
      if (close >= count_) continue;
      // The names the columns get: a with query's or an alias's column list, else the items' own.
      QStringList names;
      int list = -1;
      if (IsWord(k - 1, "as") && IsPunct(k - 2, ')') ) {
        // name (a, b) as (select ...)
        for (int m = k - 3; m >= 0; --m)
          if (IsPunct(m, '(') && closing_[size_t(m)] == k - 2) {
            list = m;
            break;
          }
      } else if (IsName(close + 1) && IsPunct(close + 2, '(')) {
        list = close + 2;
      } else if (IsWord(close + 1, "as") && IsName(close + 2) && IsPunct(close + 3, '(')) {
        list = close + 3;
      }
      if (list >= 0)
        for (const auto& a : Arguments(list))
          if (a.second > a.first) names << NameAt(a.first);
      const int from = TopLevelWord(k + 2, close, "from");
      int start = k + 2;
      if (IsWord(start, "distinct") || IsWord(start, "all")) ++start;
      const int end = from >= 0 ? from : std::max(start, TopLevelCompound(start, close));
      int item = 0;
      for (int b = start; b < end; ++item) {
        int e = TopLevelPunct(b, end, ',');
        if (e < 0) e = end;
        const int exprEnd = ItemEnd(b, e);
        QString name;
        if (item < names.size()) name = names.at(item);
        else if (exprEnd < e) name = NameAt(e - 1);
        else if (IsName(exprEnd - 1)) name = NameAt(exprEnd - 1);
        else if (IsPunct(exprEnd - 1, ')') && IsName(b)) name = NameAt(b);
        if (!name.isEmpty()) derivedItems_.push_back({name, b, exprEnd});
        b = e + 1;
      }
    }
    // Read once every item is known: an item may name another derived table's column.
    for (const auto& d : derivedItems_) derived_.insert(d.name, Larger(derived_.value(d.name), kNoBound));
    for (int pass = 0; pass < 2; ++pass) {
      QHash<QString, Size> next;
      for (const auto& d : derivedItems_) {
        texts_.clear();
        self_ = d.name;
        next.insert(d.name, next.contains(d.name) ? Larger(next.value(d.name), Text(d.from, d.to)) : Text(d.from, d.to));
      }
      derived_ = next;
    }
    self_.clear();
    texts_.clear();
  }
  int TopLevelCompound(int from, int to) const {
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) k = std::min(to, closing_[size_t(k)]);
      else if (IsWord(k, "union") || IsWord(k, "except") || IsWord(k, "intersect")) return k;
    }
    return to;
  }

  // Expressions nested deeper than this are not read (no bound): the reading recurses.
  static constexpr int kMaxNesting = 64;

  struct DerivedItem {
    QString name;
    int from, to;
  };

  const QString& sql_;
  const std::vector<Token>& toks_;
  const sqltext::SolidReader tokens_;
  const std::vector<int>& closing_;
  bool server_;
  int count_;
  std::vector<std::vector<int>> commas_;  // per opening parenthesis
  std::vector<int> scope_;                // per token: the select it belongs to
  std::vector<DerivedItem> derivedItems_;
  QSet<QString> recursive_;
  QHash<QString, Size> derived_;
  QString self_;  // the derived item being read
  mutable std::unordered_map<int, std::vector<std::pair<int, int>>> arguments_;
  mutable QHash<qint64, Size> numbers_, texts_;
  mutable QHash<int, Rows> rows_;
  mutable int depth_ = 0;
};


}  // namespace

void RequireReportSizes(const QString& sql, DbEngine engine) {
  RequireReportSizes(sql, sqltext::SolidTokens(sql, sqltext::RulesOf(engine)), engine);
}

void RequireReportSizes(const QString& sql, const std::vector<sqltext::Token>& toks, DbEngine engine) {
  const bool server = engine == DbEngine::Postgres;
  const sqltext::SolidReader tr{sql, toks};
  const int count = tr.Count();

  // The with queries: their column lists call nothing; the bodies of recursive ones run again
  // on their own rows until no new row comes.
  const std::vector<int> closing = sqltext::MatchParentheses(sql, toks);
  std::vector<bool> withColumns(size_t(count), false);
  std::vector<std::pair<QString, int>> recursiveBodies;
  QSet<QString> recursive;
  for (const sqltext::WithQuery& q : sqltext::WithQueries(sql, toks, closing)) {
    if (q.columns >= 0) withColumns[size_t(q.columns)] = true;
    if (!q.recursive) continue;
    recursiveBodies.push_back({q.name, q.body});
    recursive.insert(q.name);
  }

  // The call whose parenthesis opens at i, by the name the engine looks up; empty for none.
  auto callAt = [&](int i) {
    if (i < 1 || !tr.IsPunct(i, '(') || withColumns[size_t(i)]) return QString();
    int j = i - 1;
    if (toks[j].kind == Token::Literal && tr.IsWord(j - 1, "uescape") && j >= 2 && toks[j - 2].kind == Token::Quoted) j -= 2;
    if (toks[j].kind != Token::Word && toks[j].kind != Token::Quoted) return QString();
    if ((tr.IsPunct(j - 1, ':') && tr.IsPunct(j - 2, ':')) || tr.IsWord(j - 1, "as")) return QString();
    const QString name = toks[j].kind == Token::Quoted ? sqltext::QuotedName(tr.Text(j), QLatin1Char('\\')) : AsciiLower(tr.Text(j));
    return server ? name : name.toLower();
  };

  // A recursive with query that lengthens a text or an array on each round builds, over its
  // rounds, a text no written number bounds: every round after the first reads the last one's.
  for (const auto& [name, open] : recursiveBodies) {
    const int close = closing[size_t(open)];
    int k = open + 1;
    for (; k < close; ++k) {
      if (tr.IsPunct(k, '(')) k = closing[size_t(k)];
      else if (tr.IsWord(k, "union")) break;
    }
    for (; k < close; ++k) {
      const QString call = callAt(k);
      if ((tr.IsPunct(k, '|') && tr.IsPunct(k + 1, '|')) || (!call.isEmpty() && IsBuilder(call)))
        throw DbError(QStringLiteral("报表语句的递归查询 %1 每一轮都会加长文字或数组（%2），生成的长短无从检查，未执行")
                          .arg(name, call.isEmpty() ? QStringLiteral("||") : call));
    }
  }

  // Calls that build a text: how long a text each may build; calls that match a text against
  // another: how many comparisons each may make. Both read from what the statement writes.
  const SizeReader sizes(sql, toks, closing, server, recursive);
  struct Built {
    int open, close;
    Size size;
  };
  std::vector<Built> built;

  for (int i = 1; i < count; ++i) {
    const QString lookup = callAt(i);
    if (lookup.isEmpty()) continue;
    if (IsBuilder(lookup)) {
      if (!sizes.WidthsWritten(lookup, i))
        throw DbError(QStringLiteral("报表语句中的 %1 的宽度无法由语句中写出的数字算出，生成的文字长短无从检查"
                                     "（请写成数字，或用 %2(宽度, 数字) 限定），未执行")
                          .arg(lookup, server ? QStringLiteral("least") : QStringLiteral("min")));
      const Size size = sizes.Call(lookup, i);
      if (size.Unbounded())
        throw DbError(QStringLiteral("报表语句中的 %1 生成的文字长短无从检查（它取的文字来自长短不定的子查询或表达式），未执行")
                          .arg(lookup));
      if (size.n > kMaxBuiltText)
        throw DbError(QStringLiteral("报表语句中的 %1 会生成过长的文字（超过 %2 个字符），未执行")
                          .arg(lookup, Shown(kMaxBuiltText)));
      if (size.s > kMaxStoredCopies)
        throw DbError(QStringLiteral("报表语句中的 %1 会把存储的文字重复 %2 次（至多 %3 次），未执行")
                          .arg(lookup, Shown(size.s), Shown(kMaxStoredCopies)));
      if (size.g > 1)
        throw DbError(QStringLiteral("报表语句中的 %1 会把汇集的文字复制 %2 次（至多一次），未执行").arg(lookup, Shown(size.g)));
      built.push_back({i, closing[size_t(i)], size});
    }
    if (const auto matched = sizes.Matched(lookup, i)) {
      const Size& a = matched->first;
      const Size& b = matched->second;
      if (a.g > 0 || b.g > 0)
        throw DbError(QStringLiteral("报表语句中的 %1 要在汇集的文字里比较，比较次数无从检查，未执行").arg(lookup));
      if ((a.s > 0 && !b.Unbounded() && b.n > kMaxSoughtBesideStored) ||
          (b.s > 0 && !a.Unbounded() && a.n > kMaxSoughtBesideStored))
        throw DbError(QStringLiteral("报表语句中的 %1 要把存储的文字与超过 %2 个字符的文字比较，未执行")
                          .arg(lookup, Shown(kMaxSoughtBesideStored)));
      // A text of unknown length counts as the longest a report's value holds; a stored one is
      // read once for each written character it is compared with (the data's own).
      const auto length = [](const Size& s) { return s.Unbounded() ? double(kReportTextLimitBytes) : s.n + (s.s > 0 ? 1 : 0); };
      const double work = length(a) * length(b);
      if (work > kMaxTextWork)
        throw DbError(QStringLiteral("报表语句中的 %1 要比较的文字过长（两段文字的长度相乘约 %2，超过 %3；"
                                     "长短无从得知的文字按 %4 个字符计），未执行")
                          .arg(lookup, Shown(work), Shown(kMaxTextWork), QString::number(kReportTextLimitBytes)));
    }
  }

  // The texts of a row add up (the outermost built calls: an inner one is in its outer one's
  // size), and a select over rows the statement makes itself builds them on each of those rows.
  QHash<int, double> perSelect;  // per select: what its outermost calls build for one row
  double statement = 0;
  int outerClose = -1;
  for (const Built& b : built) {
    if (b.open < outerClose) continue;
    outerClose = b.close;
    statement += b.size.n;
    perSelect[sizes.ScopeOf(b.open)] += b.size.n;
    if (statement > kMaxBuiltText)
      throw DbError(QStringLiteral("报表语句中的 %1 会生成过长的文字（超过 %2 个字符），未执行")
                        .arg(callAt(b.open), Shown(kMaxBuiltText)));
  }
  for (auto s = perSelect.constBegin(); s != perSelect.constEnd(); ++s) {
    const Rows rows = sizes.RowsAt(s.key() < 0 ? 0 : s.key() + 1);
    if (rows.count * s.value() > kMaxGeneratedText && (!std::isinf(rows.count) || s.value() > kMaxRowDecoration))
      throw DbError(QStringLiteral("报表语句在它自己生成的%1行上会生成过长的文字（每行 %2 个字符，合计超过 %3 个），未执行")
                        .arg(std::isinf(rows.count) ? QStringLiteral("不定数目的") : QStringLiteral(" %1 ").arg(Shown(rows.count)),
                             Shown(s.value()), Shown(kMaxGeneratedText)));
  }
}
