#pragma once

// The login passwords of a club's users, in the local table nutzer and in
// the server's online_nutzer_xq: kept as salted slow hashes (as
// PasswordHash makes them), so that whoever reads a data folder or the
// server's tables reads no password. Earlier versions kept them enciphered
// under a key built from the club number; such a row is checked the old way
// once and then stored as a hash.

#include <QString>

// The stored form of a typed password; no password stays the empty text.
QString AnmeldpasswortSpeicherform(const QString& passwort);

enum class Anmeldpasswort {
    Falsch,
    Passt,
    // Passt, and the stored text is of the old enciphered form: the caller
    // stores AnmeldpasswortSpeicherform of the typed password in its place.
    PasstAlteForm,
};

// Compares a typed password with its stored form: a hash by hashing, the
// empty text (a local user without password) with an empty password, the
// old form by deciphering it. AppError when an old-form text does not
// decipher under the club's key.
Anmeldpasswort AnmeldpasswortPruefen(const QString& gespeichert, const QString& passwort,
                                     const QString& vereinsnummer);
