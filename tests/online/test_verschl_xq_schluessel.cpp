// The key and password builders: known values, repeatability, their forms,
// the settings behind their fixed values, and the random password.

#include "CryptoTestTexts.h"
#include "ProgramEnvironment.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Both forms are members because the login-password key is built by one and the remaining keys by
// the other. The environment comes first and so outlives them.
class SchluesselTest : public ::testing::Test {
protected:
    ProgramEnvironment env;
    TForm_Verschl_XQ verschl;
    TForm_Sys_Update_Anmeld anmeld;
};

// The expression may match anywhere in the text, so a pattern that is to describe the whole key
// needs its own ^ and $.
bool passt(const QString& text, const char* muster)
{
    return QRegularExpression(QString::fromLatin1(muster)).match(text).hasMatch();
}

} // namespace

TEST_F(SchluesselTest, BuiltInValuesGiveTheseKeys)
{
    // Computed outside this program (Python hashlib). Offline backups,
    // stored passwords and the server's data are made with these keys; a
    // change here must be deliberate.
    EXPECT_EQ(verschl.GK_DATSCHL(QStringLiteral("12345")), QStringLiteral("dEHk6487$b)s0B93AB99bXzRI8216164"));
    // The neighbouring number keeps the fixed pieces and changes the three digest pieces between
    // and behind them, which have 4, 8 and 7 digits.
    EXPECT_EQ(verschl.GK_DATSCHL(QStringLiteral("12346")), QStringLiteral("dEHkB37D$b)sCA11CFD8bXzRI563C8FE"));
    EXPECT_EQ(anmeld.Anmeldpaschl(QStringLiteral("12345")), QStringLiteral("n7mJ2@P2182Dwu3+_Y/1211ORU*1A6EF"));
    EXPECT_EQ(verschl.GK_PASS_OFFLINE(QStringLiteral("12345")), QStringLiteral("D53*Ad142b59wH5BK:NaEcDd7c17.39G"));
    // A longer club number gives a password of the same 32 characters, so nothing may be built on
    // a fixed number of digits.
    EXPECT_EQ(verschl.GK_PASS_OFFLINE(QStringLiteral("1234567")), QStringLiteral("D53*6aAb7aD6wH5BK:Na67D498A3.39G"));
    EXPECT_EQ(verschl.GK_DATSCHL_ENTSCHL_4(QStringLiteral("ABCDEFGHIJ0123456789")),
              QStringLiteral("B465ADB6C4C626FD53102F1A806733C830F87B27A68990F9162364CFE80915F60318C925A1C6C2E861FD3"
                             "83D323E5AC8F9242956F414466F25147D781743C2E5"));
    EXPECT_EQ(verschl.S_Pass_Verschl(QStringLiteral("Geheim!1"), QStringLiteral("12345")),
              QStringLiteral("NByVn3Ie3JnDBe/Q5W6em6FcZatYRHVoASROQ2QJk/kEPC/g9U"));
    EXPECT_EQ(verschl.PREPARE_CRYPTKY(QStringLiteral("Material"), QStringLiteral("12345")),
              QStringLiteral("9n/rieOQ1ydybXqbP7PeUniabMkJS0vlumABVwco4Q9heCXnz3"));
}

TEST_F(SchluesselTest, SameClubSameKeyOtherClubOtherKey)
{
    // Neighbouring numbers, distant ones and one with seven digits, so that both a small
    // difference and a different length must lead to another key.
    const QStringList vereine = {QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("12345"),
                                 QStringLiteral("54321"), QStringLiteral("99999"), QStringLiteral("1000000")};
    // The functions give each builder the same form, club number in and text out. S_Pass_Verschl
    // also takes a password, which is held at "pw" so that just the club varies.
    struct Bauer { const char* name; std::function<QString(const QString&)> bilden; int laenge; };
    const Bauer bauer[] = {
        {"GK_DATSCHL", [this](const QString& n) { return verschl.GK_DATSCHL(n); }, 32},
        {"Anmeldpaschl", [this](const QString& n) { return anmeld.Anmeldpaschl(n); }, 32},
        {"GK_PASS_OFFLINE", [this](const QString& n) { return verschl.GK_PASS_OFFLINE(n); }, 32},
        {"S_Pass_Verschl", [this](const QString& n) { return verschl.S_Pass_Verschl(QStringLiteral("pw"), n); }, 50},
    };
    for (const Bauer& b : bauer) {
        // Two clubs with the same key would leave fewer than six entries in the set, which the
        // size check after the inner loop reports.
        QSet<QString> gesehen;
        for (const QString& nr : vereine) {
            const QString k = b.bilden(nr);
            EXPECT_EQ(k.size(), b.laenge) << b.name << " " << nr.toStdString();
            // A second build must give the same text: the key is not stored but built anew
            // whenever data is to be read, so nothing random may enter it.
            EXPECT_EQ(k, b.bilden(nr)) << b.name;
            gesehen.insert(k);
        }
        EXPECT_EQ(gesehen.size(), vereine.size()) << b.name;
    }
    // The login-password key of both holders is one key.
    TForm_Sys_Update_Anmeld zweites;
    // A second form object gives the same key, so the key does not depend on what one object has
    // done before.
    EXPECT_EQ(zweites.Anmeldpaschl(QStringLiteral("12345")), anmeld.Anmeldpaschl(QStringLiteral("12345")));
}

TEST_F(SchluesselTest, KeysHaveTheirFixedPiecesAndDigestPiecesInPlace)
{
    // The fixed pieces are replaced by lower-case letters, which cannot be taken for upper-case
    // hex digits. The backup password also contains lower-case hex digits, so its pieces use w, x
    // and y, which are no hex digits at all.
    verschluesselungsEinstellungen(env.dataFolder(), {
        {QStringLiteral("GK_DATSCHL_Teil4a"), QStringLiteral("aaaa")},
        {QStringLiteral("GK_DATSCHL_Teil4b"), QStringLiteral("bbbb")},
        {QStringLiteral("GK_DATSCHL_Teil5"), QStringLiteral("ccccc")},
        {QStringLiteral("Anmeldpaschl_Teil7"), QStringLiteral("ggggggg")},
        {QStringLiteral("Anmeldpaschl_Teil8"), QStringLiteral("hhhhhhhh")},
        {QStringLiteral("Anmeldpaschl_Teil5"), QStringLiteral("iiiii")},
        {QStringLiteral("GK_PASS_OFFLINE_Teil4a"), QStringLiteral("wwww")},
        {QStringLiteral("GK_PASS_OFFLINE_Teil8"), QStringLiteral("xxxxxxxx")},
        {QStringLiteral("GK_PASS_OFFLINE_Teil4b"), QStringLiteral("yyyy")},
    });
    // Numbers of five and nine digits must fit the same patterns, which shows that a longer number
    // does not move the pieces.
    for (const char* nr : {"12345", "20001", "987654321"}) {
        const QString n = QString::fromLatin1(nr);
        // The pieces add up to the key length: 4 + 4 + 4 + 8 + 5 + 7 = 32 here, 7 + 5 + 8 + 3 + 5
        // + 4 = 32 for the login-password key, and 4 + 8 + 8 + 8 + 4 = 32 for the backup password.
        EXPECT_TRUE(passt(verschl.GK_DATSCHL(n), "^aaaa[0-9A-F]{4}bbbb[0-9A-F]{8}ccccc[0-9A-F]{7}$")) << nr;
        EXPECT_TRUE(passt(anmeld.Anmeldpaschl(n), "^ggggggg[0-9A-F]{5}hhhhhhhh[0-9A-F]{3}iiiii[0-9A-F]{4}$")) << nr;
        // Picks alternate: hex digit in upper case, then one in lower case.
        EXPECT_TRUE(passt(verschl.GK_PASS_OFFLINE(n), "^wwww([0-9A-F][0-9a-f]){4}xxxxxxxx([0-9A-F][0-9a-f]){4}yyyy$"))
            << nr;
    }
}

TEST_F(SchluesselTest, SettingsOverrideEveryKindOfBuiltInValue)
{
    // The results under the built-in values are taken first. Once a setting has been written they
    // could not be had without clearing the settings again.
    const QString nr = QStringLiteral("12345");
    const QString datschl = verschl.GK_DATSCHL(nr);
    const QString anmeldSchl = anmeld.Anmeldpaschl(nr);
    const QString offline = verschl.GK_PASS_OFFLINE(nr);
    const QString pruef = verschl.GK_DATSCHL_ENTSCHL_4(QStringLiteral("k"));
    const QString prepare = verschl.PREPARE_CRYPTKY(QStringLiteral("m"), nr);
    const QString spass = verschl.S_Pass_Verschl(QStringLiteral("p"), nr);

    // The check is kept as a function, so it builds its key when the loop calls it, after the
    // setting is in place, and not while the table is being filled.
    struct Fall { const char* key; const char* value; std::function<bool()> geaendert; };
    // Replacement texts have exactly the length named in their key, for example 17 characters for
    // Text17, since another length is refused. Position 125 is the highest one allowed for a piece
    // of four digits. The last case has no earlier result to compare with and looks for the new
    // text at the start of the key.
    const Fall faelle[] = {
        {"GK_DATSCHL_Faktor1", "7", [&] { return verschl.GK_DATSCHL(nr) != datschl; }},
        {"GK_DATSCHL_Summand1", "0", [&] { return verschl.GK_DATSCHL(nr) != datschl; }},
        {"GK_DATSCHL_Faktor2", "2", [&] { return verschl.GK_DATSCHL(nr) != datschl; }},
        {"GK_DATSCHL_Text17", "ABCDEFGHIJKLMNOPQ", [&] { return verschl.GK_DATSCHL(nr) != datschl; }},
        {"GK_DATSCHL_Stelle8", "1", [&] { return verschl.GK_DATSCHL(nr) != datschl; }},
        {"Anmeldpaschl_Faktor", "3", [&] { return anmeld.Anmeldpaschl(nr) != anmeldSchl; }},
        {"Anmeldpaschl_Stelle4", "125", [&] { return anmeld.Anmeldpaschl(nr) != anmeldSchl; }},
        {"GK_PASS_OFFLINE_Text8", "12345678", [&] { return verschl.GK_PASS_OFFLINE(nr) != offline; }},
        {"GK_PASS_OFFLINE_Nummernstelle3", "2", [&] { return verschl.GK_PASS_OFFLINE(nr) != offline; }},
        {"GK_PASS_OFFLINE_Stelle2", "1", [&] { return verschl.GK_PASS_OFFLINE(nr) != offline; }},
        {"GK_DATSCHL_ENTSCHL_4_Text11", "ABCDEFGHIJK",
         [&] { return verschl.GK_DATSCHL_ENTSCHL_4(QStringLiteral("k")) != pruef; }},
        {"PREPARE_CRYPTKY_Text10", "ABCDEFGHIJ",
         [&] { return verschl.PREPARE_CRYPTKY(QStringLiteral("m"), nr) != prepare; }},
        {"S_Pass_Verschl_Text7", "ABCDEFG", [&] { return verschl.S_Pass_Verschl(QStringLiteral("p"), nr) != spass; }},
        {"GK_DATSCHL_ENTSCHL_Text7", "ABCDEFG",
         [&] { return verschl.GK_DATSCHL_ENTSCHL_5(QStringLiteral("v")).startsWith(QStringLiteral("ABCDEFG")); }},
    };
    for (const Fall& f : faelle) {
        // One setting is written per round, so a changed result can be put down to the key named
        // in the failure message.
        verschluesselungsEinstellungen(env.dataFolder(), {{QString::fromLatin1(f.key), QString::fromLatin1(f.value)}});
        EXPECT_TRUE(f.geaendert()) << f.key;
    }
    // Without settings the first results must come back. This holds only if the forms do not keep
    // values they read earlier.
    Settings::clear();
    EXPECT_EQ(verschl.GK_DATSCHL(nr), datschl);
    EXPECT_EQ(verschl.GK_PASS_OFFLINE(nr), offline);
}

TEST_F(SchluesselTest, ABadSettingIsNamedInAGermanMessage)
{
    // The message field holds just the end of the sentence; its beginning, with the key and the
    // file name, is the same for all cases and is added at the comparison.
    struct Fall { const char* key; const char* value; const char* meldung; };
    // Position limits follow from a source of 128 digits: seven digits from position 122 end at
    // 122 + 7 - 1 = 128, and four from 125 end there too. So 123 is one too many, and 0 is too
    // small because positions count from 1.
    const Fall faelle[] = {
        {"GK_DATSCHL_Text15", "zu kurz", "muss genau 15 Zeichen lang sein."},
        {"GK_DATSCHL_Faktor1", "sieben", "muss eine ganze Zahl sein."},
        {"GK_DATSCHL_Stelle7", "123", "muss eine Stelle von 1 bis 122 sein."},
        {"GK_DATSCHL_Stelle4", "0", "muss eine Stelle von 1 bis 125 sein."},
        {"Platzhalterschluessel", "123", "muss genau 32 Zeichen lang sein."},
    };
    for (const Fall& f : faelle) {
        // Each message must name its own key, so the bad value of the previous round may no longer
        // be in force.
        verschluesselungsEinstellungen(env.dataFolder(), {{QString::fromLatin1(f.key), QString::fromLatin1(f.value)}});
        try {
            // This call needs the club's key as well as the placeholder key, so a single call
            // reaches all five bad settings.
            verschl.GK_DATSCHL_VERSCHL(QStringLiteral("AbCdE12345fGhIj67890"), QStringLiteral("12345"));
            ADD_FAILURE() << f.key;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Der Wert „Verschluesselung/%1“ in der Datei KVR_Einstellungen.ini %2")
                                    .arg(QString::fromLatin1(f.key), QString::fromUtf8(f.meldung)))
                << e.text().toStdString();
        }
    }
}

TEST_F(SchluesselTest, AClubNumberThatIsNoNumberOrTooLargeFails)
{
    // The first four are no number that fits into 64 bits: empty, with a letter, with a dot, and
    // too long. The last is the largest signed 64-bit value; it can be read, but leaves no room
    // for the multiplication that forms the key.
    for (const char* nr : {"", "12a45", "12.345", "99999999999999999999", "9223372036854775807"}) {
        const QString n = QString::fromLatin1(nr);
        EXPECT_THROW(verschl.GK_DATSCHL(n), AppError) << nr;
        EXPECT_THROW(anmeld.Anmeldpaschl(n), AppError) << nr;
        // The backup password reads the number only as text.
        EXPECT_EQ(verschl.GK_PASS_OFFLINE(n).size(), 32) << nr;
    }
    // That this number is refused has been checked in the loop; here the wording counts, because
    // "too large" is to be told apart from "not a number".
    try {
        verschl.GK_DATSCHL(QStringLiteral("9223372036854775807"));
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Die Vereinsnummer „9223372036854775807“ ist zu groß, um daraus einen "
                                           "Schlüssel zu bilden."));
    }
}

TEST_F(SchluesselTest, DigestBasedValues)
{
    const QString a = verschl.GK_DATSCHL_ENTSCHL_4(QStringLiteral("AbCdE12345fGhIj67890"));
    EXPECT_TRUE(passt(a, "^[0-9A-F]{128}$"));
    // The two data keys differ in their last character only.
    EXPECT_NE(a, verschl.GK_DATSCHL_ENTSCHL_4(QStringLiteral("AbCdE12345fGhIj67891")));

    // The club number has no influence here: three numbers give the same text. Code that needs a
    // value per club cannot get it from this method.
    for (const char* nr : {"10001", "12345", "99999"}) {
        const QString n = QString::fromLatin1(nr);
        EXPECT_EQ(verschl.PREPARE_CRYPTKY(QStringLiteral("Material"), n),
                  verschl.PREPARE_CRYPTKY(QStringLiteral("Material"), QStringLiteral("12345")));
    }
    // The second text ends in the digit one instead of the letter l, a difference of one
    // character.
    EXPECT_NE(verschl.PREPARE_CRYPTKY(QStringLiteral("Material"), QString()),
              verschl.PREPARE_CRYPTKY(QStringLiteral("Materia1"), QString()));
    EXPECT_NE(verschl.S_Pass_Verschl(QStringLiteral("Geheim!1"), QStringLiteral("12345")),
              verschl.S_Pass_Verschl(QStringLiteral("Geheim!2"), QStringLiteral("12345")));
    // Empty arguments are accepted and still give the full 50 characters, while the key builders
    // refuse an empty club number.
    EXPECT_EQ(verschl.S_Pass_Verschl(QString(), QString()).size(), 50);
}

TEST_F(SchluesselTest, PassCreateGivesElevenMixedCharactersInRandomOrder)
{
    // The sets leave out I, O, l, o and 0, which are easily misread when a password is copied by
    // hand.
    const QString grosse = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    const QString kleine = QStringLiteral("abcdefghijkmnpqrstuvwxyz");
    const QString ziffern = QStringLiteral("123456789");
    // The umlauts and ß count as special characters here, not as letters; otherwise the totals for
    // the letters would not come out.
    const QString zeichen = QStringLiteral("!$%&()=ß?ÖÄÜäöü#/*:;");
    QSet<QString> passwoerter;
    QSet<int> ersteArt;
    for (int i = 0; i < 500; ++i) {
        const QString p = verschl.PassCreate();
        // An assertion that ends the test, because the first character is read further down and
        // must exist.
        ASSERT_EQ(p.size(), 11) << p.toStdString();
        // The four sets share no character, so 3 + 3 + 3 + 2 = 11 accounts for the whole password
        // and leaves no room for a foreign character.
        int g = 0, k = 0, z = 0, s = 0;
        for (const QChar c : p) {
            g += grosse.contains(c);
            k += kleine.contains(c);
            z += ziffern.contains(c);
            s += zeichen.contains(c);
        }
        EXPECT_EQ(g, 3) << p.toStdString();
        EXPECT_EQ(k, 3) << p.toStdString();
        EXPECT_EQ(z, 3) << p.toStdString();
        EXPECT_EQ(s, 2) << p.toStdString();
        for (const QChar verboten : {u'I', u'O', u'l', u'o', u'0'})
            EXPECT_FALSE(p.contains(verboten)) << p.toStdString();
        passwoerter.insert(p);
        // Records which kind of character stands first, as a number from 0 to 3.
        ersteArt.insert(grosse.contains(p[0]) ? 0 : kleine.contains(p[0]) ? 1 : ziffern.contains(p[0]) ? 2 : 3);
    }
    // In an even shuffle the rarest kind, the special characters, still comes first in 2 of 11
    // passwords. That one kind is missing after 500 tries is practically impossible, while grouped
    // output would show a single kind.
    EXPECT_EQ(passwoerter.size(), 500);
    EXPECT_EQ(ersteArt.size(), 4) << "the order is shuffled, not grouped";
}
