#pragma once
// The string cipher for the station's database password in LocPara.ini.
//
// The stored form must be the same for the same text on every station of a site and in every run
// (stations compare and copy stored values), and must give back exactly the text it was made from.
// So the cipher is deterministic and reversible: AES-256-SIV keyed by the site key file
// "morvane.key" in the program folder. The same key file is copied to every station of a site.
// Using the cipher never creates a key: a new key would make every text stored under the site's
// key unreadable, so only the caller that knows nothing is stored yet calls CreateSiteKey.
//
// Stored form: "v1:" followed by base64url without padding of (SIV tag | cipher text): one line of
// ASCII that an INI value or a quoted SQL text holds unchanged. The text inside is UTF-8.
#include <QByteArray>
#include <QString>

// The stored form of plain. An empty plain gives an empty stored form. Returns an empty text, and
// *ok false, when the site key is not available (SiteKeyState tells why).
QString EncryStrDES(const QString& plain, bool* ok = nullptr);

// The plain text of a stored form. An empty stored form gives an empty text (*ok true). Any other
// text that does not decrypt under this site's key (no usable key, another site's key, altered, or
// never encrypted) gives an empty text and *ok false.
QString DecryStrDES(const QString& stored, bool* ok = nullptr);

enum class SiteKeyStatus {
  kOk,
  kMissing,     // no key file
  kUnreadable,  // the key file exists but cannot be read (permissions, a folder, a FIFO...)
  kMalformed,   // the key file does not hold a key (empty, short, damaged)
};

// The key file of the current program folder.
QString SiteKeyPath();
// Whether the site key can be read in the current program folder; never creates one. *error
// (when given) tells why not, for the error log and messages; it never contains key material.
SiteKeyStatus SiteKeyState(QString* error = nullptr);
bool SiteKeyAvailable(QString* error = nullptr);  // SiteKeyState(error) == kOk
// Creates the key file with a fresh key when there is none; an existing key file, usable or not,
// is never replaced. True when a usable key is there afterwards.
bool CreateSiteKey(QString* error = nullptr);

// Forget the cached site key, so the next call reads the key file again (e.g. after a site's key
// file was copied over this station's). The cache also follows SetProgramDir by itself.
void ForgetSiteKey();

namespace site_key_internal {
// Size of the site key: AES-256-SIV takes two 256-bit keys.
constexpr int kSiteKeyBytes = 64;
// Read the key file at path, or create it with a fresh random key (mode 0600, written to a
// temporary file that is then linked into place without replacing anything). When another
// process creates the file first, its key is read and returned. No caching. An existing file
// that does not hold a key is left as it is and reported.
bool ReadOrCreateKeyFile(const QString& path, QByteArray* key, QString* error);
// Read only; the status says why not.
SiteKeyStatus ReadKeyFile(const QString& path, QByteArray* key, QString* error);
}  // namespace site_key_internal
