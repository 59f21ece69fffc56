/*
 * Wraps libcrypto's digests, random source and AES-256-CBC, and adds hex, strict UTF-8 and wiping
 * helpers that do without the library. The wrappers take their functions from the table of
 * libcrypto(); a library call that fails ends in an AppError, while a text that does not decipher
 * comes back as an empty optional or false. The large-payload functions work chunk by chunk:
 * encrypting carries leftover bytes over to the next Base64 group, and both Base64 decryptors
 * share entschluesselnNach, one giving it a new buffer and the other the text itself.
 */
#include "platform/crypto/Crypto.h"

#include "platform/AppError.h"
#include "platform/crypto/LibCrypto.h"

#include <QStringDecoder>
#include <cstring>
#include <memory>
#include <string.h>

namespace crypto_detail {

using crypto::libcrypto;

[[noreturn]] void libraryFailure(const char* what)
{
    const auto& lib = libcrypto();
    // Takes the oldest queued code, then empties the queue, so that leftovers are not reported
    // with a later, unrelated failure.
    const unsigned long code = lib.ERR_get_error();
    lib.ERR_clear_error();
    throw AppError(QStringLiteral("Die Verschlüsselungsbibliothek meldet einen Fehler (%1, Code %2).")
                       .arg(QString::fromLatin1(what))
                       .arg(code));
}

struct CipherCtxFree {
    // Only a context the loaded library made comes here.
    void operator()(EVP_CIPHER_CTX* c) const { libcrypto().EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

CipherCtx newCipherCtx()
{
    // The unique_ptr owns the context from here on, so it is also freed when a later step throws.
    CipherCtx ctx(libcrypto().EVP_CIPHER_CTX_new());
    if (!ctx)
        libraryFailure("EVP_CIPHER_CTX_new");
    return ctx;
}

const unsigned char* bytes(QByteArrayView v)
{
    return reinterpret_cast<const unsigned char*>(v.data());
}

// Gives -1 for anything that is no digit, so callers test the sign; 'b' gives 1 + 10 = 11.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace crypto_detail

namespace crypto {

QByteArray sha3(QByteArrayView data, Sha3Bits bits)
{
    const LibCrypto& lib = libcrypto();
    const EVP_MD* md = bits == Sha3Bits::Bits256 ? lib.EVP_sha3_256() : lib.EVP_sha3_512();
    // Has room for the largest digest and is cut below to the length the library reports, 32 or 64
    // bytes here.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int len = 0;
    if (lib.EVP_Digest(data.data(), static_cast<size_t>(data.size()),
                   reinterpret_cast<unsigned char*>(out.data()), &len, md, nullptr) != 1)
        crypto_detail::libraryFailure("EVP_Digest");
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

QByteArray sha256(QIODevice& device)
{
    const LibCrypto& lib = libcrypto();
    struct MdCtxFree {
        void operator()(EVP_MD_CTX* c) const { libcrypto().EVP_MD_CTX_free(c); }
    };
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(lib.EVP_MD_CTX_new());
    if (!ctx || lib.EVP_DigestInit_ex(ctx.get(), lib.EVP_sha256(), nullptr) != 1)
        crypto_detail::libraryFailure("EVP_DigestInit_ex");
    QByteArray block(64 * 1024, Qt::Uninitialized);
    qint64 n = 0;
    // Memory use stays at one block whatever the file size. read() gives 0 at the end and a
    // negative number on an error; the check after the loop tells them apart, or a file read only
    // in part would still get a digest.
    while ((n = device.read(block.data(), block.size())) > 0)
        if (lib.EVP_DigestUpdate(ctx.get(), block.constData(), static_cast<size_t>(n)) != 1)
            crypto_detail::libraryFailure("EVP_DigestUpdate");
    if (n < 0)
        throw AppError(QStringLiteral("Die Datei lässt sich nicht lesen: %1").arg(device.errorString()));
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int len = 0;
    if (lib.EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1)
        crypto_detail::libraryFailure("EVP_DigestFinal_ex");
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

QByteArray randomBytes(int count)
{
    const LibCrypto& lib = libcrypto();
    QByteArray out(count, Qt::Uninitialized);
    // A count of zero gives an empty array without asking the library.
    if (count > 0 && lib.RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        crypto_detail::libraryFailure("RAND_bytes");
    return out;
}

QByteArray aes256CbcEncrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain)
{
    Q_ASSERT(key.size() == kAesKeyBytes && iv.size() == kAesBlockBytes);
    auto ctx = crypto_detail::newCipherCtx();
    const LibCrypto& lib = libcrypto();
    if (lib.EVP_EncryptInit_ex(ctx.get(), lib.EVP_aes_256_cbc(), nullptr, crypto_detail::bytes(key),
                           crypto_detail::bytes(iv))
        != 1)
        crypto_detail::libraryFailure("EVP_EncryptInit_ex");
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 plain bytes become 32, within
    // the 36 provided.
    QByteArray out(plain.size() + kAesBlockBytes, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0;
    int n2 = 0;
    // Update writes the whole blocks and holds back the rest, which Final pads and writes right
    // behind them. For 20 bytes, n1 is 16 and n2 is 16.
    if (lib.EVP_EncryptUpdate(ctx.get(), o, &n1, crypto_detail::bytes(plain), static_cast<int>(plain.size()))
            != 1
        || lib.EVP_EncryptFinal_ex(ctx.get(), o + n1, &n2) != 1)
        crypto_detail::libraryFailure("EVP_Encrypt");
    out.truncate(n1 + n2);
    return out;
}

std::optional<QByteArray> aes256CbcDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView cipher)
{
    Q_ASSERT(key.size() == kAesKeyBytes && iv.size() == kAesBlockBytes);
    if (cipher.isEmpty() || cipher.size() % kAesBlockBytes != 0)
        return std::nullopt;
    auto ctx = crypto_detail::newCipherCtx();
    const LibCrypto& lib = libcrypto();
    if (lib.EVP_DecryptInit_ex(ctx.get(), lib.EVP_aes_256_cbc(), nullptr, crypto_detail::bytes(key),
                           crypto_detail::bytes(iv))
        != 1)
        crypto_detail::libraryFailure("EVP_DecryptInit_ex");
    // The spare block is for the library, which asks for that much room beyond the input; the
    // plain text itself is shorter than the cipher text.
    QByteArray out(cipher.size() + kAesBlockBytes, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0;
    int n2 = 0;
    if (lib.EVP_DecryptUpdate(ctx.get(), o, &n1, crypto_detail::bytes(cipher), static_cast<int>(cipher.size()))
        != 1)
        crypto_detail::libraryFailure("EVP_DecryptUpdate");
    // Update holds back the last block, because only Final can check and strip its padding. For 32
    // cipher bytes, n1 is 16 and n2 lies between 0 and 15.
    if (lib.EVP_DecryptFinal_ex(ctx.get(), o + n1, &n2) != 1) {
        // Bad padding: the library queues an error we do not report.
        lib.ERR_clear_error();
        // Update has already put deciphered blocks here, so they are overwritten before the buffer
        // is given up.
        wipe(out);
        return std::nullopt;
    }
    out.truncate(n1 + n2);
    return out;
}

void aes256CbcEncryptBase64Append(QByteArray& out, QByteArrayView key, QByteArrayView iv, QByteArrayView plain)
{
    Q_ASSERT(key.size() == kAesKeyBytes && iv.size() == kAesBlockBytes);
    auto ctx = crypto_detail::newCipherCtx();
    const LibCrypto& lib = libcrypto();
    if (lib.EVP_EncryptInit_ex(ctx.get(), lib.EVP_aes_256_cbc(), nullptr, crypto_detail::bytes(key),
                           crypto_detail::bytes(iv))
        != 1)
        crypto_detail::libraryFailure("EVP_EncryptInit_ex");
    // IV plus padded cipher, to reserve the Base64 text in one go. For 20 plain bytes: 16 + (20 /
    // 16 + 1) * 16 = 48 bytes, and (48 + 2) / 3 * 4 = 64 characters.
    const qsizetype cipherSize = kAesBlockBytes + (plain.size() / kAesBlockBytes + 1) * kAesBlockBytes;
    out.reserve(out.size() + (cipherSize + 2) / 3 * 4);
    // Cipher bytes wait here until they fill whole groups of three.
    constexpr qsizetype chunk = 3 * 16 * 1024;
    // The IV goes through the same queue as the cipher bytes, so that the result is one continuous
    // Base64 text.
    QByteArray pending(iv.toByteArray());
    QByteArray buffer(chunk + kAesBlockBytes, Qt::Uninitialized);
    auto* b = reinterpret_cast<unsigned char*>(buffer.data());
    auto flush = [&](bool all) {
        // Before the end only whole groups of three may go out, since a shorter one would put "="
        // into the middle of the text. After a full first chunk 16 + 49152 = 49168 bytes wait;
        // 49167 are encoded and one stays.
        const qsizetype n = all ? pending.size() : pending.size() / 3 * 3;
        // fromRawData borrows the bytes without a copy, so the encoding has to be finished before
        // pending is changed.
        out += QByteArray::fromRawData(pending.constData(), n).toBase64();
        pending.remove(0, n);
    };
    // An empty plain text skips the loop; Final still delivers its block of padding.
    for (qsizetype pos = 0; pos < plain.size(); pos += chunk) {
        const QByteArrayView part = plain.sliced(pos, std::min(chunk, plain.size() - pos));
        int n = 0;
        if (lib.EVP_EncryptUpdate(ctx.get(), b, &n, crypto_detail::bytes(part), static_cast<int>(part.size())) != 1)
            crypto_detail::libraryFailure("EVP_EncryptUpdate");
        pending.append(buffer.constData(), n);
        flush(false);
    }
    int n = 0;
    if (lib.EVP_EncryptFinal_ex(ctx.get(), b, &n) != 1)
        crypto_detail::libraryFailure("EVP_EncryptFinal_ex");
    pending.append(buffer.constData(), n);
    flush(true);
}

QByteArray aes256CbcEncryptBase64(QByteArrayView key, QByteArrayView iv, QByteArrayView plain)
{
    QByteArray out;
    aes256CbcEncryptBase64Append(out, key, iv, plain);
    return out;
}

} // namespace crypto

namespace crypto_detail {

// Deciphers the Base64 text of IV || cipher into out, which may be the
// text's own bytes: what is written never overtakes what is read. The
// number of plain bytes, or empty when the text does not decipher.
std::optional<qsizetype> entschluesselnNach(QByteArrayView key, QByteArrayView base64, char* out)
{
    using crypto::kAesBlockBytes;
    if (base64.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (base64.endsWith("=="))
        padding = 2;
    else if (base64.endsWith('='))
        padding = 1;
    // The size follows from the text's length and ending, so a wrong length is refused before any
    // deciphering. Example: 44 characters with one "=" give 44 / 4 * 3 - 1 = 32 bytes, the IV and
    // one block, which is the least accepted.
    const qsizetype decodedSize = base64.size() / 4 * 3 - padding;
    if (decodedSize < 2 * kAesBlockBytes || decodedSize % kAesBlockBytes != 0)
        return std::nullopt;
    auto ctx = newCipherCtx();
    const crypto::LibCrypto& lib = libcrypto();
    // Groups of four characters decode alone; "=" may only end the text.
    constexpr qsizetype chunk = 4 * 16 * 1024;
    QByteArray buffer(chunk + kAesBlockBytes, Qt::Uninitialized);
    auto* b = reinterpret_cast<unsigned char*>(buffer.data());
    qsizetype geschrieben = 0;
    bool started = false;
    for (qsizetype pos = 0; pos < base64.size(); pos += chunk) {
        const QByteArrayView part = base64.sliced(pos, std::min(chunk, base64.size() - pos));
        const bool last = pos + part.size() == base64.size();
        if (!last && part.contains('='))
            return std::nullopt;
        // Decodes a copy of the chunk, so that writing to out cannot disturb it when both lie in
        // the same memory.
        auto decoded = QByteArray::fromBase64Encoding(QByteArray(part.data(), part.size()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        QByteArrayView data(decoded.decoded);
        if (!started) {
            // The first chunk holds the whole IV.
            if (lib.EVP_DecryptInit_ex(ctx.get(), lib.EVP_aes_256_cbc(), nullptr, bytes(key),
                                   bytes(data.first(kAesBlockBytes)))
                != 1)
                libraryFailure("EVP_DecryptInit_ex");
            data = data.sliced(kAesBlockBytes);
            started = true;
        }
        int n = 0;
        if (lib.EVP_DecryptUpdate(ctx.get(), b, &n, bytes(data), static_cast<int>(data.size())) != 1)
            libraryFailure("EVP_DecryptUpdate");
        // After a full first chunk, 65536 characters are read but only 49120 bytes written: 49152
        // decoded, less the IV and the block held back. In place, the unread text is therefore
        // still intact.
        std::memmove(out + geschrieben, buffer.constData(), static_cast<size_t>(n));
        geschrieben += n;
    }
    int n = 0;
    // A padding error shows only here, when earlier blocks are already in out; both callers
    // therefore wipe their buffer on an empty result.
    if (lib.EVP_DecryptFinal_ex(ctx.get(), b, &n) != 1) {
        lib.ERR_clear_error();
        return std::nullopt;
    }
    std::memmove(out + geschrieben, buffer.constData(), static_cast<size_t>(n));
    return geschrieben + n;
}

} // namespace crypto_detail

namespace crypto {

std::optional<QByteArray> aes256CbcDecryptBase64(QByteArrayView key, QByteArrayView base64)
{
    Q_ASSERT(key.size() == kAesKeyBytes);
    // An upper bound, since the IV and the padding drop out of the plain text.
    QByteArray out(base64.size() / 4 * 3, Qt::Uninitialized);
    const std::optional<qsizetype> n = crypto_detail::entschluesselnNach(key, base64, out.data());
    if (!n) {
        wipe(out);
        return std::nullopt;
    }
    out.truncate(*n);
    return out;
}

bool aes256CbcDecryptBase64InPlace(QByteArrayView key, QByteArray& text)
{
    Q_ASSERT(key.size() == kAesKeyBytes);
    const std::optional<qsizetype> n = crypto_detail::entschluesselnNach(key, text, text.data());
    if (!n) {
        // Part of the text may already be overwritten with plain bytes, so it cannot be handed
        // back unchanged.
        wipe(text);
        return false;
    }
    text.truncate(*n);
    return true;
}

QString toUpperHex(QByteArrayView bytes)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Without the unsigned cast, a byte from 0x80 up could be negative and index before the
        // table. 0xAB gives 'A' for the upper half and 'B' for the lower.
        const auto b = static_cast<unsigned char>(bytes[i]);
        *o++ = QChar(digits[b >> 4]);
        *o++ = QChar(digits[b & 0x0F]);
    }
    return out;
}

std::optional<QByteArray> fromHex(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    // An empty text gives an empty array, which is a result and not a failure.
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = crypto_detail::hexDigit(text[2 * i].unicode());
        const int lo = crypto_detail::hexDigit(text[2 * i + 1].unicode());
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Example: "4f" gives hi 4 and lo 15, and (4 << 4) | 15 is 0x4F.
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

std::optional<QString> fromUtf8Strict(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
    // and wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        wipe(text);
        return std::nullopt;
    }
    return text;
}

void wipeBytes(void* data, size_t size) noexcept
{
    // Not the crypto library's own: a wipe runs in destructors, also where
    // nothing loaded the library, and must not fail there.
    explicit_bzero(data, size);
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        wipeBytes(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

void wipe(QString& text)
{
    if (!text.isEmpty())
        wipeBytes(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

// Holds only pointers, so the buffers must outlive this object: declared after them, it is
// destroyed before them.
SecretWipe::~SecretWipe()
{
    for (QString* t : m_texts)
        wipe(*t);
    for (QByteArray* b : m_bytes)
        wipe(*b);
}

} // namespace crypto
