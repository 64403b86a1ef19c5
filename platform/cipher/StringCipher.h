#pragma once
// The string cipher for the station's database password in LocPara.ini.
//
// The stored form must be the same for the same text on every station of a site and in every run
// (stations compare and copy stored values), and must give back exactly the text it was made from.
// So the cipher is deterministic and reversible: AES-256-SIV keyed by the site key file
// "morvane.key" in the program folder. The same key file is copied to every station of a site;
// the first run that finds none creates one.
//
// Stored form: "v1:" followed by base64url without padding of (SIV tag | cipher text): one line of
// ASCII that an INI value or a quoted SQL text holds unchanged. The text inside is UTF-8.
#include <QByteArray>
#include <QString>

// The stored form of plain. An empty plain gives an empty stored form. Returns an empty text when
// the site key is not available (see SiteKeyAvailable for the reason).
QString EncryStrDES(const QString& plain);

// The plain text of a stored form. An empty stored form gives an empty text, and so does any text
// that does not decrypt under this site's key (another site's key, altered, or never encrypted).
QString DecryStrDES(const QString& stored);

// Whether the site key can be read (or created) in the current program folder. On false, *error
// (when given) tells why, for the error log; it never contains key material.
bool SiteKeyAvailable(QString* error = nullptr);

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
}  // namespace site_key_internal
