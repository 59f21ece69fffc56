// The transport cipher of the server dataset transport.

#include "CryptoTestTexts.h"
#include "ProgramEnvironment.h"
#include "online/MyCrypt.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

namespace {

// Enciphers texts with TMyCryptAES and reads them back, both through the class itself and by
// taking the raw bytes apart with the plain AES and SHA-3 functions. Three key sources are
// covered: a key passed by the caller, the default key that an empty argument selects, and the
// password key that PasswoerterEntschluesseln takes without an argument. Tests that change a
// configured key hand the new value and the data folder of their own environment to
// verschluesselungsEinstellungen, and do so before the cipher call that must see it. Failures are
// expected as AppError, not as an empty or garbled result.
class MyCryptTest : public ::testing::Test {
protected:
    ProgramEnvironment env;
};

const QString kSchluessel = QStringLiteral("9n/rieOQ1ydybXqbP7PeUniabMkJS0vlumABVwco4Q9heCXnz3");

} // namespace

TEST_F(MyCryptTest, RoundTripsWithAGivenAndWithTheDefaultKey)
{
    // The empty key selects the default key. The third key has 20 characters but 22 bytes in
    // UTF-8, so a mix-up of characters and bytes in the key handling would show here.
    for (const QString& schluessel : {kSchluessel, QString(), QStringLiteral("Schlüssel mit Ümlaut")}) {
        for (const QString& text : rundreiseTexte()) {
            const QString a = TMyCryptAES::Verschluesseln(text, schluessel);
            EXPECT_EQ(TMyCryptAES::Entschluesseln(a, schluessel), text) << text.toUtf8().size();
            // The same text enciphered twice must differ, because the leading IV changes. An empty
            // text is left out, since it enciphers to an empty text both times.
            if (!text.isEmpty()) {
                EXPECT_NE(a, TMyCryptAES::Verschluesseln(text, schluessel));
            }
        }
    }
}

TEST_F(MyCryptTest, AnEmptyTextStaysEmpty)
{
    // Padding alone would turn an empty text into 32 bytes, IV and one block. The cipher has to
    // leave it empty instead, in both directions and under the default key too.
    EXPECT_EQ(TMyCryptAES::Verschluesseln(QString(), kSchluessel), QString());
    EXPECT_EQ(TMyCryptAES::Entschluesseln(QString(), kSchluessel), QString());
    EXPECT_EQ(TMyCryptAES::Verschluesseln(QString(), QString()), QString());
}

TEST_F(MyCryptTest, TheTextFormIsBase64OfIvAndAesCbcUnderTheSha3OfTheKey)
{
    // The online-mode server reads and writes this form.
    const QString text = QStringLiteral("select * from online_vereine_xq where vereinsnummer = 12345");
    const QByteArray roh = QByteArray::fromBase64(TMyCryptAES::Verschluesseln(text, kSchluessel).toLatin1());
    // The padding adds at least one byte, so a text that fills its blocks gets a further one. The
    // 59 bytes here give 16 + 16 * (3 + 1) = 80. The check must stop the test on a mismatch,
    // because the cuts at byte 16 below need that many bytes.
    ASSERT_EQ(roh.size(), 16 + 16 * (text.toUtf8().size() / 16 + 1));
    // A given key is hashed from its UTF-8 form, which yields the 32 bytes of an AES-256 key
    // whatever its own length.
    const QByteArray key = crypto::sha3(kSchluessel.toUtf8(), crypto::Sha3Bits::Bits256);
    const auto klar = crypto::aes256CbcDecrypt(key, roh.first(16), roh.sliced(16));
    ASSERT_TRUE(klar);
    EXPECT_EQ(QString::fromUtf8(*klar), text);

    // The empty key stands for the first 16 characters of the default key
    // as UTF-16 little endian.
    const QByteArray rohStandard = QByteArray::fromBase64(TMyCryptAES::Verschluesseln(text, QString()).toLatin1());
    const QString standard = festerText(Festwert::MC_Standardschluessel).left(16);
    // The default key is not hashed: 16 UTF-16 units are already the 32 bytes needed. utf16()
    // delivers the byte order of the machine, so the little endian form holds on a little endian
    // host. The text must have 16 characters, or the read would run past its end.
    const QByteArray standardKey(reinterpret_cast<const char*>(standard.utf16()), 32);
    const auto klarStandard = crypto::aes256CbcDecrypt(standardKey, rohStandard.first(16), rohStandard.sliced(16));
    ASSERT_TRUE(klarStandard);
    EXPECT_EQ(QString::fromUtf8(*klarStandard), text);
}

TEST_F(MyCryptTest, DefaultKeysThatAgreeInTheirFirst16CharactersEncipherAlike)
{
    // 26 characters here and 16 in the next setting, with the first 16 alike. The text enciphered
    // under the one must decipher under the other, so whatever follows the 16th character has no
    // effect.
    verschluesselungsEinstellungen(env.dataFolder(),
                                   {{QStringLiteral("MyCrypt_Standardschluessel"), QStringLiteral("ABCDEFGHIJKLMNOPqrstuvwxyz")}});
    const QString a = TMyCryptAES::Verschluesseln(QStringLiteral("Mitgliederliste"), QString());
    verschluesselungsEinstellungen(env.dataFolder(),
                                   {{QStringLiteral("MyCrypt_Standardschluessel"), QStringLiteral("ABCDEFGHIJKLMNOP")}});
    EXPECT_EQ(TMyCryptAES::Entschluesseln(a, QString()), QStringLiteral("Mitgliederliste"));
    // One other letter within the first 16 is a different key. The change has to take effect at
    // the next call, without a new environment.
    verschluesselungsEinstellungen(env.dataFolder(),
                                   {{QStringLiteral("MyCrypt_Standardschluessel"), QStringLiteral("XBCDEFGHIJKLMNOPqrstuvwxyz")}});
    EXPECT_THROW(TMyCryptAES::Entschluesseln(a, QString()), AppError);
    // Seven characters cannot fill the 16 that are needed. The cipher refuses such a setting and
    // does not pad it.
    verschluesselungsEinstellungen(env.dataFolder(),
                                   {{QStringLiteral("MyCrypt_Standardschluessel"), QStringLiteral("zu kurz")}});
    EXPECT_THROW(TMyCryptAES::Verschluesseln(QStringLiteral("x"), QString()), AppError);
}

TEST_F(MyCryptTest, AWrongKeyOrADamagedTextFailsWithAGermanMessage)
{
    const QString gut = TMyCryptAES::Verschluesseln(QStringLiteral("Kassenbestand zum 31.12.: 4.711,00 €"), kSchluessel);
    QByteArray roh = QByteArray::fromBase64(gut.toLatin1());
    // The changed byte lies in the last cipher block. CBC then garbles that whole block of
    // plaintext, padding included, while the blocks before it stay readable; such a text must not
    // come back in part.
    roh[roh.size() - 5] = static_cast<char>(roh[roh.size() - 5] ^ 0x40);
    const QString letzterBlock = QString::fromLatin1(roh.toBase64());
    struct Fall { QString text; QString schluessel; };
    // Besides two wrong keys and the damaged block, these are faults of form. Cutting four Base64
    // characters turns the 64 bytes into 63, no longer whole blocks. Qt's default Base64 decoding
    // skips foreign characters, so the appended "ä" is refused only if the text is checked more
    // strictly. The last text is an IV without a cipher block.
    const Fall faelle[] = {
        {gut, kSchluessel + u'x'},
        {gut, QString()},
        {letzterBlock, kSchluessel},
        {gut.left(gut.size() - 4), kSchluessel},
        {QStringLiteral("kein Base64!"), kSchluessel},
        {gut + QStringLiteral("ä"), kSchluessel},
        {QString::fromLatin1(QByteArray(16, 'a').toBase64()), kSchluessel},
    };
    for (const Fall& f : faelle) {
        try {
            const QString r = TMyCryptAES::Entschluesseln(f.text, f.schluessel);
            ADD_FAILURE() << "accepted " << f.text.toStdString() << " -> " << r.toStdString();
        } catch (const AppError& e) {
            // One message serves all these causes. An exception of another type is not caught here
            // and fails the test.
            EXPECT_EQ(e.text(), QStringLiteral("Die Daten vom Server lassen sich nicht entschlüsseln: Sie sind "
                                               "beschädigt oder wurden mit einem anderen Schlüssel verschlüsselt."));
        }
    }
    // About one wrong key in 256 leaves bytes that pass for valid padding. With 300 keys a hit is
    // more likely than not, so the refusal cannot rest on the padding alone.
    for (int i = 0; i < 300; ++i)
        EXPECT_THROW(TMyCryptAES::Entschluesseln(gut, QStringLiteral("Schlüssel %1").arg(i)), AppError) << i;
}

TEST_F(MyCryptTest, PasswordsDecipherUnderTheConfiguredPasswordKey)
{
    // Read before the setting changes below, so it keeps the earlier key for the last check.
    const QString schluessel = festerText(Festwert::MC_Passwortschluessel);
    EXPECT_EQ(TMyCryptAES::PasswoerterEntschluesseln(TMyCryptAES::Verschluesseln(QStringLiteral("Zugang-42"), schluessel)),
              QStringLiteral("Zugang-42"));
    verschluesselungsEinstellungen(env.dataFolder(),
                                   {{QStringLiteral("MyCrypt_Passwortschluessel"), QString(32, u'p')}});
    EXPECT_EQ(TMyCryptAES::PasswoerterEntschluesseln(TMyCryptAES::Verschluesseln(QStringLiteral("Zugang-42"), QString(32, u'p'))),
              QStringLiteral("Zugang-42"));
    // The text is enciphered under the earlier password key, while deciphering now uses the new
    // setting. It must fail, which shows that the key is not kept from the first call.
    EXPECT_THROW(TMyCryptAES::PasswoerterEntschluesseln(TMyCryptAES::Verschluesseln(QStringLiteral("Zugang-42"), schluessel)),
                 AppError);
}
