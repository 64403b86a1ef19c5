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
#include "platform/shell/RegularFile.h"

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

SiteKeyStatus ReadKey(const QString& path, QByteArray* key, QString* error) {
  FileReadResult r = ReadRegularFile(path, kMaxKeyFileBytes);
  switch (r.status) {
    case FileReadStatus::kMissing:
      *error = QStringLiteral("the site key file %1 is missing").arg(path);
      return SiteKeyStatus::kMissing;
    case FileReadStatus::kRead:
      break;
    case FileReadStatus::kTooLarge:
      *error = QStringLiteral("the site key file %1 does not hold a key (too large)").arg(path);
      return SiteKeyStatus::kMalformed;
    default:
      *error = QStringLiteral("cannot read the site key file %1: %2").arg(path, r.error);
      return SiteKeyStatus::kUnreadable;
  }
  const bool ok = ParseKeyFile(r.bytes, key);
  Wipe(&r.bytes);
  if (!ok) {
    *error = QStringLiteral("the site key file %1 does not hold a key").arg(path);
    return SiteKeyStatus::kMalformed;
  }
  return SiteKeyStatus::kOk;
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

// The site key of the current program folder, read once per folder (a key that could not be read
// is looked for again on the next use). With create, a missing key file is created.
SiteKeyStatus SiteKey(QByteArray* key, QString* error, bool create = false) {
  const QString path = SiteKeyPath();
  KeyCache& c = Cache();
  QMutexLocker lock(&c.mutex);
  if (c.path != path) {
    Wipe(&c.key);
    c.path.clear();
    QByteArray fresh;
    QString why;
    SiteKeyStatus status = site_key_internal::ReadKeyFile(path, &fresh, &why);
    if (status == SiteKeyStatus::kMissing && create) {
      if (site_key_internal::ReadOrCreateKeyFile(path, &fresh, &why)) {
        status = SiteKeyStatus::kOk;
      } else {
        // What is there now (still nothing when creating failed); the reason is the creation's.
        QString now;
        status = site_key_internal::ReadKeyFile(path, &fresh, &now);
      }
    }
    if (status != SiteKeyStatus::kOk) {
      if (error) *error = why;
      return status;
    }
    c.key = fresh;
    c.path = path;
    Wipe(&fresh);
  }
  if (key) *key = c.key;
  return SiteKeyStatus::kOk;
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
SiteKeyStatus ReadKeyFile(const QString& path, QByteArray* key, QString* error) {
  QString why;
  const SiteKeyStatus status = ReadKey(path, key, &why);
  if (status != SiteKeyStatus::kOk && error) *error = why;
  return status;
}

bool ReadOrCreateKeyFile(const QString& path, QByteArray* key, QString* error) {
  QString why;
  SiteKeyStatus status = ReadKey(path, key, &why);
  if (status == SiteKeyStatus::kMissing) {
    const int created = CreateKeyFile(path, &why);
    // Created by us or by a process that got there first: either way read what is on disk now.
    if (created >= 0) {
      status = ReadKey(path, key, &why);
      if (status == SiteKeyStatus::kMissing)
        why = QStringLiteral("the site key file %1 vanished after creation").arg(path);
    }
  }
  if (status != SiteKeyStatus::kOk && error) *error = why;
  return status == SiteKeyStatus::kOk;
}
}  // namespace site_key_internal

QString EncryStrDES(const QString& plain, bool* ok) {
  if (ok) *ok = true;
  if (plain.isEmpty()) return QString();
  if (ok) *ok = false;
  QByteArray key;
  if (SiteKey(&key, nullptr) != SiteKeyStatus::kOk) return QString();
  QByteArray utf8 = plain.toUtf8();
  QByteArray sealed;
  const bool sealedOk = Siv(true, key, utf8, &sealed);
  Wipe(&key);
  Wipe(&utf8);
  if (!sealedOk) return QString();
  if (ok) *ok = true;
  return QLatin1String(kStoredPrefix) + QString::fromLatin1(sealed.toBase64(kUrlOptions));
}

QString DecryStrDES(const QString& stored, bool* ok) {
  if (ok) *ok = true;
  const QString text = stored.trimmed();
  if (text.isEmpty()) return QString();
  if (ok) *ok = false;
  if (!text.startsWith(QLatin1String(kStoredPrefix))) return QString();
  QByteArray sealed;
  if (!DecodeCanonical(text.mid(int(sizeof kStoredPrefix - 1)).toLatin1(), kUrlOptions, &sealed))
    return QString();
  QByteArray key;
  if (SiteKey(&key, nullptr) != SiteKeyStatus::kOk) return QString();
  QByteArray utf8;
  const bool opened = Siv(false, key, sealed, &utf8);
  Wipe(&key);
  if (!opened) return QString();
  const QString plain = QString::fromUtf8(utf8);
  Wipe(&utf8);
  if (ok) *ok = true;
  return plain;
}

QString SiteKeyPath() { return ProgramPath(QLatin1String(kKeyFileName)); }

SiteKeyStatus SiteKeyState(QString* error) { return SiteKey(nullptr, error); }

bool SiteKeyAvailable(QString* error) { return SiteKeyState(error) == SiteKeyStatus::kOk; }

bool CreateSiteKey(QString* error) { return SiteKey(nullptr, error, true) == SiteKeyStatus::kOk; }

void ForgetSiteKey() {
  KeyCache& c = Cache();
  QMutexLocker lock(&c.mutex);
  Wipe(&c.key);
  c.path.clear();
}
