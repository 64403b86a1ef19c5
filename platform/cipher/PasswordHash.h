#pragma once
// Operator passwords are kept only as salted slow hashes: they are checked, never decrypted.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" (PBKDF2-HMAC-SHA256 of
// the password's UTF-8 bytes, 16-byte random salt, 32-byte hash). The iteration count travels
// with the hash, so raising the default later keeps old hashes verifiable.
#include <QString>

// Iterations for new hashes.
constexpr int kPasswordHashIterations = 120000;

// A new hash of plain with a fresh salt. Returns an empty text if no random salt can be had
// (an empty stored hash never verifies).
QString HashPassword(const QString& plain);
// As above with the given iteration count (seeds and tests); a count below 1 uses the default.
QString HashPassword(const QString& plain, int iterations);

// Whether plain is the password that stored was made from. False for any stored text that is not
// a well-formed hash, the empty text included. The final comparison takes constant time.
bool VerifyPassword(const QString& plain, const QString& stored);
