// The user administration of a club kept locally.

#include "test_start_fixture.h"

#include "AlsNutzer.h"
#include "FokusImFeld.h"

#include "documents/Unit_Doku_Einstellungen.h"
#include "platform/AppError.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <optional>

namespace {

// Drives the panel for local users through its own buttons and fields, then checks the outcome in
// three places: the messages shown, the rows of the table nutzer, and a login through
// PaPruef_lokal. The panel takes club and caller from the globals NutzerVereinsnummer,
// NutzerVereinsname and NutzerModus, so these must be set before it is prepared. Failed logins add
// to the global FehlversuchePasswort, which the helpers reset where a test is not about the limit.
// AdministratorTest builds on the same helpers and adds the prompt that protects the user
// "Administrator".
class NutzerverwaltungTest : public AnmeldungTest {
protected:
    void SetUp() override
    {
        AnmeldungTest::SetUp();
        // The club must exist before the panel opens for it. It has no users yet, so each test
        // starts in entry mode, waiting for the first one.
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"));
        n = Frame_Sys_Nutzer;
        oeffnen();
    }

    void oeffnen()
    {
        // The three globals are read by the panel and must be set before it is prepared. Calling
        // this again reloads the list, which is needed after rows were inserted past the panel.
        NutzerVereinsnummer = QStringLiteral("47110");
        NutzerVereinsname = QStringLiteral("TSV Musterstadt");
        NutzerModus = QStringLiteral("Nutzer_ändern");
        n->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        RechteckSignalSenden(n->Rect_Nutzerbearbeiten_offline, 1.0);
    }

    // Creates a user as the panel does: New, name, password, OK. A refusal leaves the entry open
    // and raises a message, so callers have to check the outcome themselves. It can be called
    // again while a refused entry is still open.
    void neu(const QString& name, const QString& passwort)
    {
        n->CornerButton_Benutzerverwalten_offline_Neu->click();
        n->Edit_Offline_Nutzername->setText(name);
        n->Edit_Offline_Passwort->setText(passwort);
        n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    }

    // Selects by exact name in column 0. If no row matches, the selection stays as it was, so the
    // name must be in the list.
    void markieren(const QString& name)
    {
        TStringGrid* g = n->StringGrid_Nutzer_Offline;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(0, r) == name)
                g->selectRow(r);
    }

    // The names as the grid shows them, in grid order. nutzerNamen() is used beside it to see what
    // the database holds.
    QStringList liste() const
    {
        QStringList namen;
        for (int r = 0; r < n->StringGrid_Nutzer_Offline->rowCount(); ++r)
            namen << n->StringGrid_Nutzer_Offline->cells(0, r);
        return namen;
    }

    // Tries a real login at club 47110. A successful one has side effects: it sets AktNutzer and
    // may replace an old stored password by a hash.
    bool anmeldbar(const QString& name, const QString& passwort)
    {
        // Without the reset, the wrong passwords of a test would add up. The migration test alone
        // enters eight, more than the five after which the program ends.
        FehlversuchePasswort = 0;
        return n->PaPruef_lokal(QStringLiteral("47110"), name, passwort);
    }

    // Entry mode shows in two widgets at once: the OK area is visible and the list is locked.
    // isHidden() looks at the widget's own flag, so the result does not depend on the parent
    // window being on screen.
    bool eingabemodus() const
    {
        return !n->Rectangle_Benutzerverwaltung_Offline_OK->isHidden() && !n->StringGrid_Nutzer_Offline->isEnabled();
    }

    // Shorthand for the global frame, not owned here.
    TFrame_Sys_Nutzer* n = nullptr;
};

} // namespace

// Walks through the first start: the panel opens in entry mode by itself, neither cancelling nor
// ending gets out of it, and saving the first user does.
TEST_F(NutzerverwaltungTest, AClubWithoutUsersWaitsForItsFirstUser)
{
    EXPECT_TRUE(eingabemodus());
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 0);
    EXPECT_TRUE(n->Edit_Offline_Nutzername->isEnabled());
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // cancelling says what is missing; ending is refused
    n->CornerButton_Benutzerverwaltung_Offline_Abbrechen->click();
    // Cancel and end are pressed one after the other, so the list below must hold both messages in
    // this order.
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();
    EXPECT_EQ(env->messages().texts,
              (QStringList{QStringLiteral("Um mit dem Programm arbeiten zu können, müssen Sie mindestens einen "
                                          "gültigen Benutzer anlegen."),
                           QStringLiteral("Sie müssen mindestens einen Nutzer anlegen, um im Programm arbeiten zu "
                                          "können.")}));
    // The refusal to end must also leave the panel on top and the entry open, or the club could be
    // used without a user.
    EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    EXPECT_TRUE(eingabemodus());

    // the buttons that act on a marked user do nothing without one
    n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
    // The name field would be locked while a password is being changed. That it is still enabled
    // shows the click did not start a change.
    EXPECT_TRUE(n->Edit_Offline_Nutzername->isEnabled());

    n->Edit_Offline_Nutzername->setText(QStringLiteral("Erika Kasse"));
    n->Edit_Offline_Passwort->setText(QStringLiteral("geheim-123"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    EXPECT_EQ(liste(), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_FALSE(eingabemodus());
    // Column 1 carries the id for the panel's own use and is hidden from the user.
    EXPECT_TRUE(n->StringGrid_Nutzer_Offline->isColumnHidden(1));
    // The id is the club number followed by an eight-digit counter: 47110 * 100000000 + 1 =
    // 4711000000001. The grid holds it as text.
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->cells(1, 0), QStringLiteral("4711000000001"));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select zaehler from nutzer where id = 4711000000001")).toInt(), 1);
}

// Two users share a password and a third has none, which covers the salt and the empty case in one
// go.
TEST_F(NutzerverwaltungTest, PasswordsAreStoredAsSaltedHashes)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Max Beisitzer"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Ohne Passwort"), QString());
    const QString erika = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    const QString max = gespeichertesPasswort(47110, QStringLiteral("Max Beisitzer"));
    // The text begins with the method and the number of rounds, so the check needs no other source
    // to know how it was made. A change of the rounds has to be made here too.
    EXPECT_TRUE(erika.startsWith(QStringLiteral("pbkdf2-sha256$600000$"))) << erika.toStdString();
    EXPECT_FALSE(erika.contains(QStringLiteral("geheim")));
    // a salt of its own: the same password gives another text
    EXPECT_NE(erika, max);
    // The routine for the old cipher must reject a hash by throwing rather than return some text
    // that could be taken for a password.
    EXPECT_THROW(Form_Sys_Update_Anmeld->Anmeldpaentschl(erika, QStringLiteral("47110")), AppError);
    // No password is stored as an empty text, not as a hash of the empty string. Other code can
    // thus tell by looking at the row that none is set.
    EXPECT_TRUE(gespeichertesPasswort(47110, QStringLiteral("Ohne Passwort")).isEmpty());
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Ohne Passwort"), QString()));
    // An empty stored password matches only an empty entry; it does not let any password through.
    EXPECT_FALSE(anmeldbar(QStringLiteral("Ohne Passwort"), QStringLiteral("geheim-123")));
    // A login with a password that is already hashed must not write the row again. A new hash
    // would have another salt and so another text.
    EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), erika);
    EXPECT_EQ(nutzerNamen(47110),
              (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Beisitzer"), QStringLiteral("Ohne Passwort")}));
}

TEST_F(NutzerverwaltungTest, AnOldEncipheredPasswordLogsInOnceAndIsThenAHash)
{
    // This helper of the base fixture stores the password in the old enciphered form, bypassing
    // the panel, which would store a hash.
    nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    const QString alt = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    // Makes sure the starting point is right. If the row were a hash already, the rest would pass
    // without testing the change from one form to the other.
    ASSERT_EQ(Form_Sys_Update_Anmeld->Anmeldpaentschl(alt, QStringLiteral("47110")), QStringLiteral("geheim-123"));

    // a wrong password changes nothing, in either form
    for (const char* falsch : {"geheim-12", "geheim-1234", "Geheim-123", ""}) {
        // The wrong entries are one character short, one too long, different in case, and empty,
        // so a comparison of the beginning only or without regard to case would be noticed.
        EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QString::fromUtf8(falsch))) << falsch;
        EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), alt);
    }
    // The old form can be replaced only at a successful login, because that is when the typed
    // password is known to be right.
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    const QString neu = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    EXPECT_TRUE(neu.startsWith(QStringLiteral("pbkdf2-sha256$"))) << neu.toStdString();
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    for (const char* falsch : {"geheim-12", "geheim-1234", "Geheim-123", ""})
        EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QString::fromUtf8(falsch))) << falsch;
    // The wrong attempts and the second right one leave the new hash untouched.
    EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), neu);
    // Four wrong passwords against the old form and the same four against the hash give 4 + 4 = 8
    // messages. Both forms answer with the same text.
    EXPECT_EQ(env->messages().texts.count(QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.")), 8);
}

// Uses a club of type online, but logs in through the local check, so that the copy is handled
// like a row of a purely local club.
TEST_F(NutzerverwaltungTest, TheLocalCopyOfAServersUsersIsAHashAfterALocalLoginToo)
{
    // The copy is read when the server cannot be reached; the server's own
    // row follows at the next login there.
    vereinAnlegen(52000, QStringLiteral("Online-Verein"), QStringLiteral("online"));
    nutzerAnlegen(52000, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    // The helper anmeldbar() is fixed to club 47110, so the counter is reset here and the login is
    // called directly.
    FehlversuchePasswort = 0;
    EXPECT_TRUE(n->PaPruef_lokal(QStringLiteral("52000"), QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    const QString kopie = gespeichertesPasswort(52000, QStringLiteral("Erika Kasse"));
    EXPECT_TRUE(crypto::isPasswordHash(kopie)) << kopie.toStdString();
    EXPECT_TRUE(n->PaPruef_lokal(QStringLiteral("52000"), QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    // The second login finds a hash and must leave it as it is.
    EXPECT_EQ(gespeichertesPasswort(52000, QStringLiteral("Erika Kasse")), kopie);
}

// Names are compared twice: after trimming for an exact match, then without regard to case and
// blanks. Each stage has its own message, and the cases below show which one wins.
TEST_F(NutzerverwaltungTest, NewUsersThatAreRefused)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    struct Fall {
        const char* name;
        const char* meldung;
    };
    // Also expected for "  Erika Kasse" with a tab behind it, since the blanks at the ends are
    // gone before the comparison.
    const char* gleich = "Es ist bereits ein Nutzer mit diesem Namen angelegt. Bitte wählen Sie einen anderen "
                         "Nutzernamen aus.";
    // A name that differs only in case or blanks would be a second login nobody tells apart.
    const char* aehnlich = "Es ist bereits der Nutzer \"Erika Kasse\" angelegt. Ein Nutzername, der sich von einem "
                           "vorhandenen nur in der Groß- und Kleinschreibung oder in Leerzeichen unterscheidet, ist "
                           "nicht möglich. Bitte wählen Sie einen anderen Nutzernamen aus.";
    // Blanks inside count as nothing in the second comparison, so two blanks, none at all or a
    // no-break space all lead back to the stored "Erika Kasse". An empty name and one made of
    // blanks are the same case after trimming.
    const Fall faelle[] = {
        {"Erika Kasse", gleich},
        {"  Erika Kasse\t", gleich},
        {"erika kasse", aehnlich},
        {"ERIKA KASSE ", aehnlich},
        {"Erika  Kasse", aehnlich},
        {"ErikaKasse", aehnlich},
        {" erika\u00a0Kasse", aehnlich},
        {"", "Bitte geben Sie einen gültigen Nutzernamen ein."},
        {"   ", "Bitte geben Sie einen gültigen Nutzernamen ein."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        env->messages().texts.clear();
        // The password differs from the stored one, so the refusal rests on the name alone.
        neu(QString::fromUtf8(f.name), QStringLiteral("anders"));
        EXPECT_EQ(env->messages().texts, QStringList{QString::fromUtf8(f.meldung)});
        // A refused name must neither add a row nor alter the existing one's name.
        EXPECT_EQ(nutzerNamen(47110), QStringList{QStringLiteral("Erika Kasse")});
        // the entry stays for a correction
        EXPECT_TRUE(eingabemodus());
    }
    // A new name is kept without blanks at either end, as the start screen logs in with it.
    neu(QStringLiteral("  Erika Kassenwart "), QStringLiteral("wart"));
    // Also shows that the look-alike check compares whole names: "Erika Kassenwart" begins with
    // "Erika Kasse" and is still accepted.
    EXPECT_EQ(nutzerNamen(47110), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Erika Kassenwart")}));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kassenwart"), QStringLiteral("wart")));
    // Typed as it was created, it names the stored user.
    EXPECT_TRUE(anmeldbar(QStringLiteral("  Erika Kassenwart "), QStringLiteral("wart")));
    // AktNutzer takes the name from the stored user, not the text as typed, so later comparisons
    // with it see no stray blanks.
    EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kassenwart"));
    // another club may use the same name
    vereinAnlegen(81500, QStringLiteral("Chor Harmonie"));
    // The number must change before the panel is prepared again; that call makes the panel work on
    // the new club. Its list is empty, so the counter starts anew and the id below is 81500 *
    // 100000000 + 1.
    NutzerVereinsnummer = QStringLiteral("81500");
    n->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("chor"));
    EXPECT_EQ(nutzerNamen(81500), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_EQ(env->db().scalar(QStringLiteral("select id from nutzer where vereinsnummer = 81500")).toLongLong(),
              8150000000001LL);
}

// The user clicks OK with the mouse: after the message the cursor is in the
// name field with the refused name selected, so the next keys replace it.
TEST_F(NutzerverwaltungTest, ARefusedNameLeavesTheFocusInTheNameField)
{
    // This user is the one the refused names collide with. From here on the test uses clicks and
    // keystrokes, as setText() and click() would not move the focus the way a person does.
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    // The three ways to be refused are covered: look-alike, exact duplicate and empty name.
    const struct {
        const char* name;
        const char* meldung; // its beginning
    } faelle[] = {
        {"erika kasse", "Es ist bereits der Nutzer \"Erika Kasse\" angelegt."},
        {"Erika Kasse", "Es ist bereits ein Nutzer mit diesem Namen angelegt."},
        {"", "Bitte geben Sie einen gültigen Nutzernamen ein."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Neu);
        // For the empty name nothing is typed at all; the field stays as New left it.
        if (*f.name)
            alsNutzer::tippen(n->Edit_Offline_Nutzername, QString::fromUtf8(f.name));
        alsNutzer::tippen(n->Edit_Offline_Passwort, QStringLiteral("anders"));
        env->messages().texts.clear();
        // The mouse click can move the focus to the button. The panel has to bring it back to the
        // name field after the message, which is checked below.
        alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK);
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(env->messages().texts.size(), 1);
        EXPECT_TRUE(env->messages().texts[0].startsWith(QString::fromUtf8(f.meldung)))
            << env->messages().texts[0].toStdString();
        EXPECT_TRUE(fokusImFeld(n->Edit_Offline_Nutzername));
        // Ends the refused entry, so that the next round starts with New from the normal state.
        alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_Abbrechen);
    }
    // The next keys replace the refused name.
    alsNutzer::klicken(n->CornerButton_Benutzerverwalten_offline_Neu);
    alsNutzer::tippen(n->Edit_Offline_Nutzername, QStringLiteral("ERIKA KASSE"));
    alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK);
    // The keys go to whatever has the focus, without naming the field. If the old name were not
    // selected, the new text would be added to it and the user would be called "ERIKA KASSEMax
    // Beisitz"; if the focus were elsewhere, the name would stay refused.
    alsNutzer::tippen(QApplication::focusWidget(), QStringLiteral("Max Beisitz"));
    alsNutzer::klicken(n->CornerButton_Benutzerverwaltung_Offline_OK);
    EXPECT_EQ(nutzerNamen(47110), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Beisitz")}));
}

// Needs no fixture, as the three functions work on text alone. They have to agree: if trimming
// dropped a character the check did not ignore, or the other way round, two names could look alike
// and still both be accepted.
TEST(Nutzername, TrimmingAndTheLookAlikeCheckCountTheSameBlanks)
{
    // Every character that trimming drops at either end is one the check of
    // new names ignores inside, and no other.
    QList<char16_t> erwartet;
    // The list must be built in ascending order, because the characters found below are collected
    // in that order and the two lists are compared element by element. This first part holds the
    // control characters and the ordinary blank.
    for (char16_t c = 0; c <= 0x20; ++c)
        erwartet << c;
    erwartet << 0x85 << 0xA0 << 0x1680;
    for (char16_t c = 0x2000; c <= 0x200A; ++c)
        erwartet << c;
    erwartet << 0x2028 << 0x2029 << 0x202F << 0x205F << 0x3000;
    const QString name = QStringLiteral("Erika Kasse");
    QList<char16_t> gezaehlt;
    // The counter is wider than the characters it produces: a char16_t could never exceed 0xFFFF,
    // so it would wrap to 0 and the loop would not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QString c{QChar(char16_t(u))};
        // True if the character vanishes at both ends. A tab around "Erika Kasse" leaves the name
        // itself; an x gives "xErika Kassex", which differs.
        const bool getrimmt = trimmedUserName(c + name + c) == name;
        // True if "erika" and "kasse" with the character between them are taken for the stored
        // name. The different case is on purpose, so the look-alike comparison is what is
        // measured. The result is the matching name, or empty if there is none.
        const bool uebersehen = !sameUserName(QStringLiteral("erika") + c + QStringLiteral("kasse"), {name}).isEmpty();
        // The code is printed in hex on failure, so the offending character can be looked up.
        EXPECT_EQ(getrimmt, uebersehen) << std::hex << quint32(u);
        EXPECT_EQ(getrimmt, isUserNameBlank(c.at(0))) << std::hex << quint32(u);
        if (getrimmt)
            gezaehlt << char16_t(u);
    }
    // The loop only shows that the functions agree with each other. This comparison fixes which
    // characters they agree on.
    EXPECT_EQ(gezaehlt, erwartet);
    // Inside a name a blank stays as typed.
    EXPECT_EQ(trimmedUserName(QStringLiteral("\u00a0\u2007Erika\u00a0Kasse\u202f\t")), QStringLiteral("Erika\u00a0Kasse"));
    // A name of nothing but blanks must shrink to empty, as the panel's message for a missing name
    // depends on it.
    EXPECT_TRUE(trimmedUserName(QStringLiteral("\u00a0\u3000 \u202f")).isEmpty());
}

// Covers text pasted from elsewhere, with blanks that look like nothing or like an ordinary one. A
// blank inside the name is kept: Otto's stays a no-break space.
TEST_F(NutzerverwaltungTest, ANamePastedWithAnotherBlankAroundItIsKeptWithoutItAndLogsInAsShown)
{
    const struct {
        const char* eingabe;
        const char* gespeichert;
    } faelle[] = {
        {"Erika Kasse\u00a0", "Erika Kasse"},
        {"\u00a0Max Muster", "Max Muster"},
        {"\u2007Otto\u00a0Beitrag\u202f", "Otto\u00a0Beitrag"},
        {"\u3000Paula Prüfer\u2028", "Paula Prüfer"},
    };
    // Grows by one name per case, because the users of earlier cases remain. The comparison with
    // the table thus also proves that earlier rows are unchanged and in order of creation.
    QStringList gespeichert;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        env->messages().texts.clear();
        neu(QString::fromUtf8(f.eingabe), QStringLiteral("geheim-1"));
        EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();
        gespeichert << QString::fromUtf8(f.gespeichert);
        EXPECT_EQ(nutzerNamen(47110), gespeichert);
        // The list shows the name as kept; the login takes it as shown and as pasted.
        EXPECT_TRUE(liste().contains(QString::fromUtf8(f.gespeichert)));
        // Both spellings must lead to the same stored user: the one shown in the list and the one
        // with the pasted blanks.
        for (const char* getippt : {f.gespeichert, f.eingabe}) {
            EXPECT_TRUE(anmeldbar(QString::fromUtf8(getippt), QStringLiteral("geheim-1"))) << getippt;
            EXPECT_EQ(AktNutzer, QString::fromUtf8(f.gespeichert));
        }
    }
    // Blanks of any kind alone are no name.
    neu(QStringLiteral("\u00a0\u202f\u3000"), QStringLiteral("geheim-1"));
    // Exactly one message: the last case of the loop cleared the list and raised none itself.
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Bitte geben Sie einen gültigen Nutzernamen ein.")});
    EXPECT_EQ(nutzerNamen(47110), gespeichert);
}

// Two users are created so that a change reaching the wrong row would be noticed.
TEST_F(NutzerverwaltungTest, ChangingAPasswordMeansTypingTheNewOne)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Max Muster"), QStringLiteral("max"));
    markieren(QStringLiteral("Erika Kasse"));
    n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
    EXPECT_TRUE(eingabemodus());
    // While changing, the name is shown for orientation but locked, since the change concerns the
    // password alone.
    EXPECT_FALSE(n->Edit_Offline_Nutzername->isEnabled());
    EXPECT_EQ(n->Edit_Offline_Nutzername->text(), QStringLiteral("Erika Kasse"));
    // the stored password is never shown
    EXPECT_TRUE(n->Edit_Offline_Passwort->text().isEmpty());

    // The new password is typed without the old one. The prompt for the old password belongs to
    // the user "Administrator" and is tested further down.
    n->Edit_Offline_Passwort->setText(QStringLiteral("neu-456"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    EXPECT_FALSE(eingabemodus());
    EXPECT_FALSE(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")).contains(QStringLiteral("neu")));
    // The old password must stop working, which shows that the row was replaced and not merely
    // added to.
    EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("neu-456")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Max Muster"), QStringLiteral("max")));
    // Still two rows: the change updates the user and does not insert a second one.
    EXPECT_EQ(nutzerNamen(47110).size(), 2);
}

TEST_F(NutzerverwaltungTest, AnEmptyNewPasswordIsSavedOnlyWhenConfirmed)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    const QString vorher = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    // The Yes round comes last, so the checks after the loop see the state it leaves. Each round
    // marks the user and starts the change again.
    for (auto antwort : {QMessageBox::No, QMessageBox::Yes}) {
        markieren(QStringLiteral("Erika Kasse"));
        n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
        env->messages().answers = {antwort};
        n->CornerButton_Benutzerverwaltung_Offline_OK->click();
        // ASSERT, because back() on an empty list is undefined behaviour.
        ASSERT_FALSE(env->messages().questions.empty());
        EXPECT_EQ(env->messages().questions.back().text,
                  QStringLiteral("Sie haben kein neues Anwendungspasswort eingegeben.\r\rMöchten Sie den Nutzer "
                                 "\"Erika Kasse\" zukünftig ohne Passwort anmelden lassen?"));
        // No is the default, so that pressing Enter without reading does not remove the password.
        EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::No);
    }
    // Confirms that there was a password to begin with; otherwise an empty one at the end would
    // prove nothing.
    EXPECT_NE(vorher, QString());
    EXPECT_TRUE(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")).isEmpty());
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QString()));
}

TEST_F(NutzerverwaltungTest, TheLastUserCannotBeDeleted)
{
    // Pressed while the club has no user at all. That gives the first of the two messages expected
    // below; the second comes from the attempt on the one remaining user.
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    markieren(QStringLiteral("Erika Kasse"));
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    EXPECT_EQ(env->messages().texts,
              (QStringList{QStringLiteral("Es befinden sich keine Nutzer im Programm, die gelöscht werden können."),
                           QStringLiteral("Es befindet sich nur ein Nutzer im Programm. Da mindestens ein Nutzer im "
                                          "Programm angelegt sein muss, können Sie diesen nicht löschen.")}));
    // The refusal comes before any question, so the user is not asked about something that cannot
    // be done.
    EXPECT_TRUE(env->messages().questions.empty());
    EXPECT_EQ(nutzerNamen(47110), QStringList{QStringLiteral("Erika Kasse")});
}

TEST_F(NutzerverwaltungTest, DeletingAMarkedUserAsksFirst)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Max Muster"), QStringLiteral("max"));
    markieren(QStringLiteral("Max Muster"));
    // No is the default
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    // No answer was queued, so the default counts and both users must still be there.
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, QStringLiteral("Möchten Sie den Nutzer \"Max Muster\" löschen?"));
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(nutzerNamen(47110).size(), 2);

    env->messages().answers = {QMessageBox::Yes};
    // The row is not marked again: after a No the selection has to survive.
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    EXPECT_EQ(nutzerNamen(47110), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_EQ(liste(), QStringList{QStringLiteral("Erika Kasse")});
    // Deleted means gone from the table, gone from the list and no longer able to log in.
    EXPECT_FALSE(anmeldbar(QStringLiteral("Max Muster"), QStringLiteral("max")));
}

TEST_F(NutzerverwaltungTest, EndingGoesBackToWhoOpenedTheAdministration)
{
    // Ending is refused without a user, so one has to be created first.
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);

    // the commands only, not what their receivers then do
    QStringList befehle;
    // Replaces the handler that would carry out the commands by one that only notes the name. The
    // click then runs without opening other screens, and each mode can be tried in turn.
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] { befehle << Befehlsname; });
    struct Fall {
        const char* modus;
        QStringList befehle;
    };
    // The mode says who opened the panel and so decides which command is sent on ending. For the
    // move from offline to online none may be sent.
    const Fall faelle[] = {
        {"Nutzer_ändern", {QStringLiteral("Start_zurueck_zu_start")}},
        {"Verein_registrieren", {QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung")}},
        {"Offline_nach_online", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.modus);
        NutzerModus = QString::fromUtf8(f.modus);
        // Must be cleared before the click, or the commands of earlier modes would be counted
        // again.
        befehle.clear();
        n->CornerButton_Benutzerverwalten_offline_Beenden->click();
        EXPECT_EQ(befehle, f.befehle);
    }
}

// The name and password fields of several panels are tried, because each needs the rule connected
// on its own.
TEST_F(NutzerverwaltungTest, LeavingAFieldRemovesApostrophes)
{
    const QList<QLineEdit*> felder = {n->Edit_Offline_Nutzername, n->Edit_Offline_Passwort, n->Edit_Online_Name,
                                      n->Edit_Nutzer_Pass_Nutzer, n->Edit_Nutzer_Pass_PassAlt,
                                      n->Edit_Nutzer_Pass_PassNeu};
    for (QLineEdit* feld : felder) {
        SCOPED_TRACE(feld->objectName().toStdString());
        env->messages().texts.clear();
        feld->setText(QStringLiteral("D'Artagnan"));
        // The event is sent straight to the field, so the test does not depend on a window being
        // active. One message per field is expected, even though the apostrophe is removed without
        // a question.
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(feld, &weg);
        EXPECT_EQ(feld->text(), QStringLiteral("DArtagnan"));
        EXPECT_EQ(env->messages().texts.size(), 1);
    }
}

// Includes the fields of the other panels in this frame, not just the one for local users.
TEST_F(NutzerverwaltungTest, EveryPasswordFieldIsMaskedWhileItIsTyped)
{
    const QList<QLineEdit*> felder = {n->Edit_Offline_Passwort, n->Edit_admin, n->Edit_Online_Passwort,
                                      n->Edit_Nutzer_Pass_PassAlt, n->Edit_Nutzer_Pass_PassNeu,
                                      n->Edit_admin_zurueck};
    for (QLineEdit* feld : felder) {
        SCOPED_TRACE(feld->objectName().toStdString());
        EXPECT_EQ(feld->echoMode(), QLineEdit::Password);
        // Where the user types, a button shows the text on request and hides it again.
        if (feld->isReadOnly())
            continue;
        // The button is found by name: the field's object name with "_Zeigen" added, somewhere
        // below the same parent. A renamed field needs its button renamed with it.
        auto* zeigen = feld->parentWidget()->findChild<QAbstractButton*>(feld->objectName() + QStringLiteral("_Zeigen"));
        // ASSERT, because the button is used right away. The two clicks below must end in the
        // masked state again.
        ASSERT_NE(zeigen, nullptr);
        zeigen->click();
        EXPECT_EQ(feld->echoMode(), QLineEdit::Normal);
        zeigen->click();
        EXPECT_EQ(feld->echoMode(), QLineEdit::Password);
    }
}

namespace {

// The user "Administrator" beside two others; his password is the one that
// the document store's delete protection asks for.
class AdministratorTest : public NutzerverwaltungTest {
protected:
    void SetUp() override
    {
        NutzerverwaltungTest::SetUp();
        nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
        nutzerAnlegen(47110, QStringLiteral("Administrator"), QStringLiteral("admin-789"));
        nutzerAnlegen(47110, QStringLiteral("Max Muster"), QStringLiteral("max"));
        // The base class opened the panel while the club was empty. Opening it again after the
        // inserts loads the three users and leaves entry mode.
        oeffnen();
        codesBeginnen();
    }

    // Forgets what was recorded so far, so that a test sees only its own messages, waits and
    // codes. Prompts and questions are not cleared here; a test that counts them per case has to
    // do that itself.
    void codesBeginnen()
    {
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
        env->waits.clear();
        codes.clear();
    }

    // Every row of the table, to see that nothing changed.
    QString tabelle() const
    {
        // Joins id, name and stored password of each user into one text. The inner select fixes
        // the order, because group_concat alone does not promise one. A password hashed again
        // would show, as it gets a new salt.
        return env->db()
            .scalar(QStringLiteral("select group_concat(id || '|' || nutzer || '|' || passwort, char(10)) from "
                                   "(select * from nutzer order by id)"))
            .toString();
    }

    // For "Administrator" the click raises the prompt, so an answer has to be queued in
    // textAnswers beforehand. Entry mode afterwards tells whether the change was allowed.
    void aendern(const QString& name)
    {
        markieren(name);
        n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
    }

    // May raise the prompt and then a question, so textAnswers and answers must be queued before
    // the call.
    void loeschen(const QString& name)
    {
        markieren(name);
        n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    }

    static QString aenderungAbgelehnt()
    {
        return QStringLiteral("Das eingegebene Passwort des Nutzers \"Administrator\" ist nicht korrekt. Das Passwort "
                              "wurde nicht geändert.");
    }
    static QString loeschungAbgelehnt()
    {
        return QStringLiteral("Das eingegebene Passwort des Nutzers \"Administrator\" ist nicht korrekt. Der Nutzer "
                              "wurde nicht gelöscht.");
    }
};

} // namespace

// Goes through wrong, empty, cancelled and right entries, for changing and for deleting. In none
// of the cases may the table change, since a right password only opens the next step: the entry
// for the new password, or the delete question.
TEST_F(AdministratorTest, TheAdministratorsPasswordIsAskedBeforeItIsChangedOrTheUserDeleted)
{
    const QString aenderungFrage = QStringLiteral("Um das Passwort des Nutzers \"Administrator\" zu ändern, geben Sie "
                                                  "bitte sein bisheriges Passwort ein.\nHat er kein Passwort, lassen "
                                                  "Sie das Feld leer.");
    const QString loeschFrage = QStringLiteral("Um den Nutzer \"Administrator\" zu löschen, geben Sie bitte sein "
                                               "Passwort ein.\nHat er kein Passwort, lassen Sie das Feld leer.");
    // Cancelled and empty are different things here: std::nullopt is a prompt that was cancelled,
    // an empty QString one confirmed without text.
    struct Fall {
        const char* name;
        bool loeschen;
        std::optional<QString> eingabe; // none: the prompt is cancelled
        QStringList meldungen;           // after the prompt
        int fehlversuche;                // from 3
        std::vector<int> waits;
    };
    const QString falsch = QStringLiteral("admin-78");
    const QString richtig = QStringLiteral("admin-789");
    const QString frage = QStringLiteral("Möchten Sie den Nutzer \"Administrator\" löschen?");
    // The counter starts at 3 in each case: a wrong password makes it 4, a cancelled prompt leaves
    // 3, and the right one sets it to 0. A wait is expected only after a wrong password.
    const Fall faelle[] = {
        {"change, wrong", false, falsch, {aenderungAbgelehnt()}, 4, {2000}},
        {"change, other case", false, QStringLiteral("Admin-789"), {aenderungAbgelehnt()}, 4, {2000}},
        {"change, empty", false, QString(), {aenderungAbgelehnt()}, 4, {2000}},
        {"change, cancelled", false, std::nullopt, {}, 3, {}},
        {"change, right", false, richtig, {}, 0, {}},
        {"delete, wrong", true, falsch, {loeschungAbgelehnt()}, 4, {2000}},
        {"delete, cancelled", true, std::nullopt, {}, 3, {}},
        {"delete, right", true, richtig, {frage}, 0, {}},
    };
    const QString vorher = tabelle();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        oeffnen();
        codesBeginnen();
        env->messages().prompts.clear();
        env->messages().promptMasked.clear();
        env->messages().promptCaptions.clear();
        // Neither 0 nor close to the end, so that both adding one and resetting can be told from
        // doing nothing.
        FehlversuchePasswort = 3;
        // Set to another user on purpose: if the check ran as a login, it would put
        // "Administrator" here.
        AktNutzer = QStringLiteral("Erika Kasse");
        env->messages().textAnswers = {f.eingabe};
        // the delete question is answered No: the prompt alone deletes nothing
        env->messages().answers = {QMessageBox::No};

        if (f.loeschen)
            loeschen(QStringLiteral("Administrator"));
        else
            aendern(QStringLiteral("Administrator"));

        EXPECT_EQ(env->messages().prompts, QStringList{f.loeschen ? loeschFrage : aenderungFrage});
        EXPECT_EQ(env->messages().promptMasked, std::vector<bool>{true});
        EXPECT_EQ(env->messages().promptCaptions, QStringList{QStringLiteral("Administratorpasswort")});
        // The prompt is recorded among the messages too and comes first. mid(1) skips it and
        // leaves what was shown after it.
        EXPECT_EQ(env->messages().texts.mid(1), f.meldungen);
        EXPECT_EQ(FehlversuchePasswort, f.fehlversuche);
        EXPECT_EQ(env->waits, f.waits);
        EXPECT_FALSE(programmBeendet());
        // the check is no login: the user who opened the administration stays
        EXPECT_EQ(AktNutzer, QStringLiteral("Erika Kasse"));
        // Holds for the right password as well, as the delete question is answered No and the
        // change has not been saved yet.
        EXPECT_EQ(tabelle(), vorher);
        // only the right password opens the entry for the new one
        const bool offen = !f.loeschen && f.eingabe == richtig;
        EXPECT_EQ(eingabemodus(), offen);
        if (offen) {
            EXPECT_EQ(n->Edit_Offline_Nutzername->text(), QStringLiteral("Administrator"));
        }
    }
}

// Links the panel with the delete protection: both ask for the same stored password, so a change
// here must take effect there at once.
TEST_F(AdministratorTest, TheRightPasswordLetsTheChangeAndTheDeleteGoOn)
{
    // a new password, which the delete protection then asks for
    Form_DataCon->VariablenSetzen(Q_INT64_C(2401000047110), true);
    // 0 means the password is right, 1 that it is wrong. Checked before the change so that the
    // later 1 for the same text is known to be caused by it.
    ASSERT_EQ(AdministratorPasswortPruefen(nullptr, QStringLiteral("admin-789")), 0);
    env->messages().textAnswers = {QStringLiteral("admin-789")};
    aendern(QStringLiteral("Administrator"));
    n->Edit_Offline_Passwort->setText(QStringLiteral("neu-456"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    EXPECT_FALSE(eingabemodus());
    EXPECT_EQ(AdministratorPasswortPruefen(nullptr, QStringLiteral("admin-789")), 1);
    EXPECT_EQ(AdministratorPasswortPruefen(nullptr, QStringLiteral("neu-456")), 0);

    // deleted with the new one, after its own question; then a new
    // "Administrator" may be created
    env->messages().textAnswers = {QStringLiteral("neu-456")};
    // Deleting takes two answers: the password in the prompt, then Yes to the question. The prompt
    // wants the new password, as the old one is no longer valid.
    env->messages().answers = {QMessageBox::Yes};
    loeschen(QStringLiteral("Administrator"));
    // The rest of the list keeps its order; the new "Administrator" created below is put at the
    // end.
    EXPECT_EQ(nutzerNamen(47110), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Muster")}));
    // One question for the delete and none for the change, since the new password was not empty.
    EXPECT_EQ(env->messages().questions.size(), 1u);
    neu(QStringLiteral("Administrator"), QStringLiteral("anders"));
    EXPECT_EQ(nutzerNamen(47110),
              (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Muster"), QStringLiteral("Administrator")}));
    EXPECT_EQ(AdministratorPasswortPruefen(nullptr, QStringLiteral("anders")), 0);
    ASSERT_EQ(env->messages().prompts.size(), 2);
    // The list holds both prompts and the question, and nothing else: change, delete and the new
    // user went through without an error message.
    EXPECT_EQ(env->messages().texts,
              (QStringList{env->messages().prompts[0], env->messages().prompts[1],
                           QStringLiteral("Möchten Sie den Nutzer \"Administrator\" löschen?")}));
    EXPECT_EQ(FehlversuchePasswort, 0);
}

// The user behind the delete protection must stay unique. Otherwise somebody could create a second
// one with a password of his own and pass the prompt with it.
TEST_F(AdministratorTest, ASecondAdministratorIsRefusedAsADuplicateName)
{
    const QString vorher = tabelle();
    const QString gleich = QStringLiteral("Es ist bereits ein Nutzer mit diesem Namen angelegt. Bitte wählen Sie "
                                          "einen anderen Nutzernamen aus.");
    const QString aehnlich = QStringLiteral("Es ist bereits der Nutzer \"Administrator\" angelegt. Ein Nutzername, der "
                                            "sich von einem vorhandenen nur in der Groß- und Kleinschreibung oder in "
                                            "Leerzeichen unterscheidet, ist nicht möglich. Bitte wählen Sie einen "
                                            "anderen Nutzernamen aus.");
    // The third name is trimmed to "ADMIN istrator"; without regard to case and the blank inside
    // it equals "Administrator", so the look-alike message applies.
    for (const auto& [name, meldung] : {std::pair{QStringLiteral("Administrator"), gleich},
                                        std::pair{QStringLiteral("administrator"), aehnlich},
                                        std::pair{QStringLiteral(" ADMIN istrator"), aehnlich}}) {
        SCOPED_TRACE(name.toStdString());
        env->messages().texts.clear();
        neu(name, QStringLiteral("meins"));
        EXPECT_EQ(env->messages().texts, QStringList{meldung});
        // Compares the stored passwords too, so an entry that overwrote the existing user's
        // password would be found.
        EXPECT_EQ(tabelle(), vorher);
    }
}

TEST_F(AdministratorTest, OtherUsersAreChangedAndDeletedWithoutThePrompt)
{
    // Names that only look like it are other users: the delete protection
    // asks for the password of exactly "Administrator".
    nutzerAnlegen(47110, QStringLiteral("administrator"), QStringLiteral("a"));
    // Inserted straight into the table, because the panel would refuse both names as look-alikes.
    // Such rows may still exist, and the panel has to handle them.
    nutzerAnlegen(47110, QStringLiteral("Administrator "), QStringLiteral("b"));
    oeffnen();
    for (const char* name : {"Erika Kasse", "administrator", "Administrator "}) {
        SCOPED_TRACE(name);
        aendern(QString::fromUtf8(name));
        EXPECT_TRUE(eingabemodus());
        // Not empty, so saving raises no question and the number of questions at the end comes
        // from the deletes alone.
        n->Edit_Offline_Passwort->setText(QStringLiteral("neu"));
        n->CornerButton_Benutzerverwaltung_Offline_OK->click();
        // Read from the row: a login with "Administrator " means the user
        // kept without the blank.
        EXPECT_TRUE(crypto::passwordMatchesHash(gespeichertesPasswort(47110, QString::fromUtf8(name)),
                                                QStringLiteral("neu")));
    }
    // Other users than before in part: Erika Kasse stays, so with "Administrator" two of the five
    // users are left at the end.
    for (const char* name : {"Max Muster", "administrator", "Administrator "}) {
        SCOPED_TRACE(name);
        env->messages().answers = {QMessageBox::Yes};
        loeschen(QString::fromUtf8(name));
        EXPECT_FALSE(nutzerNamen(47110).contains(QString::fromUtf8(name)));
    }
    // No text answer was queued in this test, and none may have been asked for.
    EXPECT_TRUE(env->messages().prompts.isEmpty());
    EXPECT_EQ(env->messages().questions.size(), 3u);
    EXPECT_EQ(nutzerNamen(47110), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Administrator")}));
}

// The prompt tells the user to leave the field empty if there is no password. Any text entered is
// then wrong and counts as a failed attempt.
TEST_F(AdministratorTest, AnAdministratorWithoutPasswordPassesWithAnEmptyEntry)
{
    env->db().exec(QStringLiteral("update nutzer set passwort = '' where nutzer = 'Administrator'"));
    const QString vorher = tabelle();
    env->messages().textAnswers = {QStringLiteral("admin-789")};
    aendern(QStringLiteral("Administrator"));
    EXPECT_FALSE(eingabemodus());
    // messagesShown holds the plain messages without prompts, so the refusal stands alone in it.
    EXPECT_EQ(env->messages().messagesShown, QStringList{aenderungAbgelehnt()});
    EXPECT_EQ(FehlversuchePasswort, 1);

    env->messages().textAnswers = {QString()};
    aendern(QStringLiteral("Administrator"));
    EXPECT_TRUE(eingabemodus());
    // The empty entry is accepted and resets the counter, just like a right password.
    EXPECT_EQ(FehlversuchePasswort, 0);
    // Passing the prompt must not store anything, not even a hash for the missing password.
    EXPECT_EQ(tabelle(), vorher);
}

// The limit is the one for logins, counted in the same FehlversuchePasswort, so trying at this
// prompt gives no extra attempts.
TEST_F(AdministratorTest, TheSixthAttemptAfterFiveWrongPasswordsEndsTheProgram)
{
    const QString vorher = tabelle();
    FehlversuchePasswort = 0;
    for (int i = 1; i <= 5; ++i) {
        codesBeginnen();
        env->messages().textAnswers = {QStringLiteral("falsch")};
        // Odd rounds change and even rounds delete: change in 1, 3 and 5, delete in 2 and 4. The
        // count goes on across both, so switching between them does not start it again.
        if (i % 2)
            aendern(QStringLiteral("Administrator"));
        else
            loeschen(QStringLiteral("Administrator"));
        EXPECT_EQ(env->messages().messagesShown, QStringList{i % 2 ? aenderungAbgelehnt() : loeschungAbgelehnt()});
        EXPECT_EQ(FehlversuchePasswort, i);
        // Five wrong entries are still tolerated; the program ends at the next one that is
        // confirmed.
        EXPECT_FALSE(programmBeendet());
    }
    // a cancelled prompt is no attempt
    env->messages().textAnswers = {std::nullopt};
    aendern(QStringLiteral("Administrator"));
    // The counter stands at 5 here, yet cancelling does not end the program.
    EXPECT_FALSE(programmBeendet());

    // even the right password does not help any more
    codesBeginnen();
    // The limit is checked before the password, so a right one is refused as well and does not
    // reset the counter.
    env->messages().textAnswers = {QStringLiteral("admin-789")};
    aendern(QStringLiteral("Administrator"));
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Das Programm wird beendet, da das Passwort mehrmals falsch eingegeben wurde.")});
    EXPECT_EQ(env->waits, std::vector<int>{3000});
    // The codes are compared in order, as ending the program is a sequence of steps.
    EXPECT_EQ(codes, (QList<qint64>{10001, 10000, 100}));
    EXPECT_TRUE(LoginLimitReached);
    EXPECT_FALSE(eingabemodus());
    // The attempt that ends the program must leave the table as it was and, as checked above, must
    // not open the entry.
    EXPECT_EQ(tabelle(), vorher);
}
