#pragma once
// GBK (Windows code page 936) text, the encoding of the station's INI files, the
// error log and imported text files. Conversion is strict: a character GBK cannot
// hold, or bytes that are not GBK, are an error and never become a silent '?'.
#include <QByteArray>
#include <QString>

// s in GBK. On failure *ok is false and the result is empty. ToGbk and FromGbk share
// one converter per thread.
QByteArray ToGbk(const QString& s, bool* ok = nullptr);
// GBK bytes b as text. On failure (invalid or truncated sequence) *ok is false and
// the result is empty.
QString FromGbk(const QByteArray& b, bool* ok = nullptr);

// Length of s in GBK bytes, or -1 when s holds a character GBK cannot hold.
int GbkLength(const QString& s);
// The leading characters of s whose GBK encoding fits in `bytes` bytes; a character
// is never cut in half. Stops before the first character GBK cannot hold.
QString GbkLeftBytes(const QString& s, int bytes);

// One conversion state for a run of conversions (say, every line of a file), so the
// converter is opened once per run rather than once per piece. Not shared between
// threads: each owner has its own.
class GbkConverter {
 public:
  GbkConverter();
  ~GbkConverter();
  GbkConverter(const GbkConverter&) = delete;
  GbkConverter& operator=(const GbkConverter&) = delete;

  QByteArray Encode(const QString& s, bool* ok = nullptr);
  QString Decode(const QByteArray& b, bool* ok = nullptr);

 private:
  void* to_gbk_;
  void* from_gbk_;
};
