/*
 * Makes and checks salted PBKDF2 hashes, kept as one text of four parts joined by "$".
 * passwordHash draws a salt, derives 32 bytes and writes out the parts; passwordMatchesHash has
 * zerlegen take them apart and derives again with the stored salt and count, so both meet in
 * pbkdf2. Comparisons of secrets use CRYPTO_memcmp, whose running time does not show where two
 * buffers differ.
 */
#include "platform/crypto/PasswordHash.h"

#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/LibCrypto.h"

#include <QStringList>
#include <optional>

namespace password_hash_detail {

const QLatin1StringView kKennung("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is no hash of ours; it would only stall the check.
constexpr int kHoechsteIterationen = 10000000;

QByteArray pbkdf2(const QString& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray pw = password.toUtf8();
    crypto::SecretWipe wipe(pw);
    QByteArray out(length, Qt::Uninitialized);
    const crypto::LibCrypto& lib = crypto::libcrypto();
    if (lib.PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, lib.EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()))
        != 1) {
        // The code has to be read before the queue is emptied, or it would be lost.
        const unsigned long code = lib.ERR_get_error();
        lib.ERR_clear_error();
        throw AppError(QStringLiteral("Die Verschlüsselungsbibliothek meldet einen Fehler (PBKDF2, Code %1).")
                           .arg(code));
    }
    return out;
}

struct Teile {
    int iterationen = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<QByteArray> base64(const QString& text)
{
    const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty part is refused like broken Base64: a comparison over zero bytes would accept any
    // password.
    if (!r || r.decoded.isEmpty())
        return std::nullopt;
    return r.decoded;
}

std::optional<Teile> zerlegen(const QString& stored)
{
    // Base64 does not use "$", so a well-formed text splits into exactly four parts.
    const QStringList teile = stored.split(u'$');
    if (teile.size() != 4 || teile[0] != kKennung)
        return std::nullopt;
    bool ok = false;
    const int iterationen = teile[1].toInt(&ok);
    if (!ok || iterationen < 1 || iterationen > kHoechsteIterationen)
        return std::nullopt;
    const auto salt = base64(teile[2]);
    const auto hash = base64(teile[3]);
    if (!salt || !hash)
        return std::nullopt;
    return Teile{iterationen, *salt, *hash};
}

} // namespace password_hash_detail

namespace crypto {

QString passwordHash(const QString& password, int iterations)
{
    namespace d = password_hash_detail;
    // The same bounds as in zerlegen, so that a hash made here can be read back.
    if (iterations < 1 || iterations > d::kHoechsteIterationen)
        throw AppError(QStringLiteral("Die Zahl der Durchläufe eines Passwort-Hashes muss zwischen 1 und %1 liegen.")
                           .arg(d::kHoechsteIterationen));
    const QByteArray salt = randomBytes(d::kSaltBytes);
    QByteArray hash = d::pbkdf2(password, salt, iterations, d::kHashBytes);
    SecretWipe wipe(hash);
    return d::kKennung + u'$' + QString::number(iterations) + u'$'
        + QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(hash.toBase64());
}

bool isPasswordHash(const QString& stored)
{
    return password_hash_detail::zerlegen(stored).has_value();
}

bool passwordMatchesHash(const QString& stored, const QString& password)
{
    namespace d = password_hash_detail;
    const auto teile = d::zerlegen(stored);
    if (!teile)
        return false;
    // Derives as many bytes as the stored hash has, since the comparison reads the same number
    // from both buffers.
    QByteArray probe = d::pbkdf2(password, teile->salt, teile->iterationen, static_cast<int>(teile->hash.size()));
    SecretWipe wipe(probe);
    return libcrypto().CRYPTO_memcmp(probe.constData(), teile->hash.constData(), static_cast<size_t>(probe.size())) == 0;
}

bool constantTimeEquals(const QString& a, const QString& b)
{
    QByteArray x = a.toUtf8();
    QByteArray y = b.toUtf8();
    SecretWipe wipe(x, y);
    // Sizes are in UTF-8 bytes; they must agree before CRYPTO_memcmp, which takes one length for
    // both buffers.
    if (x.size() != y.size())
        return false;
    // Two empty texts are equal without loading the library.
    return x.isEmpty() || libcrypto().CRYPTO_memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size())) == 0;
}

} // namespace crypto
