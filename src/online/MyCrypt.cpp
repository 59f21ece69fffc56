/*
 * Turns text or bytes into the transport's Base64 cipher text and back. The text functions convert
 * to UTF-8 and hand over to the byte functions, and the password pair runs the text functions
 * under one fixed key. Each call that has something to process derives its key anew and wipes its
 * local copy on leaving, also when an exception is thrown. Text that cannot be deciphered ends in
 * one and the same AppError text.
 */
#include "online/MyCrypt.h"

#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"

namespace mycrypt_detail {

// The caller owns the returned key bytes and has to wipe them; the guards in here cover just the
// key text they were made from.
QByteArray schluesselBytes(const QString& schluessel)
{
    if (!schluessel.isEmpty()) {
        QByteArray text = schluessel.toUtf8();
        crypto::SecretWipe wipe(text);
        return crypto::sha3(text, crypto::Sha3Bits::Bits256);
    }
    QString standard = festerText(Festwert::MC_Standardschluessel);
    crypto::SecretWipe wipe(standard);
    QByteArray key(crypto::kAesKeyBytes, Qt::Uninitialized);
    // Each UTF-16 unit fills two key bytes, low byte first: U+0041 gives 0x41, 0x00. The default
    // text must have at least kAesKeyBytes / 2 characters, because the index is not checked.
    for (int i = 0; i < crypto::kAesKeyBytes / 2; ++i) {
        const char16_t c = standard[i].unicode();
        key[2 * i] = static_cast<char>(c & 0xFF);
        key[2 * i + 1] = static_cast<char>(c >> 8);
    }
    return key;
}

QString fehlertext()
{
    return QStringLiteral("Die Daten vom Server lassen sich nicht entschlüsseln: Sie sind beschädigt oder "
                          "wurden mit einem anderen Schlüssel verschlüsselt.");
}

} // namespace mycrypt_detail

QByteArray TMyCryptAES::VerschluesselnBytes(QByteArrayView klar, const QString& schluessel)
{
    if (klar.isEmpty())
        return QByteArray();
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    crypto::SecretWipe wipe(key);
    // A new random IV per call makes equal plain texts give different cipher texts, so results
    // cannot be compared to find equal contents.
    return crypto::aes256CbcEncryptBase64(key, crypto::randomBytes(crypto::kAesBlockBytes), klar);
}

QByteArray TMyCryptAES::EntschluesselnBytes(QByteArrayView text, const QString& schluessel)
{
    if (text.isEmpty())
        return QByteArray();
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    crypto::SecretWipe wipe(key);
    std::optional<QByteArray> klar = crypto::aes256CbcDecryptBase64(key, text);
    if (!klar)
        throw AppError(mycrypt_detail::fehlertext());
    return std::move(*klar);
}

void TMyCryptAES::VerschluesselnBytesAnhaengen(QByteArray& ziel, QByteArrayView klar, const QString& schluessel)
{
    // Empty input leaves the target as it is, without even an IV appended.
    if (klar.isEmpty())
        return;
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    crypto::SecretWipe wipe(key);
    crypto::aes256CbcEncryptBase64Append(ziel, key, crypto::randomBytes(crypto::kAesBlockBytes), klar);
}

void TMyCryptAES::EntschluesselnBytesAmOrt(QByteArray& text, const QString& schluessel)
{
    if (text.isEmpty())
        return;
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    crypto::SecretWipe wipe(key);
    if (!crypto::aes256CbcDecryptBase64InPlace(key, text))
        throw AppError(mycrypt_detail::fehlertext());
}

QString TMyCryptAES::Verschluesseln(const QString& text, const QString& schluessel)
{
    QByteArray klar = text.toUtf8();
    crypto::SecretWipe wipe(klar);
    return QString::fromLatin1(VerschluesselnBytes(klar, schluessel));
}

QString TMyCryptAES::Entschluesseln(const QString& text, const QString& schluessel)
{
    // Base64 is ASCII; anything else cannot be a cipher text.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            throw AppError(mycrypt_detail::fehlertext());
    // The check above makes toLatin1 lossless here.
    QByteArray klar = EntschluesselnBytes(text.toLatin1(), schluessel);
    crypto::SecretWipe wipe(klar);
    // A wrong key can by chance still yield valid padding. The strict UTF-8 check turns such
    // garbage into the same error; the byte functions leave this check to their callers.
    std::optional<QString> ergebnis = crypto::fromUtf8Strict(klar);
    if (!ergebnis)
        throw AppError(mycrypt_detail::fehlertext());
    return *ergebnis;
}

QString TMyCryptAES::PasswoerterVerschluesseln(const QString& text)
{
    QString schluessel = festerText(Festwert::MC_Passwortschluessel);
    crypto::SecretWipe wipe(schluessel);
    return Verschluesseln(text, schluessel);
}

QString TMyCryptAES::PasswoerterEntschluesseln(const QString& text)
{
    QString schluessel = festerText(Festwert::MC_Passwortschluessel);
    crypto::SecretWipe wipe(schluessel);
    return Entschluesseln(text, schluessel);
}
