#include "online/MyCrypt.h"

#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"

namespace mycrypt_detail {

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

QString TMyCryptAES::Verschluesseln(const QString& text, const QString& schluessel)
{
    if (text.isEmpty())
        return QString();
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    QByteArray klar = text.toUtf8();
    crypto::SecretWipe wipe(key, klar);
    const QByteArray iv = crypto::randomBytes(crypto::kAesBlockBytes);
    return QString::fromLatin1((iv + crypto::aes256CbcEncrypt(key, iv, klar)).toBase64());
}

QString TMyCryptAES::Entschluesseln(const QString& text, const QString& schluessel)
{
    if (text.isEmpty())
        return QString();
    // Base64 is ASCII; anything else cannot be a cipher text.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            throw AppError(mycrypt_detail::fehlertext());
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& roh = decoded.decoded;
    if (!decoded || roh.size() < 2 * crypto::kAesBlockBytes || roh.size() % crypto::kAesBlockBytes != 0)
        throw AppError(mycrypt_detail::fehlertext());
    QByteArray key = mycrypt_detail::schluesselBytes(schluessel);
    crypto::SecretWipe wipeKey(key);
    const QByteArrayView alles(roh);
    std::optional<QByteArray> klar =
        crypto::aes256CbcDecrypt(key, alles.first(crypto::kAesBlockBytes), alles.sliced(crypto::kAesBlockBytes));
    if (!klar)
        throw AppError(mycrypt_detail::fehlertext());
    crypto::SecretWipe wipeKlar(*klar);
    std::optional<QString> ergebnis = crypto::fromUtf8Strict(*klar);
    if (!ergebnis)
        throw AppError(mycrypt_detail::fehlertext());
    return *ergebnis;
}

QString TMyCryptAES::PasswoerterEntschluesseln(const QString& text)
{
    QString schluessel = festerText(Festwert::MC_Passwortschluessel);
    crypto::SecretWipe wipe(schluessel);
    return Entschluesseln(text, schluessel);
}
