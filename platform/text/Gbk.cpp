#include "platform/text/Gbk.h"

#include <iconv.h>

#include <QtEndian>
#include <cerrno>

namespace {

// QString holds UTF-16 in the machine's byte order.
const char* NativeUtf16() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"; }

// glibc's "GBK" module is code page 936 (CP936 is only an alias of it, with the same
// single byte 0x80 for the euro sign).
const char kGbk[] = "GBK";

iconv_t Handle(void*& slot, const char* to, const char* from) {
  if (slot == nullptr) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    slot = cd;
  }
  return static_cast<iconv_t>(slot);
}

// Runs one whole conversion; false on any invalid, unconvertible or truncated input.
bool Run(iconv_t cd, const char* in, size_t in_len, char* out, size_t out_cap, size_t* out_len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* src = const_cast<char*>(in);
  char* dst = out;
  size_t src_left = in_len;
  size_t dst_left = out_cap;
  size_t irreversible = iconv(cd, &src, &src_left, &dst, &dst_left);
  if (irreversible == static_cast<size_t>(-1) || irreversible != 0 || src_left != 0) return false;
  if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
  *out_len = out_cap - dst_left;
  return true;
}

}  // namespace

GbkConverter::GbkConverter() : to_gbk_(nullptr), from_gbk_(nullptr) {}

GbkConverter::~GbkConverter() {
  if (to_gbk_ != nullptr) iconv_close(static_cast<iconv_t>(to_gbk_));
  if (from_gbk_ != nullptr) iconv_close(static_cast<iconv_t>(from_gbk_));
}

QByteArray GbkConverter::Encode(const QString& s, bool* ok) {
  if (ok != nullptr) *ok = true;
  if (s.isEmpty()) return QByteArray("");
  iconv_t cd = Handle(to_gbk_, kGbk, NativeUtf16());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (ok != nullptr) *ok = false;
    return QByteArray();
  }
  // Every UTF-16 unit becomes at most two GBK bytes.
  QByteArray out(s.size() * 2 + 4, Qt::Uninitialized);
  size_t len = 0;
  if (!Run(cd, reinterpret_cast<const char*>(s.utf16()), size_t(s.size()) * 2, out.data(), size_t(out.size()),
           &len)) {
    if (ok != nullptr) *ok = false;
    return QByteArray();
  }
  out.truncate(int(len));
  return out;
}

QString GbkConverter::Decode(const QByteArray& b, bool* ok) {
  if (ok != nullptr) *ok = true;
  if (b.isEmpty()) return QString("");
  iconv_t cd = Handle(from_gbk_, NativeUtf16(), kGbk);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (ok != nullptr) *ok = false;
    return QString();
  }
  // Every GBK byte yields at most one UTF-16 unit.
  QString out(b.size() + 2, Qt::Uninitialized);
  size_t len = 0;
  if (!Run(cd, b.constData(), size_t(b.size()), reinterpret_cast<char*>(out.data()), size_t(out.size()) * 2,
           &len)) {
    if (ok != nullptr) *ok = false;
    return QString();
  }
  out.truncate(int(len / 2));
  return out;
}

namespace {

// Opening a converter costs many times a short conversion (glibc allocates its buffers),
// so the free functions share one per thread.
GbkConverter& ThreadConverter() {
  thread_local GbkConverter converter;
  return converter;
}

}  // namespace

QByteArray ToGbk(const QString& s, bool* ok) { return ThreadConverter().Encode(s, ok); }

QString FromGbk(const QByteArray& b, bool* ok) { return ThreadConverter().Decode(b, ok); }

int GbkLength(const QString& s) {
  bool ok = false;
  QByteArray b = ToGbk(s, &ok);
  return ok ? int(b.size()) : -1;
}

QString GbkLeftBytes(const QString& s, int bytes) {
  if (bytes <= 0) return QString("");
  GbkConverter& c = ThreadConverter();
  int used = 0;
  int i = 0;
  while (i < s.size()) {
    // A surrogate pair is one character (GBK holds none, so it ends the run anyway).
    int units = (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    int len = 1;
    if (units == 2 || s.at(i).unicode() >= 0x80) {
      bool ok = false;
      len = int(c.Encode(s.mid(i, units), &ok).size());
      if (!ok) break;
    }
    if (used + len > bytes) break;
    used += len;
    i += units;
  }
  return s.left(i);
}
