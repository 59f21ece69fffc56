#pragma once

#include <QString>

// Login passwords are kept as salted slow hashes: PBKDF2-HMAC-SHA-256 with a
// random salt per password, in the text form
//   pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>
// so that the form marks itself and a later, larger iteration count still
// checks the hashes stored before it.
namespace crypto {

// Iterations of a new hash; about a quarter of a second on a current PC.
constexpr int kPasswordHashIterations = 600000;

// A new hash text of the password (a fresh salt each time).
QString passwordHash(const QString& password, int iterations = kPasswordHashIterations);
// True when the text has the hash form (whatever its password).
bool isPasswordHash(const QString& stored);
// True when the password gives the stored hash; the digests are compared in
// constant time. False for a text that is not a well-formed hash.
bool passwordMatchesHash(const QString& stored, const QString& password);
// Compares two texts in time that depends only on their lengths.
bool constantTimeEquals(const QString& a, const QString& b);

} // namespace crypto
