// Login passwords as salted PBKDF2-HMAC-SHA-256 hashes in their marked text form.

#include "platform/crypto/PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A stored text built by hand from a digest given in hexadecimal.
QString gespeichert(int iterationen, const QByteArray& salt, const char* hex)
{
    // The first arg() fills %1, the second fills %2 and %3 together. Base64 contains neither '%'
    // nor '$', so the parts can neither disturb the filling nor the later split at '$'.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterationen)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(QByteArray::fromHex(hex).toBase64()));
}

} // namespace

TEST(PasswordHash, ANewHashChecksItsPasswordAndNoOther)
{
    const QString passwort = QStringLiteral("Vereinskasse-2024! äöü €");
    const QString a = crypto::passwordHash(passwort);
    const QString b = crypto::passwordHash(passwort);
    const QStringList teile = a.split(u'$');
    // Stops the test on a wrong number of parts, because the lines below index all four.
    ASSERT_EQ(teile.size(), 4);
    EXPECT_EQ(teile[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(teile[1].toInt(), crypto::kPasswordHashIterations);
    // The salt has 16 bytes and the digest 32, the full output of SHA-256.
    EXPECT_EQ(QByteArray::fromBase64(teile[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(teile[3].toLatin1()).size(), 32);
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(crypto::isPasswordHash(a));
    EXPECT_TRUE(crypto::passwordMatchesHash(a, passwort));
    EXPECT_TRUE(crypto::passwordMatchesHash(b, passwort));
    // An empty password, one without its ending, one with a blank added and one with a small first
    // letter. A match with any of them would mean that the password is trimmed, cut or folded
    // before hashing.
    for (const QString& anders : {QString(), QStringLiteral("Vereinskasse-2024! äöü"), passwort + u' ',
                                  QStringLiteral("vereinskasse-2024! äöü €")})
        EXPECT_FALSE(crypto::passwordMatchesHash(a, anders)) << anders.toStdString();
}

// Builds stored texts with counts other than the program's own. They match only if the check
// computes with the number in the text and not with kPasswordHashIterations.
TEST(PasswordHash, TheStoredIterationCountIsUsed)
{
    // PBKDF2-HMAC-SHA-256 of "password" with the salt "salt" (RFC 6070's inputs).
    const QByteArray salt("salt");
    const struct {
        int iterationen;
        const char* hex;
    } faelle[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const auto& f : faelle) {
        const QString text = gespeichert(f.iterationen, salt, f.hex);
        EXPECT_TRUE(crypto::passwordMatchesHash(text, QStringLiteral("password"))) << f.iterationen;
        EXPECT_FALSE(crypto::passwordMatchesHash(text, QStringLiteral("Password"))) << f.iterationen;
    }
    // The digest of two iterations labelled as three. The count is part of the computation, so the
    // right password no longer matches.
    EXPECT_FALSE(crypto::passwordMatchesHash(gespeichert(3, salt, faelle[1].hex), QStringLiteral("password")));
}

TEST(PasswordHash, TextsThatAreNoHashOfOursAreRefused)
{
    const QString gut = gespeichert(1, QByteArray("salt"), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    const QStringList teile = gut.split(u'$');
    // Each text but the first two is a good one with a single part changed: the marker, the count,
    // the salt, the digest or the number of parts. Counts of 0 and -5 are refused, and so is
    // 99999999, which means the count has an upper limit as well.
    const QString falsche[] = {
        QString(),
        QStringLiteral("3F2A9C0B11D4E5F60718293A4B5C6D7E"), // the enciphered form of earlier versions
        QStringLiteral("pbkdf2-sha1$1$") + teile[2] + u'$' + teile[3],
        QStringLiteral("pbkdf2-sha256$0$") + teile[2] + u'$' + teile[3],
        QStringLiteral("pbkdf2-sha256$-5$") + teile[2] + u'$' + teile[3],
        QStringLiteral("pbkdf2-sha256$99999999$") + teile[2] + u'$' + teile[3],
        QStringLiteral("pbkdf2-sha256$eins$") + teile[2] + u'$' + teile[3],
        QStringLiteral("pbkdf2-sha256$1$!!!$") + teile[3],
        QStringLiteral("pbkdf2-sha256$1$") + teile[2] + QStringLiteral("$"),
        QStringLiteral("pbkdf2-sha256$1$") + teile[2],
        gut + QStringLiteral("$mehr"),
    };
    // The unchanged text has to match first. Otherwise the refusals below could come from a fault
    // that all the texts share.
    ASSERT_TRUE(crypto::passwordMatchesHash(gut, QStringLiteral("password")));
    for (const QString& t : falsche) {
        // Both functions must answer false for such a text. Neither may throw, since a stored text
        // can have any content.
        EXPECT_FALSE(crypto::isPasswordHash(t)) << t.toStdString();
        EXPECT_FALSE(crypto::passwordMatchesHash(t, QStringLiteral("password"))) << t.toStdString();
    }
}

TEST(PasswordHash, ConstantTimeComparisonOfTexts)
{
    EXPECT_TRUE(crypto::constantTimeEquals(QString(), QString()));
    EXPECT_TRUE(crypto::constantTimeEquals(QStringLiteral("Kassé"), QStringLiteral("Kassé")));
    // Same length, with the difference in the last character, which a comparison that stops early
    // or folds accents would miss. The next line differs in length only.
    EXPECT_FALSE(crypto::constantTimeEquals(QStringLiteral("Kasse"), QStringLiteral("Kassé")));
    EXPECT_FALSE(crypto::constantTimeEquals(QStringLiteral("Kasse"), QStringLiteral("Kasse ")));
    EXPECT_FALSE(crypto::constantTimeEquals(QString(), QStringLiteral("x")));
}
