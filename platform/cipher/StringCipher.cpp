#include "platform/cipher/StringCipher.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/shell/ProgramDir.h"

namespace {

const char kKeyFileName[] = "morvane.key";
const char kStoredPrefix[] = "v1:";
// Bound to every stored form so the site key, should it ever serve another purpose, cannot be
// made to decrypt that purpose's texts as passwords or the other way round.
const char kAssociatedData[] = "morvane string cipher v1";
constexpr int kTagBytes = 16;
// A key file is one line of base64; anything much longer is not a key file.
constexpr qint64 kMaxKeyFileBytes = 1024;

const QByteArray::Base64Options kUrlOptions =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Decode base64 (of the given options) only when text is its canonical encoding, so that one
// stored form stands for exactly one byte string.
bool DecodeCanonical(const QByteArray& text, QByteArray::Base64Options options, QByteArray* out) {
  auto r = QByteArray::fromBase64Encoding(text, options | QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.toBase64(options) != text) return false;
  *out = r.decoded;
  return true;
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void Wipe(QByteArray* bytes) {
  if (!bytes->isEmpty()) OPENSSL_cleanse(bytes->data(), size_t(bytes->size()));
  bytes->clear();
}

bool ParseKeyFile(const QByteArray& content, QByteArray* key) {
  QByteArray decoded;
  const bool ok = DecodeCanonical(content.trimmed(), QByteArray::Base64Encoding, &decoded) &&
                  decoded.size() == site_key_internal::kSiteKeyBytes;
  if (ok) *key = decoded;
  Wipe(&decoded);
  return ok;
}

// 0 = read a key, 1 = no such file, -1 = error (in *error).
int ReadKeyFile(const QString& path, QByteArray* key, QString* error) {
  QFile f(path);
  if (!f.exists()) return 1;
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read the site key file %1: %2").arg(path, f.errorString());
    return -1;
  }
  QByteArray content = f.read(kMaxKeyFileBytes + 1);
  const bool ok = content.size() <= kMaxKeyFileBytes && ParseKeyFile(content, key);
  Wipe(&content);
  if (!ok) {
    *error = QStringLiteral("the site key file %1 does not hold a key").arg(path);
    return -1;
  }
  return 0;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Write a fresh key to a temporary file beside path, then link it into place. link() never
// replaces an existing file, so when two stations' programs (or two processes on one station)
// race, exactly one key wins and the others read it. 0 = created, 1 = someone else's file is
// there now, -1 = error.
int CreateKeyFile(const QString& path, QString* error) {
  QByteArray key(site_key_internal::kSiteKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), key.size()) != 1) {
    *error = QStringLiteral("no random numbers for a new site key");
    return -1;
  }
  QByteArray content = key.toBase64() + '\n';
  Wipe(&key);

  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    *error = QStringLiteral("cannot create the site key file %1: %2").arg(path, ErrnoText());
    Wipe(&content);
    return -1;
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  Wipe(&content);
  ::close(fd);
  if (!written) {
    ::unlink(temp.constData());
    errno = writeErrno;
    *error = QStringLiteral("cannot write the site key file %1: %2").arg(path, ErrnoText());
    return -1;
  }
  const int linked = ::link(temp.constData(), target.constData());
  const int linkErrno = errno;
  ::unlink(temp.constData());
  if (linked != 0) {
    if (linkErrno == EEXIST) return 1;
    errno = linkErrno;
    *error = QStringLiteral("cannot create the site key file %1: %2").arg(path, ErrnoText());
    return -1;
  }
  // Make the new name itself durable, so a power cut cannot leave stations with different keys.
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

struct KeyCache {
  QMutex mutex;
  QString path;    // key file the cached key came from; empty when nothing is cached
  QByteArray key;  // kSiteKeyBytes bytes
};

KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}

// The site key of the current program folder, read once per folder.
bool SiteKey(QByteArray* key, QString* error) {
  const QString path = ProgramPath(QLatin1String(kKeyFileName));
  KeyCache& c = Cache();
  QMutexLocker lock(&c.mutex);
  if (c.path != path) {
    Wipe(&c.key);
    c.path.clear();
    QByteArray fresh;
    QString why;
    if (!site_key_internal::ReadOrCreateKeyFile(path, &fresh, &why)) {
      if (error) *error = why;
      return false;
    }
    c.key = fresh;
    c.path = path;
    Wipe(&fresh);
  }
  *key = c.key;
  return true;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct CipherFree {
  void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherFree>;

// AES-256-SIV over plain with the fixed associated data. encrypt: in = plain, out = tag | cipher.
// decrypt: in = tag | cipher, out = plain, false when the tag does not match.
bool Siv(bool encrypt, const QByteArray& key, const QByteArray& in, QByteArray* out) {
  CipherPtr cipher(EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr));
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!cipher || !ctx || key.size() != EVP_CIPHER_get_key_length(cipher.get())) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), k, nullptr, encrypt ? 1 : 0, nullptr) != 1)
    return false;

  const unsigned char* body = reinterpret_cast<const unsigned char*>(in.constData());
  int bodyLen = int(in.size());
  if (!encrypt) {
    if (bodyLen <= kTagBytes) return false;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kTagBytes,
                            const_cast<unsigned char*>(body)) != 1)
      return false;
    body += kTagBytes;
    bodyLen -= kTagBytes;
  }
  int len = 0;
  if (EVP_CipherUpdate(ctx.get(), nullptr, &len,
                       reinterpret_cast<const unsigned char*>(kAssociatedData),
                       int(sizeof kAssociatedData - 1)) != 1)
    return false;

  QByteArray result(bodyLen, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(result.data());
  bool ok = EVP_CipherUpdate(ctx.get(), dst, &len, body, bodyLen) == 1 && len == bodyLen;
  int finalLen = 0;
  ok = ok && EVP_CipherFinal_ex(ctx.get(), dst + len, &finalLen) == 1 && finalLen == 0;
  if (ok && encrypt) {
    QByteArray tag(kTagBytes, '\0');
    ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kTagBytes, tag.data()) == 1;
    result.prepend(tag);
  }
  if (!ok) {
    Wipe(&result);
    return false;
  }
  *out = result;
  return true;
}

}  // namespace

namespace site_key_internal {
bool ReadOrCreateKeyFile(const QString& path, QByteArray* key, QString* error) {
  QString why;
  int r = ReadKeyFile(path, key, &why);
  if (r == 1) {
    r = CreateKeyFile(path, &why);
    // Created by us or by a process that got there first: either way read what is on disk now.
    if (r >= 0) r = ReadKeyFile(path, key, &why);
    if (r == 1) why = QStringLiteral("the site key file %1 vanished after creation").arg(path);
  }
  if (r != 0 && error) *error = why;
  return r == 0;
}
}  // namespace site_key_internal

QString EncryStrDES(const QString& plain) {
  if (plain.isEmpty()) return QString();
  QByteArray key;
  if (!SiteKey(&key, nullptr)) return QString();
  QByteArray utf8 = plain.toUtf8();
  QByteArray sealed;
  const bool ok = Siv(true, key, utf8, &sealed);
  Wipe(&key);
  Wipe(&utf8);
  if (!ok) return QString();
  return QLatin1String(kStoredPrefix) + QString::fromLatin1(sealed.toBase64(kUrlOptions));
}

QString DecryStrDES(const QString& stored) {
  const QString text = stored.trimmed();
  if (text.isEmpty() || !text.startsWith(QLatin1String(kStoredPrefix))) return QString();
  QByteArray sealed;
  if (!DecodeCanonical(text.mid(int(sizeof kStoredPrefix - 1)).toLatin1(), kUrlOptions, &sealed))
    return QString();
  QByteArray key;
  if (!SiteKey(&key, nullptr)) return QString();
  QByteArray utf8;
  const bool ok = Siv(false, key, sealed, &utf8);
  Wipe(&key);
  if (!ok) return QString();
  const QString plain = QString::fromUtf8(utf8);
  Wipe(&utf8);
  return plain;
}

bool SiteKeyAvailable(QString* error) {
  QByteArray key;
  const bool ok = SiteKey(&key, error);
  Wipe(&key);
  return ok;
}

void ForgetSiteKey() {
  KeyCache& c = Cache();
  QMutexLocker lock(&c.mutex);
  Wipe(&c.key);
  c.path.clear();
}
