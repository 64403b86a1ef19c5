#pragma once
// Property checks for the fuzz targets: a broken property prints what broke and aborts,
// which libFuzzer reports as a finding and saves the input.
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what, const QString& detail) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n%s\n", file, line, what, detail.toUtf8().constData());
  std::abort();
}

// Text with its invisible characters spelled out, for the failure message.
inline QString Shown(const QString& s) {
  QString out = QStringLiteral("\"");
  for (const QChar c : s) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) {
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out + QLatin1Char('"');
}

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                      \
  do {                                                                \
    if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond, (detail));   \
  } while (0)
