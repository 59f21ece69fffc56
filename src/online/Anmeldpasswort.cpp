/*
 * Turns a typed password into the text to store and tests a typed one against that text, telling
 * the stored form by elimination: empty first, then a hash, and whatever is left counts as the old
 * enciphered text.
 */
#include "online/Anmeldpasswort.h"

#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"

QString AnmeldpasswortSpeicherform(const QString& passwort)
{
    if (passwort.isEmpty())
        return QString();
    return crypto::passwordHash(passwort);
}

Anmeldpasswort AnmeldpasswortPruefen(const QString& gespeichert, const QString& passwort,
                                     const QString& vereinsnummer)
{
    if (gespeichert.isEmpty())
        return passwort.isEmpty() ? Anmeldpasswort::Passt : Anmeldpasswort::Falsch;
    if (crypto::isPasswordHash(gespeichert))
        return crypto::passwordMatchesHash(gespeichert, passwort) ? Anmeldpasswort::Passt : Anmeldpasswort::Falsch;
    // The only place that still deciphers a stored password, and only to
    // replace it by a hash.
    TForm_Verschl_XQ schluessel;
    QString klartext = schluessel.Anmeldpaentschl(gespeichert, vereinsnummer);
    crypto::SecretWipe wipe(klartext);
    // The time taken must not tell how many leading characters agreed, hence no plain ==.
    return crypto::constantTimeEquals(klartext, passwort) ? Anmeldpasswort::PasstAlteForm : Anmeldpasswort::Falsch;
}
