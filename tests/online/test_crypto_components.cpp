/*
 * Tests the SHA-3 hash, the AES string cipher and the helpers below them. Published vectors pin
 * the exact output, since a round trip alone would also pass if both directions shared one
 * mistake. The cipher tests then go on to random IVs, refused keys, damaged texts and wrong keys,
 * where an AppError must come instead of a doubtful result. Each test sets up its own objects, so
 * their order does not matter.
 */
#include "CryptoTestTexts.h"
#include "platform/AppError.h"
#include "platform/crypto/Components.h"
#include "platform/crypto/Crypto.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Turns each byte into the character with the same code, from U+0000 to U+00FF, so a binary key
// can go through setKey(), which takes text. The byte 0xDE becomes the one character U+00DE.
QString fromHexLatin1(const char* hex)
{
    return QString::fromLatin1(QByteArray::fromHex(hex));
}

} // namespace

TEST(Sha3Hash, MatchesTheFips202Vectors)
{
    struct Case { const char* text; crypto::Sha3Bits bits; const char* hex; };
    const Case cases[] = {
        {"", crypto::Sha3Bits::Bits512,
         "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A615B2123AF1F5F94C11E3E9402C3AC558F50019"
         "9D95B6D3E301758586281DCD26"},
        {"abc", crypto::Sha3Bits::Bits512,
         "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E10E116E9192AF3C91A7EC57647E3934057340B"
         "4CF408D5A56592F8274EEC53F0"},
        {"", crypto::Sha3Bits::Bits256, "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"},
        {"abc", crypto::Sha3Bits::Bits256, "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sha3Hash(Sha3Hash::Output::Hex, c.bits).hash(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.hex))
            << c.text;
}

TEST(Sha3Hash, Base64FormHas88CharactersWithPadding)
{
    // The default hash has 512 bits, which is 64 bytes. 63 of them fill 21 groups of four
    // characters, and the last byte takes two characters and two padding signs: 84 + 4 = 88.
    const Sha3Hash b64(Sha3Hash::Output::Base64);
    EXPECT_EQ(b64.hash(QStringLiteral("abc")),
              QStringLiteral("t1GFCxpXFopWk82SS2sJbgj2IYJ0RPcNiE9dAkDScS4Q4RbpGSrzyRp+xXZH45NAVzQLTPQI1aVlkvgnTuxT8A=="));
    EXPECT_EQ(b64.hash(QString()),
              QStringLiteral("pp9zzKI6msXItWfcGFp1bpfJghZP4lhZ4NHcwUdcgKYVshI68fX5TBHj6UAsOsVY9QAZnZW20+MBdYWGKB3NJg=="));
}

TEST(Sha3Hash, HashesTheUtf8BytesOfTheText)
{
    // The same letter is C3 A4 in UTF-8 and E4 in Latin-1, so the second check fails if the text
    // is ever hashed as Latin-1.
    const Sha3Hash hex;
    EXPECT_EQ(hex.hash(QStringLiteral("ä")), hex.hashBytes(QByteArray("\xC3\xA4")));
    EXPECT_NE(hex.hash(QStringLiteral("ä")), hex.hashBytes(QByteArray("\xE4")));
}

TEST(AesStringCipher, MatchesNistCbcAes256VectorsThroughTheStringPath)
{
    // NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt. The key holds bytes above
    // 0x7F: each key character is one Latin-1 byte.
    AesStringCipher c;
    c.setKey(fromHexLatin1("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = QByteArray::fromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    // The IV stands in clear in front as the first 32 digits. Four cipher blocks and the padding
    // block follow, so 64 plain bytes give 2 * (16 + 80) = 192 digits.
    const QString expected = QStringLiteral(
        "000102030405060708090A0B0C0D0E0F"
        "F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D"
        "39F23369A9D9BACFA530E26304231461B2EB05E2C39BE9FCDA6C19078C6A9D1B"
        // 64 bytes are four whole blocks, so a full padding block follows.
        "3F461796D6B0D6B2E0C2A72B4D80E644");
    EXPECT_EQ(c.encryptBytes(plain, iv), expected);
    EXPECT_EQ(c.decryptBytes(expected), plain);
    EXPECT_EQ(c.decryptBytes(expected.toLower()), plain);
}

TEST(AesStringCipher, RoundTripsTextsOfEveryLengthInTheDocumentedForm)
{
    AesStringCipher c;
    c.setKey(QStringLiteral("0123456789abcdefghijklmnopqrstuv"));
    for (const QString& text : rundreiseTexte()) {
        const QString a = c.encrypt(text);
        const QString b = c.encrypt(text);
        EXPECT_EQ(a.size(), aesHexLaenge(text)) << text.toUtf8().size();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(a).hasMatch());
        EXPECT_NE(a, b) << "a fresh IV for every text";
        EXPECT_EQ(c.decrypt(a), text);
        EXPECT_EQ(c.decrypt(b), text);
    }
    // Fixed numbers, so that a mistake in aesHexLaenge() cannot hide: an empty text gives IV plus
    // one padding block, and 16 bytes give IV plus two blocks.
    EXPECT_EQ(c.encrypt(QString()).size(), 64);
    EXPECT_EQ(c.encrypt(QString(16, u'x')).size(), 96);
}

TEST(AesStringCipher, RefusesKeysThatAreNot32SingleByteCharacters)
{
    AesStringCipher c;
    for (int len : {0, 31, 33}) {
        try {
            c.setKey(QString(len, u'k'));
            // FAIL() leaves the test function, so reaching it for one length skips the rest of the
            // test.
            FAIL() << len;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Keylength incorrect, must be 32"));
        }
    }
    // This key has 32 characters, but the euro sign is U+20AC and does not fit into one byte, so a
    // check of the length alone would let it through.
    EXPECT_THROW(c.setKey(QString(31, u'k') + QChar(u'€')), AppError);
    EXPECT_FALSE(c.hasKey());
    EXPECT_THROW(c.encrypt(QStringLiteral("x")), AppError) << "no key, no cipher text";

    // A refused key leaves the previous key in place.
    c.setKey(QString(32, u'a'));
    const QString t = c.encrypt(QStringLiteral("bleibt"));
    EXPECT_THROW(c.setKey(QString(5, u'b')), AppError);
    EXPECT_EQ(c.decrypt(t), QStringLiteral("bleibt"));
}

TEST(AesStringCipher, ALatin1KeyCharacterIsOneByte)
{
    AesStringCipher latin;
    latin.setKey(QString(31, u'a') + QChar(0xE4));
    AesStringCipher bytes;
    bytes.setKey(QString::fromLatin1(QByteArray(31, 'a') + '\xE4'));
    EXPECT_EQ(bytes.decrypt(latin.encrypt(QStringLiteral("Kassenprüfung"))), QStringLiteral("Kassenprüfung"));
}

TEST(AesStringCipher, MalformedOrDamagedTextsFailWithAGermanMessage)
{
    AesStringCipher c;
    c.setKey(QString(32, u's'));
    const QString gut = c.encrypt(QStringLiteral("Kontostand 1.234,56 €"));
    QString letzterBlock = gut;
    // The last digit is swapped for one that surely differs. A change in the last cipher block
    // scrambles the whole last plain block, which holds the padding.
    letzterBlock[letzterBlock.size() - 1] = letzterBlock.back() == u'0' ? u'1' : u'0';
    const QString faelle[] = {
        QString(),                      // nothing at all
        gut.left(gut.size() - 1),       // odd number of digits
        gut.left(gut.size() - 2),       // not whole blocks
        gut.left(32),                   // the IV alone
        gut.left(gut.size() - 2) + QStringLiteral("ZZ"),
        gut + QStringLiteral(" "),
        letzterBlock,                   // padding destroyed
    };
    for (const QString& f : faelle) {
        try {
            const QString r = c.decrypt(f);
            ADD_FAILURE() << "accepted: " << f.toStdString() << " -> " << r.toStdString();
        } catch (const AppError& e) {
            // The same message is expected for each kind of damage, so callers cannot tell a wrong
            // padding from a wrong length.
            EXPECT_EQ(e.text(), AesStringCipher::undecipherableMessage());
            EXPECT_TRUE(e.text().contains(QStringLiteral("entschlüsselt")));
        }
    }
}

TEST(AesStringCipher, AWrongKeyNeverPassesGarbageAsAResult)
{
    // A fixed IV keeps the run repeatable; any of the wrong keys that got
    // past the padding check must still be refused.
    AesStringCipher richtig;
    richtig.setKey(QStringLiteral("Richtiger-Schluessel-0123456789!"));
    const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
    const QString text = richtig.encryptBytes(QStringLiteral("Spendenquittung Nr. 17").toUtf8(), iv);
    AesStringCipher falsch;
    int abgelehnt = 0;
    // A random last block ends in valid padding about once in 256 tries, so some 8 of the 2000
    // keys should get that far. Those must fail on the text itself, for instance because it is not
    // valid UTF-8.
    for (int i = 0; i < 2000; ++i) {
        // The 20 fixed characters and the number padded to 12 digits make the 32 that setKey()
        // demands.
        falsch.setKey(QStringLiteral("Falscher-Schluessel-%1").arg(i, 12, 10, QChar(u'0')));
        try {
            const QString r = falsch.decrypt(text);
            ADD_FAILURE() << "key " << i << " gave " << r.toStdString();
        } catch (const AppError&) {
            ++abgelehnt;
        }
    }
    EXPECT_EQ(abgelehnt, 2000);
}

TEST(AesStringCipher, CopyAndClearKey)
{
    AesStringCipher a;
    a.setKey(QString(32, u'q'));
    AesStringCipher b;
    b.copyKeyFrom(a);
    EXPECT_EQ(b.decrypt(a.encrypt(QStringLiteral("gleich"))), QStringLiteral("gleich"));
    a.clearKey();
    EXPECT_FALSE(a.hasKey());
    EXPECT_THROW(a.encrypt(QStringLiteral("x")), AppError);
}

TEST(CryptoHelpers, StrictHexAndUtf8)
{
    EXPECT_EQ(crypto::fromHex(u"00aAfF"), QByteArray::fromHex("00aaff"));
    EXPECT_FALSE(crypto::fromHex(u"0"));
    EXPECT_FALSE(crypto::fromHex(u"0g"));
    EXPECT_FALSE(crypto::fromHex(u"0 "));
    EXPECT_EQ(crypto::toUpperHex(QByteArray::fromHex("00abff")), QStringLiteral("00ABFF"));

    EXPECT_EQ(crypto::fromUtf8Strict(QByteArray("\xC3\xA4")), QStringLiteral("ä"));
    // A leading byte order mark is kept as a character and not swallowed, so decoding loses
    // nothing.
    EXPECT_EQ(crypto::fromUtf8Strict(QByteArray("\xEF\xBB\xBFx")), QString(QChar(0xFEFF)) + u'x');
    EXPECT_FALSE(crypto::fromUtf8Strict(QByteArray("\xC3")));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_FALSE(crypto::fromUtf8Strict(QByteArray("a\xFF" "b")));
    // An overlong form of U+0000, which strict UTF-8 forbids.
    EXPECT_FALSE(crypto::fromUtf8Strict(QByteArray("\xC0\x80")));
}

TEST(CryptoHelpers, WipeEmptiesWithoutTouchingSharedCopies)
{
    QString geheim = QStringLiteral("geheim");
    // QString shares its buffer between copies, so overwriting it in place without detaching first
    // would destroy kopie as well.
    const QString kopie = geheim;
    crypto::wipe(geheim);
    EXPECT_TRUE(geheim.isEmpty());
    EXPECT_EQ(kopie, QStringLiteral("geheim"));

    QByteArray bytes("abc");
    {
        // The guard empties the array when it goes out of scope, hence the inner block.
        crypto::SecretWipe w(bytes);
    }
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(CryptoHelpers, RandomBytesDiffer)
{
    QSet<QByteArray> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(crypto::randomBytes(16));
    EXPECT_EQ(seen.size(), 50);
    EXPECT_EQ(crypto::randomBytes(16).size(), 16);
}
