#include "platform/db/SqlSizeBudget.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlTokens.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

using sqltext::AsciiLower;
using sqltext::IsSolid;
using sqltext::LiteralContent;
using sqltext::Token;
using sqltext::Tokenize;

namespace {

// The characters a text built by one call may reach before the report refuses it: far beyond
// what a report's cell prints, so nothing honest is refused, and small enough that no
// function of either engine spends more than a moment on such a text (some trim, translate or
// match the whole text against each character, and the server folds constant calls while it
// plans the statement, where it cannot be cancelled).
constexpr double kMaxBuiltText = 100000;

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

// The comparisons one call that matches a text against another may make (replace, translate, a
// trim of a set of characters, a search): each engine runs such a call to its end without
// looking at the time limit, and some compare every character of the one with every character
// of the other. A hundred million are done in well under a second.
constexpr double kMaxTextWork = 1e8;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// the statement itself: how large a number can be, how long a text. What comes from the rows (a
// column, a sub-select, an aggregate, a function not known here) has no bound (kUnbounded).
class SizeReader {
 public:
  SizeReader(const QString& sql, const std::vector<Token>& toks, const std::vector<int>& closing, bool server)
      : sql_(sql), toks_(toks), closing_(closing), server_(server), count_(int(toks.size())), commas_(toks.size()) {
    // The commas that part each parenthesis's arguments, found once (a call's arguments are
    // asked for at every level of the expressions around it).
    std::vector<int> open;
    for (int k = 0; k < count_; ++k) {
      if (IsPunct(k, '(') || IsPunct(k, '[')) open.push_back(IsPunct(k, '(') ? k : -1);
      else if ((IsPunct(k, ')') || IsPunct(k, ']')) && !open.empty()) open.pop_back();
      else if (IsPunct(k, ',') && !open.empty() && open.back() >= 0) commas_[size_t(open.back())].push_back(k);
    }
  }

  // The largest absolute value of the expression in tokens [from, to).
  double Number(int from, int to) const {
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return kUnbounded;
    int i = from;
    const double v = Sum(i, to);
    return i == to ? v : kUnbounded;
  }

  // The most characters the text expression in tokens [from, to) can hold.
  double Text(int from, int to) const {
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return kUnbounded;
    int i = from;
    double v = TextPostfix(i, to);
    while (i < to && IsPunct(i, '|') && IsPunct(i + 1, '|')) {
      i += 2;
      v += TextPostfix(i, to);
    }
    return i == to ? v : kUnbounded;
  }

  // The arguments of the call whose parenthesis opens at open, as token ranges.
  std::vector<std::pair<int, int>> Arguments(int open) const {
    std::vector<std::pair<int, int>> args;
    const int close = closing_[size_t(open)];
    int from = open + 1;
    for (const int k : commas_[size_t(open)]) {
      if (k >= close) break;
      args.push_back({from, k});
      from = k + 1;
    }
    if (from < close || !args.empty()) args.push_back({from, close});
    return args;
  }

  // The characters that a pad, repeat or format call builds by its widths, each read by Number
  // (the text it takes from its arguments is not counted here: a repeat multiplies what is built
  // inside it, and what comes from the rows is the data's own).
  double Built(const QString& name, int open) const {
    const auto args = Arguments(open);
    if (args.empty()) return 0;
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad") || name == QLatin1String("repeat"))
      return args.size() > 1 ? Number(args[1].first, args[1].second) : 0;
    return FormatWidths(args);  // printf, format
  }

  // What a replace adds to its first text when the statement writes all three texts (each
  // occurrence of the second may become the third); a replace of a text from the rows adds the
  // data's own.
  double Grown(int open) const {
    const auto args = Arguments(open);
    if (args.size() != 3) return 0;
    const double n = Text(args[0].first, args[0].second), m = Text(args[1].first, args[1].second),
                 k = Text(args[2].first, args[2].second);
    if (std::isinf(n) || std::isinf(m) || std::isinf(k)) return 0;
    return std::floor(n / std::max(1.0, m)) * k;
  }

  // The comparisons a call that matches one text against another may make: the length of the
  // text searched times that of what is searched for (a text of unknown length counted as the
  // longest a report's value holds). 0 for other calls.
  double Work(const QString& name, int open) const {
    const auto args = Arguments(open);
    std::pair<int, int> searched{0, 0}, sought{0, 0};
    if (name == QLatin1String("position") && args.size() == 1) {
      // position(b in a)
      const int in = TopLevelWord(args[0].first, args[0].second, "in");
      if (in < 0) return 0;
      sought = {args[0].first, in};
      searched = {in + 1, args[0].second};
    } else if ((name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
                name == QLatin1String("rtrim"))) {
      if (args.size() == 1) {
        // trim([both | leading | trailing] [characters] from text)
        const int from = TopLevelWord(args[0].first, args[0].second, "from");
        if (from < 0) return 0;
        int first = args[0].first;
        if (IsWord(first, "both") || IsWord(first, "leading") || IsWord(first, "trailing")) ++first;
        if (first == from) return 0;
        sought = {first, from};
        searched = {from + 1, args[0].second};
      } else {
        searched = args[0];
        sought = args[1];
      }
    } else if (name == QLatin1String("replace") || name == QLatin1String("translate") ||
               name == QLatin1String("instr") || name == QLatin1String("strpos") ||
               name == QLatin1String("split_part") || name == QLatin1String("string_to_array") ||
               name == QLatin1String("string_to_table")) {
      if (args.size() < 2) return 0;
      searched = args[0];
      sought = args[1];
    } else {
      return 0;
    }
    const auto length = [this](std::pair<int, int> r) {
      const double n = Text(r.first, r.second);
      return std::isinf(n) ? double(kReportTextLimitBytes) : n;
    };
    return length(searched) * length(sought);
  }

 private:
  QString TextAt(int i) const { return sql_.mid(toks_[size_t(i)].start, toks_[size_t(i)].length); }
  bool IsPunct(int i, char c) const {
    return i >= 0 && i < count_ && toks_[size_t(i)].kind == Token::Punct && sql_[toks_[size_t(i)].start] == QLatin1Char(c);
  }
  bool IsWord(int i, const char* w) const {
    return i >= 0 && i < count_ && toks_[size_t(i)].kind == Token::Word &&
           TextAt(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  // The first word w in [from, to) outside parentheses, or -1.
  int TopLevelWord(int from, int to, const char* w) const {
    int depth = 0;
    for (int k = from; k < to; ++k) {
      if (IsPunct(k, '(')) ++depth;
      else if (IsPunct(k, ')')) --depth;
      else if (depth == 0 && IsWord(k, w)) return k;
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
  // Past "::type" ("::numeric(18,4)", "::double precision", "::text[]") at i, if there.
  void SkipCasts(int& i, int to) const {
    while (i + 1 < to && IsPunct(i, ':') && IsPunct(i + 1, ':')) {
      i += 2;
      while (i < to && (toks_[size_t(i)].kind == Token::Word || toks_[size_t(i)].kind == Token::Quoted)) ++i;
      if (i < to && IsPunct(i, '(')) i = closing_[size_t(i)] + 1;
      while (i + 1 < to && IsPunct(i, '[') && IsPunct(i + 1, ']')) i += 2;
    }
  }
  // The range [from, to) of "cast(x as type)" before its "as"; -1 when there is none.
  int CastEnd(int open) const { return TopLevelWord(open + 1, closing_[size_t(open)], "as"); }

  double Sum(int& i, int to) const {
    double v = Product(i, to);
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) {
      ++i;
      v += Product(i, to);
    }
    return v;
  }
  double Product(int& i, int to) const {
    double v = Unary(i, to);
    for (;;) {
      if (i < to && IsPunct(i, '*')) {
        ++i;
        v *= Unary(i, to);
      } else if (i < to && IsPunct(i, '/')) {
        ++i;
        // Only a divisor written as a number bounds a quotient (one of the rows may be 0.001).
        int last = i;
        const std::optional<double> d = i < to ? NumberAt(sql_, toks_, i, &last) : std::nullopt;
        if (!d) {
          i = to;
          return kUnbounded;
        }
        i = last + 1;
        SkipCasts(i, to);
        if (*d > 0) v /= *d;
      } else if (i < to && IsPunct(i, '%')) {
        ++i;
        v = std::min(v, Unary(i, to));
      } else {
        return v;
      }
    }
  }
  double Unary(int& i, int to) const {
    while (i < to && (IsPunct(i, '+') || IsPunct(i, '-'))) ++i;
    double v = Primary(i, to);
    SkipCasts(i, to);
    return v;
  }
  // What the number and the text readers take alike at i: a part in parentheses or a cast's
  // operand (read by `inner`), a call running past `to` (unbounded), or else a call, whose
  // name comes back with its arguments opening at *open; i is moved past what was read.
  template <typename Inner>
  std::variant<double, QString> Enclosed(int& i, int to, int* open, Inner inner) const {
    if (IsPunct(i, '(')) {
      const int close = closing_[size_t(i)];
      if (close >= to) {
        i = to;
        return kUnbounded;
      }
      const double v = inner(i + 1, close);
      i = close + 1;
      return v;
    }
    const QString name = CallName(i, to);
    *open = i + 1;
    if (name.isEmpty() || closing_[size_t(*open)] >= to) {
      i = to;
      return kUnbounded;
    }
    i = closing_[size_t(*open)] + 1;
    if (name == QLatin1String("cast")) {
      const int as = CastEnd(*open);
      return as < 0 ? kUnbounded : inner(*open + 1, as);
    }
    return name;
  }

  double Primary(int& i, int to) const {
    if (i >= to) return kUnbounded;
    int last = i;
    if (const std::optional<double> v = NumberAt(sql_, toks_, i, &last)) {
      i = last + 1;
      return *v;
    }
    int open = 0;
    const auto head = Enclosed(i, to, &open, [this](int from, int upto) { return Number(from, upto); });
    if (const double* v = std::get_if<double>(&head)) return *v;
    const QString& name = std::get<QString>(head);
    const auto args = Arguments(open);
    std::vector<double> values;
    for (const auto& a : args) values.push_back(Number(a.first, a.second));
    const auto all = [&values] {
      double m = 0;
      for (const double v : values) m = std::max(m, v);
      return m;
    };
    if ((name == QLatin1String("least") || (name == QLatin1String("min") && !server_)) && values.size() >= 2) {
      // Smaller than any one of its arguments: one written number bounds it.
      double m = kUnbounded;
      for (const double v : values) m = std::min(m, v);
      return m;
    }
    if ((name == QLatin1String("greatest") || (name == QLatin1String("max") && !server_)) && values.size() >= 2)
      return all();
    if (values.empty()) return kUnbounded;
    static const QSet<QString> sameSize = {"abs", "round", "trunc", "floor", "ceil", "ceiling", "int", "integer",
                                           "bigint", "smallint", "int2", "int4", "int8", "numeric", "decimal",
                                           "real", "float", "float4", "float8", "double"};
    if (sameSize.contains(name)) return values[0] + 1;  // a rounding may add one
    if (name == QLatin1String("sqrt")) return std::sqrt(values[0]);
    if (name == QLatin1String("sign")) return 1;
    if (name == QLatin1String("mod") && values.size() == 2) return std::min(values[0], values[1]);
    if ((name == QLatin1String("power") || name == QLatin1String("pow")) && values.size() == 2)
      return std::pow(std::max(values[0], 1.0), values[1]);
    if (name == QLatin1String("length") || name == QLatin1String("char_length") ||
        name == QLatin1String("character_length"))
      return Text(args[0].first, args[0].second);
    if (name == QLatin1String("octet_length")) return 4 * Text(args[0].first, args[0].second);
    if (name == QLatin1String("ascii") || name == QLatin1String("unicode")) {
      // The code of a written character, else the largest there is.
      const auto& a = args[0];
      if (a.second == a.first + 1 && toks_[size_t(a.first)].kind == Token::Literal && !toks_[size_t(a.first)].open) {
        const QList<uint> codes = LiteralContent(TextAt(a.first)).toUcs4();
        return codes.isEmpty() ? 0 : double(codes.first());
      }
      return 0x10FFFF;
    }
    return kUnbounded;
  }

  double TextPostfix(int& i, int to) const {
    const double v = TextPrimary(i, to);
    SkipCasts(i, to);
    return v;
  }
  double TextPrimary(int& i, int to) const {
    if (i >= to) return kUnbounded;
    const Token& t = toks_[size_t(i)];
    if (t.kind == Token::Literal) {
      ++i;
      return t.open ? kUnbounded : double(LiteralContent(TextAt(i - 1)).size());
    }
    if (t.kind == Token::Number) {
      int last = i;
      NumberAt(sql_, toks_, i, &last);
      double n = 0;
      for (int k = i; k <= last; ++k) n += toks_[size_t(k)].length;
      i = last + 1;
      return n;
    }
    int open = 0;
    const auto head = Enclosed(i, to, &open, [this](int from, int upto) { return Text(from, upto); });
    if (const double* v = std::get_if<double>(&head)) return *v;
    const QString& name = std::get<QString>(head);
    const auto args = Arguments(open);
    if (args.empty()) return kUnbounded;
    const auto text = [this, &args](size_t a) { return a < args.size() ? Text(args[a].first, args[a].second) : 0.0; };
    const auto sum = [&](size_t from) {
      double n = 0;
      for (size_t a = from; a < args.size(); ++a) n += text(a);
      return n;
    };
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad")) return Built(name, open);
    if (name == QLatin1String("repeat")) return Built(name, open) * text(0);
    if (name == QLatin1String("printf") || name == QLatin1String("format")) {
      // Each argument shown as written, a number in at most a few dozen characters.
      double n = Built(name, open);
      for (size_t a = 1; a < args.size(); ++a) {
        const double t = text(a);
        n += std::isinf(t) && !std::isinf(Number(args[a].first, args[a].second)) ? 32 : t;
      }
      return n;
    }
    if (name == QLatin1String("replace")) {
      // Each occurrence of the second text may become the third.
      const double n = text(0), m = text(1), k = text(2);
      return n + std::floor(n / std::max(1.0, m)) * k;
    }
    if (name == QLatin1String("concat")) return sum(0);
    if (name == QLatin1String("concat_ws")) return sum(1) + text(0) * double(args.size() > 2 ? args.size() - 2 : 0);
    if (name == QLatin1String("coalesce") || name == QLatin1String("nullif") || name == QLatin1String("ifnull")) {
      double m = 0;
      for (size_t a = 0; a < args.size(); ++a) m = std::max(m, text(a));
      return m;
    }
    if (name == QLatin1String("trim") || name == QLatin1String("btrim") || name == QLatin1String("ltrim") ||
        name == QLatin1String("rtrim")) {
      const int from = args.size() == 1 ? TopLevelWord(args[0].first, args[0].second, "from") : -1;
      return from >= 0 ? Text(from + 1, args[0].second) : text(0);
    }
    static const QSet<QString> noLonger = {"lower", "upper", "initcap", "reverse", "translate", "left", "right",
                                           "substr", "substring"};
    if (noLonger.contains(name)) return text(0);
    if (name == QLatin1String("chr")) return 1;
    if (name == QLatin1String("hex")) return 2 * text(0);
    return kUnbounded;
  }

  // The characters the conversions of a format build by their widths and precisions ('%100s',
  // '%-100s', '%.100f', '%*s', '%.*c', the server's '%1$*2$s'); each width taken from the
  // arguments is read by Number. A format that is not written as one literal has no bound.
  double FormatWidths(const std::vector<std::pair<int, int>>& args) const {
    const auto& f = args.front();
    if (f.second != f.first + 1 || toks_[size_t(f.first)].kind != Token::Literal || toks_[size_t(f.first)].open)
      return kUnbounded;
    const QString format = LiteralContent(TextAt(f.first));
    size_t next = 1;  // the argument the next conversion takes
    const auto argument = [&](size_t a) {
      return a < args.size() ? Number(args[a].first, args[a].second) : 0.0;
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
      return std::max(0.0, digits(k));
    };
    double built = 0;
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
      double w = width(k);
      if (k < format.size() && format[k] == QLatin1Char('.')) {
        ++k;
        w = std::max(w, width(k));
      }
      ++next;  // the value the conversion shows
      built += w;
      --k;  // the loop's step goes on after the width
    }
    return built;
  }

  // Expressions nested deeper than this are not read (no bound): the reading recurses.
  static constexpr int kMaxNesting = 64;
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  };

  const QString& sql_;
  const std::vector<Token>& toks_;
  const std::vector<int>& closing_;
  bool server_;
  int count_;
  std::vector<std::vector<int>> commas_;  // per opening parenthesis
  mutable int depth_ = 0;
};

}  // namespace

void RequireReportSizes(const QString& sql, DbEngine engine) {
  const bool server = engine == DbEngine::Postgres;
  std::vector<Token> toks;
  for (const Token& t : Tokenize(sql, server))
    if (IsSolid(t)) toks.push_back(t);
  const int count = int(toks.size());
  auto text = [&](int i) { return sql.mid(toks[i].start, toks[i].length); };
  auto isPunct = [&](int i, char c) {
    return i >= 0 && i < count && toks[i].kind == Token::Punct && sql[toks[i].start] == QLatin1Char(c);
  };
  auto isWord = [&](int i, const char* w) {
    return i >= 0 && i < count && toks[i].kind == Token::Word &&
           text(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  };
  auto isName = [&](int i) { return i >= 0 && i < count && (toks[i].kind == Token::Word || toks[i].kind == Token::Quoted); };
  // The closing parenthesis of the one opened at i (count when it is never closed).
  std::vector<int> closing(size_t(count), count);
  {
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
      if (isPunct(i, '(')) {
        open.push_back(i);
      } else if (isPunct(i, ')') && !open.empty()) {
        closing[size_t(open.back())] = i;
        open.pop_back();
      }
    }
  }

  // The column lists of with queries: "with [recursive] name (a, b) as [not] [materialized] (
  // ... ), name (c) as (...)". Only there does a name before a parenthesis call nothing; the same
  // shape elsewhere (a record-returning call with its column definitions, "f(...) as (a text)")
  // is a call.
  std::vector<bool> withColumns(size_t(count), false);
  for (int i = 0; i < count; ++i) {
    if (!isWord(i, "with")) continue;
    int k = i + 1;
    if (isWord(k, "recursive")) ++k;
    for (;;) {
      if (!isName(k)) break;
      int columns = -1;
      int m = k + 1;
      if (isPunct(m, '(')) {
        columns = m;
        m = closing[size_t(m)] + 1;
      }
      if (!isWord(m, "as")) break;
      ++m;
      if (isWord(m, "not")) ++m;
      if (isWord(m, "materialized")) ++m;
      if (!isPunct(m, '(')) break;
      if (columns >= 0) withColumns[size_t(columns)] = true;
      const int body = closing[size_t(m)];
      if (!isPunct(body + 1, ',')) break;
      k = body + 2;
    }
  }

  // Calls that build a text (pad, repeat, format, a replace that grows): how long a text each
  // may build; and calls that match a text against another: how many comparisons each may make.
  // Both are read from what the statement writes (SizeReader).
  const SizeReader sizes(sql, toks, closing, server);
  struct Built {
    int open, close;
    double length;
    QString name;
  };
  std::vector<Built> built;

  for (int i = 1; i < count; ++i) {
    if (!isPunct(i, '(') || withColumns[size_t(i)]) continue;
    // The call's name as the engine looks it up (the report check let only known ones through).
    int j = i - 1;
    if (toks[j].kind == Token::Literal && isWord(j - 1, "uescape") && j >= 2 && toks[j - 2].kind == Token::Quoted) j -= 2;
    if (toks[j].kind != Token::Word && toks[j].kind != Token::Quoted) continue;
    if ((isPunct(j - 1, ':') && isPunct(j - 2, ':')) || isWord(j - 1, "as")) continue;
    const QString name = toks[j].kind == Token::Quoted ? sqltext::QuotedName(text(j), QLatin1Char('\\')) : AsciiLower(text(j));
    const QString lookup = server ? name : name.toLower();
    for (const char* builder : {"lpad", "rpad", "repeat", "printf", "format"}) {
      if (lookup != QLatin1String(builder)) continue;
      const double length = sizes.Built(lookup, i);
      if (std::isinf(length))
        throw DbError(QStringLiteral("报表语句中的 %1 的宽度无法由语句中写出的数字算出，生成的文字长短无从检查"
                                     "（请写成数字，或用 %2(宽度, 数字) 限定），未执行")
                          .arg(lookup, server ? QStringLiteral("least") : QStringLiteral("min")));
      built.push_back({i, closing[size_t(i)], length, lookup});
    }
    if (lookup == QLatin1String("replace")) built.push_back({i, closing[size_t(i)], sizes.Grown(i), lookup});
    const double work = sizes.Work(lookup, i);
    if (work > kMaxTextWork)
      throw DbError(QStringLiteral("报表语句中的 %1 要比较的文字过长（两段文字的长度相乘约 %2，超过 %3；"
                                   "长短无从得知的文字按 %4 个字符计），未执行")
                        .arg(lookup,
                             work < 1e15 ? QString::number(qlonglong(work)) : QString::number(work, 'g', 3),
                             QString::number(qlonglong(kMaxTextWork)), QString::number(kReportTextLimitBytes)));
  }

  // A text built inside another grows with it: repeat and format put the inner text into theirs,
  // a replace keeps it (lpad and rpad cut or pad theirs to their width), and the engines put together the texts of
  // the whole statement. Each call, and all of them together, stay within the bound. The calls
  // are in text order, so the one a call stands in is the nearest open one before it.
  std::vector<int> parent(built.size(), -1);
  {
    std::vector<int> open;
    for (size_t b = 0; b < built.size(); ++b) {
      while (!open.empty() && built[size_t(open.back())].close < built[b].open) open.pop_back();
      if (!open.empty()) parent[b] = open.back();
      open.push_back(int(b));
    }
  }
  std::vector<double> inner(built.size(), 0);
  double statement = 0;
  for (size_t b = built.size(); b-- > 0;) {
    const QString& name = built[b].name;
    double total = built[b].length + inner[b];
    if (name == QLatin1String("repeat")) total = built[b].length * std::max(1.0, inner[b]);
    else if (name == QLatin1String("lpad") || name == QLatin1String("rpad")) total = built[b].length;
    if (parent[b] >= 0) inner[size_t(parent[b])] += total;
    else statement += total;
    if (total > kMaxBuiltText || statement > kMaxBuiltText)
      throw DbError(QStringLiteral("报表语句中的 %1 会生成过长的文字（超过 %2 个字符），未执行")
                        .arg(name)
                        .arg(qlonglong(kMaxBuiltText)));
  }
}

