#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <vector>

// Thin wrappers over OpenSSL's libcrypto (EVP): SHA-3 digests, the system's
// random source, AES-256-CBC with PKCS#7 padding, strict hex and UTF-8
// decoding and the wiping of secret buffers. The library is loaded at the
// first call that needs it (see LibCrypto.h). Failures of the library itself
// raise AppError; a cipher text that does not decipher is reported as an
// empty optional so that each caller can name it in its own words.
namespace crypto {

constexpr int kAesKeyBytes = 32;    // AES-256
constexpr int kAesBlockBytes = 16;  // also the IV length

enum class Sha3Bits { Bits256 = 256, Bits512 = 512 };

// SHA3-256 or SHA3-512 (FIPS 202) of the bytes.
QByteArray sha3(QByteArrayView data, Sha3Bits bits);

// SHA-256 of everything the device still holds to read (files of any size).
QByteArray sha256(QIODevice& device);

// Bytes from the operating system's random source.
QByteArray randomBytes(int count);

// AES-256-CBC; the plain text is padded with PKCS#7, so a length that is a
// multiple of 16 gets a full padding block. key: 32 bytes, iv: 16 bytes.
QByteArray aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain);
// Empty when the cipher text is not whole blocks or its padding is wrong
// (a wrong key or a damaged text).
std::optional<QByteArray> aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv,
                                           QByteArrayView cipher);

// The same cipher for large payloads, in one pass without a whole-size
// intermediate: Base64 (with "=" padding) of IV || cipher bytes, and back.
// Decrypting gives empty when the text is no strict Base64 of whole blocks
// after the IV, or its padding is wrong.
QByteArray aes256CbcEncryptBase64(QByteArrayView key, QByteArrayView iv, QByteArrayView plain);
void aes256CbcEncryptBase64Append(QByteArray& out, QByteArrayView key, QByteArrayView iv, QByteArrayView plain);
std::optional<QByteArray> aes256CbcDecryptBase64(QByteArrayView key, QByteArrayView base64);
// In the text's own bytes: the text becomes the plain bytes (false, and
// the text wiped, when it does not decipher).
bool aes256CbcDecryptBase64InPlace(QByteArrayView key, QByteArray& text);

// Upper-case hexadecimal text of the bytes.
QString toUpperHex(QByteArrayView bytes);
// Empty unless the text has an even number of hexadecimal digits (either
// case) and nothing else.
std::optional<QByteArray> fromHex(QStringView text);
// Empty unless the bytes are well-formed UTF-8; a leading byte order mark is
// kept as a character, so that every text comes back as it went in.
std::optional<QString> fromUtf8Strict(QByteArrayView bytes);

// Overwrites the bytes in a way the compiler does not leave out.
void wipeBytes(void* data, std::size_t size) noexcept;
// Overwrites the buffer and empties it.
void wipe(QByteArray& bytes);
void wipe(QString& text);

// Wipes the registered buffers when the scope ends, also by an error.
class SecretWipe {
public:
    template <typename... T>
    explicit SecretWipe(T&... buffers)
    {
        (add(buffers), ...);
    }
    ~SecretWipe();
    SecretWipe(const SecretWipe&) = delete;
    SecretWipe& operator=(const SecretWipe&) = delete;

    void add(QString& text) { m_texts.push_back(&text); }
    void add(QByteArray& bytes) { m_bytes.push_back(&bytes); }

private:
    std::vector<QString*> m_texts;
    std::vector<QByteArray*> m_bytes;
};

} // namespace crypto
