/*
 * Hashes and checks operator passwords with OpenSSL's PBKDF2-HMAC-SHA256. HashPassword draws a
 * random salt, derives through Derive and joins scheme, count, salt and hash with '$'.
 * VerifyPassword splits the stored text, checks each field strictly, derives again with the stored
 * salt and count, and compares. The only shared state is the atomic iteration count that tests may
 * lower.
 */
#include "platform/cipher/PasswordHash.h"

#include <QByteArray>
#include <QList>

#include <atomic>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const char kScheme[] = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Stored hashes come from our own database, but a damaged or planted value must not make a
// login hang for minutes.
constexpr qint64 kMaxIterations = 10000000;

// Read and written without a lock; any value below 1 means kPasswordHashIterations.
std::atomic<int> g_iterations{0};  // 0: the default

void Wipe(QByteArray* bytes) {
  if (!bytes->isEmpty()) OPENSSL_cleanse(bytes->data(), size_t(bytes->size()));
  bytes->clear();
}

bool Derive(const QString& plain, const QByteArray& salt, int iterations, QByteArray* hash) {
  QByteArray utf8 = plain.toUtf8();
  QByteArray out(kHashBytes, '\0');
  const bool ok =
      PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                        iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(out.data())) == 1;
  Wipe(&utf8);
  if (ok) *hash = out;
  return ok;
}

// Strict base64: only the canonical encoding of some non-empty byte string is accepted.
bool DecodeBase64(const QByteArray& text, QByteArray* out) {
  auto r = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  // Re-encoding and comparing rejects variant spellings: "QQ==" gives the byte 'A', while "QR==",
  // which also decodes to 'A', fails because 'A' re-encodes as "QQ==".
  if (!r || r.decoded.isEmpty() || r.decoded.toBase64() != text) return false;
  *out = r.decoded;
  return true;
}

}  // namespace

int PasswordHashIterations() {
  const int lowered = g_iterations.load();
  return lowered > 0 ? lowered : kPasswordHashIterations;
}

// Negative counts become 0, which restores the default.
void SetPasswordHashIterationsForTests(int iterations) { g_iterations.store(qMax(0, iterations)); }

QString HashPassword(const QString& plain) { return HashPassword(plain, PasswordHashIterations()); }

QString HashPassword(const QString& plain, int iterations) {
  if (iterations < 1) iterations = kPasswordHashIterations;
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return QString();
  QByteArray hash;
  if (!Derive(plain, salt, iterations, &hash)) return QString();
  // With 600000 iterations this reads pbkdf2-sha256$600000$ then 24 base64 characters of salt and
  // 44 of hash; base64 never holds '$', so the text splits into exactly four parts.
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString& plain, const QString& stored) {
  const QList<QByteArray> parts = stored.toLatin1().split('$');
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  // Digits only: no sign, no spaces, no leading zero, no overflow.
  const QByteArray& count = parts[1];
  // At most 8 digits keeps toLongLong far from overflow; the largest such count, 99999999, is then
  // refused by kMaxIterations.
  if (count.isEmpty() || count.size() > 8 || count[0] == '0') return false;
  for (char ch : count)
    if (ch < '0' || ch > '9') return false;
  const qint64 iterations = count.toLongLong();
  if (iterations < 1 || iterations > kMaxIterations) return false;

  QByteArray salt, expected, actual;
  // The expected hash must be 32 bytes so the comparison never reads past it; the salt may be any
  // non-empty length.
  if (!DecodeBase64(parts[2], &salt) || !DecodeBase64(parts[3], &expected) ||
      expected.size() != kHashBytes)
    return false;
  if (!Derive(plain, salt, int(iterations), &actual)) return false;
  return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}
