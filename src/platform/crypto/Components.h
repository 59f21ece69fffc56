#pragma once

#include "platform/crypto/Crypto.h"

#include <QString>
#include <array>

// The string cipher: AES-256-CBC under a 32-byte key, a fresh IV from the
// system's random source for every text, PKCS#7 padding, the text as UTF-8.
// Its cipher text form ("AES hex text") is the upper-case hexadecimal text
// of the 16 IV bytes followed by the cipher bytes: 2 * (16 + 16 * (n/16 + 1))
// characters for n UTF-8 bytes. Stored files and server data depend on it.
class AesStringCipher {
public:
    static constexpr int KeyLength = 32;

    AesStringCipher() = default;
    ~AesStringCipher();
    AesStringCipher(const AesStringCipher&) = delete;
    AesStringCipher& operator=(const AesStringCipher&) = delete;

    // The key text must have exactly 32 characters, each becoming one byte
    // (its Latin-1 code). A refused key leaves the previous one in place.
    void setKey(const QString& keyText);
    // Takes over a copy of the other cipher's key; never fails.
    void copyKeyFrom(const AesStringCipher& other) noexcept;
    // Wipes the key; the cipher then refuses to work until a key is set.
    void clearKey() noexcept;
    bool hasKey() const noexcept { return m_hasKey; }

    QString encrypt(const QString& plain) const;
    // Raises AppError when the text is no AES hex text, was made under
    // another key or is damaged; garbage never comes back as a result.
    QString decrypt(const QString& hexText) const;

    // The byte level of both, with the IV given by the caller (for checks
    // against published test vectors).
    QString encryptBytes(QByteArrayView plain, QByteArrayView iv) const;
    QByteArray decryptBytes(QStringView hexText) const;

    static QString keyLengthMessage();
    static QString undecipherableMessage();

private:
    void requireKey() const;

    std::array<char, KeyLength> m_key{};
    bool m_hasKey = false;
};

// SHA3 digest of a text's UTF-8 bytes, as upper-case hexadecimal text (128
// characters for SHA3-512) or standard Base64 with "=" padding (88).
class Sha3Hash {
public:
    enum class Output { Hex, Base64 };

    explicit Sha3Hash(Output output = Output::Hex, crypto::Sha3Bits bits = crypto::Sha3Bits::Bits512)
        : m_output(output), m_bits(bits)
    {
    }

    QString hash(const QString& text) const;
    QString hashBytes(QByteArrayView bytes) const;

private:
    Output m_output;
    crypto::Sha3Bits m_bits;
};
