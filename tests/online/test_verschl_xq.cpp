// The ciphers of the two holders: login passwords, the club data key, the
// IP_/Anmeld2_ pairs and the server access texts.

#include "CryptoTestTexts.h"
#include "ProgramEnvironment.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Digits only, because the key builders read the club number as a whole number and refuse a text
// such as "12a45".
const QString kVerein = QStringLiteral("12345");
// Twenty characters long, the length that the test of the derived keys cuts out again with mid(7,
// 20).
const QString kDatenschluessel = QStringLiteral("AbCdE12345fGhIj67890");

// Accepts upper-case digits only, and at least one of them, so an empty result from a cipher call
// fails here as well.
bool istAesHex(const QString& t)
{
    return QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(t).hasMatch();
}

// True when the component holds the placeholder key now.
bool haeltPlatzhalter(const AesStringCipher& c)
{
    // The key is not read out of the component. The component enciphers a probe, and a second
    // cipher that surely holds the placeholder key tries to read it.
    AesStringCipher platzhalter;
    platzhalter.setKey(festerText(Festwert::Platzhalterschluessel));
    const QString probe = c.encrypt(QStringLiteral("Probe"));
    // A different key can show itself in two ways, as an error or as some other text. Both must
    // count as "not the placeholder", so the result is compared and the error is caught.
    try {
        return platzhalter.decrypt(probe) == QStringLiteral("Probe");
    } catch (const AppError&) {
        return false;
    }
}

// The environment is declared first, so it exists before the two forms are built and is destroyed
// after them. GoogleTest makes a new fixture for each test, so keys and settings start afresh.
class VerschlTest : public ::testing::Test {
protected:
    ProgramEnvironment env;
    TForm_Verschl_XQ verschl;
    TForm_Sys_Update_Anmeld anmeld;
};

} // namespace

TEST_F(VerschlTest, LoginPasswordsRoundTripThroughBothHolders)
{
    for (const QString& text : rundreiseTexte()) {
        const QString a = anmeld.Anmeldpaverschl(text, kVerein);
        const QString b = anmeld.Anmeldpaverschl(text, kVerein);
        EXPECT_EQ(a.size(), aesHexLaenge(text));
        EXPECT_TRUE(istAesHex(a));
        // The same password under the same key gives two different cipher texts. A password can
        // therefore not be checked by comparing stored cipher texts; it has to be deciphered.
        EXPECT_NE(a, b);
        EXPECT_EQ(anmeld.Anmeldpaentschl(a, kVerein), text);
        // This text was enciphered by the other holder. Reading it here proves that both build the
        // same key from the club number, which stored passwords depend on.
        EXPECT_EQ(verschl.Anmeldpaentschl(b, kVerein), text);
    }
}

TEST_F(VerschlTest, AUserWithoutPasswordHasTheEmptyText)
{
    // The empty text is no valid cipher text, yet it comes back as an empty password instead of an
    // error. The club data key is stricter: there an empty stored text is refused.
    EXPECT_EQ(anmeld.Anmeldpaentschl(QString(), kVerein), QString());
    EXPECT_EQ(verschl.Anmeldpaentschl(QString(), kVerein), QString());
    // Enciphering the empty password still gives a cipher text; callers
    // that store "no password" store the empty text themselves.
    EXPECT_EQ(anmeld.Anmeldpaverschl(QString(), kVerein).size(), 64);
}

TEST_F(VerschlTest, ALoginPasswordOfAnotherClubDoesNotDecipher)
{
    // The club number 12345 lies outside the range 10000 to 10099 tried below, so none of the
    // hundred numbers is the right one.
    const QString gespeichert = anmeld.Anmeldpaverschl(QStringLiteral("Vereinskasse-2024!"), kVerein);
    // One foreign number could be refused by luck. A hundred in a row show that a wrong key is
    // recognised dependably and does not now and then yield a garbled password.
    for (int nr = 10000; nr < 10100; ++nr)
        EXPECT_THROW(anmeld.Anmeldpaentschl(gespeichert, QString::number(nr)), AppError) << nr;
    EXPECT_THROW(anmeld.Anmeldpaentschl(anmeld.Anmeldpaverschl(QStringLiteral("kurz"), kVerein),
                                        QStringLiteral("54321")),
                 AppError);
    // Text that is not hexadecimal ends in the same error type as a wrong key, so a caller needs
    // one handler for both.
    EXPECT_THROW(anmeld.Anmeldpaentschl(QStringLiteral("kein Geheimtext"), kVerein), AppError);
    // Caught by hand because the wording matters: the message has to quote the refused club
    // number. FAIL ends the test if nothing is thrown.
    try {
        anmeld.Anmeldpaverschl(QStringLiteral("x"), QStringLiteral("12a45"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Vereinsnummer „12a45“")));
    }
}

TEST_F(VerschlTest, EveryKeyedCallLeavesThePlaceholderKeyAlsoAfterAnError)
{
    anmeld.Anmeldpaverschl(QStringLiteral("geheim"), kVerein);
    EXPECT_TRUE(haeltPlatzhalter(anmeld.AESEncryption_Master));

    // "00" is valid hex but a single byte, too short to hold an IV. The call leaves by an
    // exception, and the club's key must be gone from the component all the same.
    EXPECT_THROW(anmeld.Anmeldpaentschl(QStringLiteral("00"), kVerein), AppError);
    EXPECT_TRUE(haeltPlatzhalter(anmeld.AESEncryption_Master));

    const QString s = verschl.GK_DATSCHL_VERSCHL(kDatenschluessel, kVerein);
    EXPECT_TRUE(haeltPlatzhalter(verschl.AESEncryption_Master));
    // The text was made for club 12345, so this call fails with the key of club 99999; the check
    // after it looks for a key left behind on that path.
    EXPECT_THROW(verschl.GK_DATSCHL_ENTSCHL_3(s, QStringLiteral("99999")), AppError);
    EXPECT_TRUE(haeltPlatzhalter(verschl.AESEncryption_Master));
    verschl.IP_Verschl(QStringLiteral("x"));
    EXPECT_TRUE(haeltPlatzhalter(verschl.AESEncryption_Master));
}

TEST_F(VerschlTest, TheClubDataKeyComesBackWithItsDerivedKeys)
{
    // The second key also has 20 characters, but its seven umlauts and ß take two bytes each in
    // UTF-8, 27 bytes in all. It would expose code that counts bytes where characters are meant.
    for (const QString& schluessel : {kDatenschluessel, QStringLiteral("ÄÖÜäöüßabcdefghijklm")}) {
        const QString gespeichert = verschl.GK_DATSCHL_VERSCHL(schluessel, kVerein);
        EXPECT_TRUE(istAesHex(gespeichert));
        // The key is stored inside a frame of 10 characters before it and 16 after it, so 10 + 20
        // + 16 = 46 characters are enciphered. The x characters merely give the frame its length.
        EXPECT_EQ(gespeichert.size(), aesHexLaenge(QString(10, u'x') + schluessel + QString(16, u'x')));
        EXPECT_NE(gespeichert, verschl.GK_DATSCHL_VERSCHL(schluessel, kVerein));

        EXPECT_EQ(verschl.GK_DATSCHL_ENTSCHL_3(gespeichert, kVerein), schluessel);
        const QString blobSchluessel = verschl.GK_DATSCHL_ENTSCHL_1(gespeichert, kVerein);
        EXPECT_EQ(blobSchluessel.size(), 32);
        // The 32 characters are 7 of fixed text, the 20 of the data key and 5 more.
        EXPECT_EQ(blobSchluessel.mid(7, 20), schluessel);
        // The same derived key is reached by two ways: from the stored text with the club number,
        // or from the plain data key. The next check asks the same of the digest form.
        EXPECT_EQ(blobSchluessel, verschl.GK_DATSCHL_ENTSCHL_5(schluessel));
        EXPECT_EQ(verschl.GK_DATSCHL_ENTSCHL_2(gespeichert, kVerein), verschl.GK_DATSCHL_ENTSCHL_4(schluessel));
    }
}

TEST_F(VerschlTest, AStoredDataKeyOfAnotherClubOrDamagedFailsWithAGermanMessage)
{
    const QString gespeichert = verschl.GK_DATSCHL_VERSCHL(kDatenschluessel, kVerein);
    // The second hex digit belongs to the IV: changing it changes one
    // character of the leading frame and nothing else. The cipher cannot
    // see that; only the frame check does.
    QString ivBeschaedigt = gespeichert;
    // Choosing between 7 and 8 guarantees a digit that differs from the present one, whatever the
    // random IV holds.
    ivBeschaedigt[1] = ivBeschaedigt[1] == u'7' ? u'8' : u'7';
    QString mitteBeschaedigt = gespeichert;
    // Digit 70 lies in byte 35, behind the 16-byte IV and the first cipher block. Damage there
    // garbles a whole block of the plain text, not just one character.
    mitteBeschaedigt[70] = mitteBeschaedigt[70] == u'7' ? u'8' : u'7';

    struct Fall { QString text; QString verein; };
    // The cases run from a neighbouring club number over damage at two places to a text cut after
    // 64 digits, which keeps the IV and one block but loses the end of the frame.
    const Fall faelle[] = {
        {gespeichert, QStringLiteral("12346")},
        {gespeichert, QStringLiteral("99999")},
        {ivBeschaedigt, kVerein},
        {mitteBeschaedigt, kVerein},
        {gespeichert.left(64), kVerein},
        {QStringLiteral("XYZ"), kVerein},
        {QString(), kVerein},
    };
    for (const Fall& f : faelle) {
        try {
            const QString r = verschl.GK_DATSCHL_ENTSCHL_3(f.text, f.verein);
            ADD_FAILURE() << "accepted " << f.verein.toStdString() << " -> " << r.toStdString();
        } catch (const AppError& e) {
            // One message covers the whole list, since a wrong key and a damaged text cannot be
            // told apart reliably.
            EXPECT_EQ(e.text(), QStringLiteral("Der gespeicherte Datenschlüssel des Vereins lässt sich nicht "
                                               "entschlüsseln: Er ist beschädigt oder gehört zu einer anderen "
                                               "Vereinsnummer."));
        }
    }
    // With the damaged IV the 20 key characters themselves are still intact. The derived keys must
    // nevertheless be refused, so both calls have to go through the frame check too.
    EXPECT_THROW(verschl.GK_DATSCHL_ENTSCHL_1(ivBeschaedigt, kVerein), AppError);
    EXPECT_THROW(verschl.GK_DATSCHL_ENTSCHL_2(ivBeschaedigt, kVerein), AppError);
}

TEST_F(VerschlTest, TheIpAndAnmeld2PairsRoundTripBehindTheirPrefix)
{
    using Verschl = QString (TForm_Verschl_XQ::*)(const QString&);
    // Pointers to member functions let one loop put both pairs through identical checks.
    struct Paar { const char* name; Verschl hin; Verschl zurueck; Festwert praefix; };
    const Paar paare[] = {
        {"IP", &TForm_Verschl_XQ::IP_Verschl, &TForm_Verschl_XQ::IP_Entschl, Festwert::IP_Praefix},
        {"Anmeld2", &TForm_Verschl_XQ::Anmeld2_Verschl, &TForm_Verschl_XQ::Anmeld2_Entschl, Festwert::A2_Praefix},
    };
    for (const Paar& p : paare) {
        for (const QString& text : rundreiseTexte()) {
            const QString v = (verschl.*p.hin)(text);
            EXPECT_EQ(v.left(10), festerText(p.praefix)) << p.name;
            EXPECT_EQ(v.size(), 10 + aesHexLaenge(text)) << p.name;
            EXPECT_TRUE(istAesHex(v.mid(10)));
            EXPECT_EQ((verschl.*p.zurueck)(v), text) << p.name << " " << text.toUtf8().size();
            // The prefix is skipped, not compared.
            EXPECT_EQ((verschl.*p.zurueck)(QStringLiteral("0123456789") + v.mid(10)), text) << p.name;
        }
    }
    // The prefixes differ but are skipped when deciphering, so the refusals below have to come
    // from different keys.
    EXPECT_NE(festerText(Festwert::IP_Praefix), festerText(Festwert::A2_Praefix));
    const QString ip = verschl.IP_Verschl(QStringLiteral("Vereinsheim Nord 2024"));
    const QString a2 = verschl.Anmeld2_Verschl(QStringLiteral("Vereinsheim Nord 2024"));
    EXPECT_THROW(verschl.Anmeld2_Entschl(ip), AppError);
    EXPECT_THROW(verschl.IP_Entschl(a2), AppError);
    // Four characters are fewer than the prefix alone; the call must report that as an AppError.
    EXPECT_THROW(verschl.IP_Entschl(QStringLiteral("kurz")), AppError);
}

TEST_F(VerschlTest, ServerUserNameIsAFreshCipherTextOfTheClubNumber)
{
    const QString a = verschl.S_User_Verschl(kVerein);
    EXPECT_TRUE(istAesHex(a));
    // Five digits fit into one 16-byte block; with the IV that makes 32 bytes, or 64 hex digits.
    EXPECT_EQ(a.size(), 64);
    // The name changes with each call, so it cannot be found again by enciphering the club number
    // anew and comparing.
    EXPECT_NE(a, verschl.S_User_Verschl(kVerein));
    EXPECT_TRUE(haeltPlatzhalter(verschl.AESEncryption_Master));
}

TEST_F(VerschlTest, ServerAccessTextDecipheresAfterItsPrefix)
{
    // The access text is kept enciphered under the configured key behind a
    // 10-character prefix.
    AesStringCipher c;
    c.setKey(festerText(Festwert::PK_Schluessel));
    for (const QString& text : rundreiseTexte())
        EXPECT_EQ(verschl.Pas_Entschl_KS(QStringLiteral("KVRZUGANG1") + c.encrypt(text)), text);

    AesStringCipher anders;
    // This key has the proper length of 32 characters, so the refusal is due to its content.
    anders.setKey(QString(32, u'w'));
    EXPECT_THROW(verschl.Pas_Entschl_KS(QStringLiteral("KVRZUGANG1") + anders.encrypt(QStringLiteral("Zugangstext 42"))),
                 AppError);
    // Without a prefix the first ten hex digits are skipped instead. That removes five bytes of
    // the IV, and the rest no longer consists of whole blocks.
    EXPECT_THROW(verschl.Pas_Entschl_KS(c.encrypt(QStringLiteral("ohne Präfix"))), AppError);
}

TEST_F(VerschlTest, ACipherTextMadeUnderOneSettingDoesNotDecipherUnderAnother)
{
    const QString vorher = anmeld.Anmeldpaverschl(QStringLiteral("Passwort mit Länge 24"), kVerein);
    // The setting replaces one fixed piece of the login-password key. The same form object must
    // use it from its next call on, so the key may not be kept between calls.
    verschluesselungsEinstellungen(env.dataFolder(), {{QStringLiteral("Anmeldpaschl_Teil7"), QStringLiteral("ABCDEFG")}});
    EXPECT_THROW(anmeld.Anmeldpaentschl(vorher, kVerein), AppError);
    const QString nachher = anmeld.Anmeldpaverschl(QStringLiteral("Passwort mit Länge 24"), kVerein);
    // A new round trip works, which shows that the refusal above came from the changed key and not
    // from an unusable setting.
    EXPECT_EQ(anmeld.Anmeldpaentschl(nachher, kVerein), QStringLiteral("Passwort mit Länge 24"));
}
