#pragma once
// Operator passwords are kept only as salted slow hashes: they are checked, never decrypted.
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" (PBKDF2-HMAC-SHA256 of
// the password's UTF-8 bytes, 16-byte random salt, 32-byte hash). The iteration count travels
// with the hash, so raising the default later keeps old hashes verifiable.
#include <QString>

// Iterations for new hashes (the current advice for PBKDF2-HMAC-SHA256). Hashes stored with a
// lower count, such as the seed's, keep verifying with their own count.
constexpr int kPasswordHashIterations = 600000;

// A new hash of plain with a fresh salt, with PasswordHashIterations() iterations. Returns an empty
// text if no random salt can be had (an empty stored hash never verifies).
QString HashPassword(const QString& plain);
// As above with the given iteration count (seeds and tests); a count below 1 uses the default.
QString HashPassword(const QString& plain, int iterations);

// The count HashPassword(plain) uses: kPasswordHashIterations unless a test lowered it.
int PasswordHashIterations();
// Test seam: tests that hash many passwords through the forms lower the count to stay quick;
// 0 restores kPasswordHashIterations. The program never calls it.
void SetPasswordHashIterationsForTests(int iterations);

// Whether plain is the password that stored was made from. False for any stored text that is not
// a well-formed hash, the empty text included. The final comparison takes constant time.
bool VerifyPassword(const QString& plain, const QString& stored);
