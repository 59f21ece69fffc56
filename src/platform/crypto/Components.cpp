/*
 * Turns texts into AES hex text and back, and into SHA3 digests, on top of the functions in the
 * crypto namespace. Encrypting goes from UTF-8 bytes and a fresh random IV through encryptBytes,
 * which puts the IV in front of the cipher bytes; decryptBytes splits the two again, and decrypt
 * then checks the plain bytes as UTF-8. A key has to be set or copied in first, otherwise both
 * directions throw AppError.
 */
#include "platform/crypto/Components.h"

#include "platform/AppError.h"

AesStringCipher::~AesStringCipher()
{
    clearKey();
}

QString AesStringCipher::keyLengthMessage()
{
    return QStringLiteral("Keylength incorrect, must be %1").arg(KeyLength);
}

QString AesStringCipher::undecipherableMessage()
{
    return QStringLiteral("Der verschlüsselte Text kann nicht entschlüsselt werden: Er ist beschädigt "
                          "oder wurde mit einem anderen Schlüssel verschlüsselt.");
}

void AesStringCipher::setKey(const QString& keyText)
{
    // The size counts UTF-16 units, so a character outside the basic plane counts as two, and its
    // halves are then refused below as greater than 0xFF.
    if (keyText.size() != KeyLength)
        throw AppError(keyLengthMessage());
    // The key is built in a local array and reaches m_key only after the whole text has passed.
    std::array<char, KeyLength> bytes{};
    for (int i = 0; i < KeyLength; ++i) {
        const char16_t c = keyText[i].unicode();
        if (c > 0xFF) {
            crypto::wipeBytes(bytes.data(), bytes.size());
            throw AppError(QStringLiteral("Der Schlüssel enthält ein Zeichen, das sich nicht als ein Byte "
                                          "darstellen lässt; er kann nicht verwendet werden."));
        }
        bytes[static_cast<size_t>(i)] = static_cast<char>(c);
    }
    m_key = bytes;
    crypto::wipeBytes(bytes.data(), bytes.size());
    m_hasKey = true;
}

void AesStringCipher::copyKeyFrom(const AesStringCipher& other) noexcept
{
    if (&other == this)
        return;
    m_key = other.m_key;
    // A source without a key hands that state over too, so this cipher then refuses to work as
    // well.
    m_hasKey = other.m_hasKey;
}

void AesStringCipher::clearKey() noexcept
{
    crypto::wipeBytes(m_key.data(), m_key.size());
    m_hasKey = false;
}

void AesStringCipher::requireKey() const
{
    if (!m_hasKey)
        throw AppError(keyLengthMessage());
}

QString AesStringCipher::encrypt(const QString& plain) const
{
    QByteArray bytes = plain.toUtf8();
    // Registered before the key check, so that the plain bytes are overwritten even when the check
    // throws.
    crypto::SecretWipe wipe(bytes);
    requireKey();
    return encryptBytes(bytes, crypto::randomBytes(crypto::kAesBlockBytes));
}

QString AesStringCipher::encryptBytes(QByteArrayView plain, QByteArrayView iv) const
{
    requireKey();
    if (iv.size() != crypto::kAesBlockBytes)
        throw AppError(QStringLiteral("Der Startwert der Verschlüsselung muss 16 Bytes lang sein."));
    const QByteArray cipher =
        crypto::aes256CbcEncrypt(QByteArrayView(m_key.data(), KeyLength), iv, plain);
    // Example: a text of 5 bytes is padded to one block, so 32 digits of IV and 32 of cipher make
    // 64 characters.
    return crypto::toUpperHex(iv) + crypto::toUpperHex(cipher);
}

QByteArray AesStringCipher::decryptBytes(QStringView hexText) const
{
    requireKey();
    // The shortest accepted text has 64 digits, that is 32 bytes: even an empty plain text has a
    // block of padding after the IV.
    std::optional<QByteArray> raw = crypto::fromHex(hexText);
    // IV and at least one block, and whole blocks only.
    if (!raw || raw->size() < 2 * crypto::kAesBlockBytes || raw->size() % crypto::kAesBlockBytes != 0)
        throw AppError(undecipherableMessage());
    const QByteArrayView all(*raw);
    std::optional<QByteArray> plain =
        crypto::aes256CbcDecrypt(QByteArrayView(m_key.data(), KeyLength), all.first(crypto::kAesBlockBytes),
                                 all.sliced(crypto::kAesBlockBytes));
    if (!plain)
        throw AppError(undecipherableMessage());
    return *plain;
}

QString AesStringCipher::decrypt(const QString& hexText) const
{
    QByteArray bytes = decryptBytes(hexText);
    crypto::SecretWipe wipe(bytes);
    // A wrong key slips through the padding check about once in 256 tries;
    // the bytes it leaves are then almost never well-formed UTF-8.
    std::optional<QString> text = crypto::fromUtf8Strict(bytes);
    if (!text)
        throw AppError(undecipherableMessage());
    return *text;
}

QString Sha3Hash::hash(const QString& text) const
{
    QByteArray bytes = text.toUtf8();
    crypto::SecretWipe wipe(bytes);
    return hashBytes(bytes);
}

QString Sha3Hash::hashBytes(QByteArrayView bytes) const
{
    const QByteArray digest = crypto::sha3(bytes, m_bits);
    if (m_output == Output::Base64)
        return QString::fromLatin1(digest.toBase64());
    return crypto::toUpperHex(digest);
}
