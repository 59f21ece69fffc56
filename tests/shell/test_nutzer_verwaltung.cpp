// The user administration of a club kept locally.

#include "test_start_fixture.h"

#include "platform/AppError.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>

namespace {

class NutzerverwaltungTest : public AnmeldungTest {
protected:
    void SetUp() override
    {
        AnmeldungTest::SetUp();
        vereinAnlegen(47110, QStringLiteral("TSV Musterstadt"));
        n = Frame_Sys_Nutzer;
        oeffnen();
    }

    void oeffnen()
    {
        NutzerVereinsnummer = QStringLiteral("47110");
        NutzerVereinsname = QStringLiteral("TSV Musterstadt");
        NutzerModus = QStringLiteral("Nutzer_ändern");
        n->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        RechteckSignalSenden(n->Rect_Nutzerbearbeiten_offline, 1.0);
    }

    void neu(const QString& name, const QString& passwort)
    {
        n->CornerButton_Benutzerverwalten_offline_Neu->click();
        n->Edit_Offline_Nutzername->setText(name);
        n->Edit_Offline_Passwort->setText(passwort);
        n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    }

    void markieren(const QString& name)
    {
        TStringGrid* g = n->StringGrid_Nutzer_Offline;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(0, r) == name)
                g->selectRow(r);
    }

    QStringList liste() const
    {
        QStringList namen;
        for (int r = 0; r < n->StringGrid_Nutzer_Offline->rowCount(); ++r)
            namen << n->StringGrid_Nutzer_Offline->cells(0, r);
        return namen;
    }

    bool anmeldbar(const QString& name, const QString& passwort)
    {
        FehlversuchePasswort = 0;
        return n->PaPruef_lokal(QStringLiteral("47110"), name, passwort);
    }

    bool eingabemodus() const
    {
        return !n->Rectangle_Benutzerverwaltung_Offline_OK->isHidden() && !n->StringGrid_Nutzer_Offline->isEnabled();
    }

    TFrame_Sys_Nutzer* n = nullptr;
};

} // namespace

TEST_F(NutzerverwaltungTest, AClubWithoutUsersWaitsForItsFirstUser)
{
    EXPECT_TRUE(eingabemodus());
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->rowCount(), 0);
    EXPECT_TRUE(n->Edit_Offline_Nutzername->isEnabled());
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // cancelling says what is missing; ending is refused
    n->CornerButton_Benutzerverwaltung_Offline_Abbrechen->click();
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();
    EXPECT_EQ(env->messages().texts,
              (QStringList{QStringLiteral("Um mit dem Programm arbeiten zu können, müssen Sie mindestens einen "
                                          "gültigen Benutzer anlegen."),
                           QStringLiteral("Sie müssen mindestens einen Nutzer anlegen, um im Programm arbeiten zu "
                                          "können.")}));
    EXPECT_EQ(overlayPanel(), n->Rect_Nutzerbearbeiten_offline);
    EXPECT_TRUE(eingabemodus());

    // the buttons that act on a marked user do nothing without one
    n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
    EXPECT_TRUE(n->Edit_Offline_Nutzername->isEnabled());

    n->Edit_Offline_Nutzername->setText(QStringLiteral("Erika Kasse"));
    n->Edit_Offline_Passwort->setText(QStringLiteral("geheim-123"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    EXPECT_EQ(liste(), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_FALSE(eingabemodus());
    EXPECT_TRUE(n->StringGrid_Nutzer_Offline->isColumnHidden(1));
    EXPECT_EQ(n->StringGrid_Nutzer_Offline->cells(1, 0), QStringLiteral("4711000000001"));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select zaehler from nutzer where id = 4711000000001")).toInt(), 1);
}

TEST_F(NutzerverwaltungTest, PasswordsAreStoredAsSaltedHashes)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Max Beisitzer"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Ohne Passwort"), QString());
    const QString erika = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    const QString max = gespeichertesPasswort(47110, QStringLiteral("Max Beisitzer"));
    EXPECT_TRUE(erika.startsWith(QStringLiteral("pbkdf2-sha256$600000$"))) << erika.toStdString();
    EXPECT_FALSE(erika.contains(QStringLiteral("geheim")));
    // a salt of its own: the same password gives another text
    EXPECT_NE(erika, max);
    EXPECT_THROW(Form_Sys_Update_Anmeld->Anmeldpaentschl(erika, QStringLiteral("47110")), AppError);
    EXPECT_TRUE(gespeichertesPasswort(47110, QStringLiteral("Ohne Passwort")).isEmpty());
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Ohne Passwort"), QString()));
    EXPECT_FALSE(anmeldbar(QStringLiteral("Ohne Passwort"), QStringLiteral("geheim-123")));
    EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), erika);
    EXPECT_EQ(nutzerNamen(47110),
              (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("Max Beisitzer"), QStringLiteral("Ohne Passwort")}));
}

TEST_F(NutzerverwaltungTest, AnOldEncipheredPasswordLogsInOnceAndIsThenAHash)
{
    nutzerAnlegen(47110, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    const QString alt = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    ASSERT_EQ(Form_Sys_Update_Anmeld->Anmeldpaentschl(alt, QStringLiteral("47110")), QStringLiteral("geheim-123"));

    // a wrong password changes nothing, in either form
    for (const char* falsch : {"geheim-12", "geheim-1234", "Geheim-123", ""}) {
        EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QString::fromUtf8(falsch))) << falsch;
        EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), alt);
    }
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    const QString neu = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    EXPECT_TRUE(neu.startsWith(QStringLiteral("pbkdf2-sha256$"))) << neu.toStdString();
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    for (const char* falsch : {"geheim-12", "geheim-1234", "Geheim-123", ""})
        EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QString::fromUtf8(falsch))) << falsch;
    EXPECT_EQ(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")), neu);
    EXPECT_EQ(env->messages().texts.count(QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.")), 8);
}

TEST_F(NutzerverwaltungTest, TheLocalCopyOfAServersUsersIsAHashAfterALocalLoginToo)
{
    // The copy is read when the server cannot be reached; the server's own
    // row follows at the next login there.
    vereinAnlegen(52000, QStringLiteral("Online-Verein"), QStringLiteral("online"));
    nutzerAnlegen(52000, QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    FehlversuchePasswort = 0;
    EXPECT_TRUE(n->PaPruef_lokal(QStringLiteral("52000"), QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    const QString kopie = gespeichertesPasswort(52000, QStringLiteral("Erika Kasse"));
    EXPECT_TRUE(crypto::isPasswordHash(kopie)) << kopie.toStdString();
    EXPECT_TRUE(n->PaPruef_lokal(QStringLiteral("52000"), QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    EXPECT_EQ(gespeichertesPasswort(52000, QStringLiteral("Erika Kasse")), kopie);
}

TEST_F(NutzerverwaltungTest, NewUsersThatAreRefused)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    struct Fall {
        const char* name;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"Erika Kasse",
         "Es ist bereits ein Nutzer mit diesem Namen angelegt. Bitte wählen Sie einen anderen Nutzernamen aus."},
        {"", "Bitte geben Sie einen gültigen Nutzernamen ein."},
        {"   ", "Bitte geben Sie einen gültigen Nutzernamen ein."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        env->messages().texts.clear();
        neu(QString::fromUtf8(f.name), QStringLiteral("anders"));
        EXPECT_EQ(env->messages().texts, QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_EQ(nutzerNamen(47110), QStringList{QStringLiteral("Erika Kasse")});
        // the entry stays for a correction
        EXPECT_TRUE(eingabemodus());
    }
    // names differing only in case are two users; another club may use the same name
    neu(QStringLiteral("erika kasse"), QStringLiteral("klein"));
    EXPECT_EQ(nutzerNamen(47110), (QStringList{QStringLiteral("Erika Kasse"), QStringLiteral("erika kasse")}));
    vereinAnlegen(81500, QStringLiteral("Chor Harmonie"));
    NutzerVereinsnummer = QStringLiteral("81500");
    n->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("chor"));
    EXPECT_EQ(nutzerNamen(81500), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_EQ(env->db().scalar(QStringLiteral("select id from nutzer where vereinsnummer = 81500")).toLongLong(),
              8150000000001LL);
}

TEST_F(NutzerverwaltungTest, ChangingAPasswordMeansTypingTheNewOne)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    neu(QStringLiteral("Max Muster"), QStringLiteral("max"));
    markieren(QStringLiteral("Erika Kasse"));
    n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
    EXPECT_TRUE(eingabemodus());
    EXPECT_FALSE(n->Edit_Offline_Nutzername->isEnabled());
    EXPECT_EQ(n->Edit_Offline_Nutzername->text(), QStringLiteral("Erika Kasse"));
    // the stored password is never shown
    EXPECT_TRUE(n->Edit_Offline_Passwort->text().isEmpty());

    n->Edit_Offline_Passwort->setText(QStringLiteral("neu-456"));
    n->CornerButton_Benutzerverwaltung_Offline_OK->click();
    EXPECT_FALSE(eingabemodus());
    EXPECT_FALSE(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")).contains(QStringLiteral("neu")));
    EXPECT_FALSE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QStringLiteral("neu-456")));
    EXPECT_TRUE(anmeldbar(QStringLiteral("Max Muster"), QStringLiteral("max")));
    EXPECT_EQ(nutzerNamen(47110).size(), 2);
}

TEST_F(NutzerverwaltungTest, AnEmptyNewPasswordIsSavedOnlyWhenConfirmed)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    const QString vorher = gespeichertesPasswort(47110, QStringLiteral("Erika Kasse"));
    for (auto antwort : {QMessageBox::No, QMessageBox::Yes}) {
        markieren(QStringLiteral("Erika Kasse"));
        n->CornerButton_Benutzerverwaltung_Offline_aendern->click();
        env->messages().answers = {antwort};
        n->CornerButton_Benutzerverwaltung_Offline_OK->click();
        ASSERT_FALSE(env->messages().questions.empty());
        EXPECT_EQ(env->messages().questions.back().text,
                  QStringLiteral("Sie haben kein neues Anwendungspasswort eingegeben.\r\rMöchten Sie den Nutzer "
                                 "\"Erika Kasse\" zukünftig ohne Passwort anmelden lassen?"));
        EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::No);
    }
    EXPECT_NE(vorher, QString());
    EXPECT_TRUE(gespeichertesPasswort(47110, QStringLiteral("Erika Kasse")).isEmpty());
    EXPECT_TRUE(anmeldbar(QStringLiteral("Erika Kasse"), QString()));
}

TEST_F(NutzerverwaltungTest, TheLastUserCannotBeDeleted)
{
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    markieren(QStringLiteral("Erika Kasse"));
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    EXPECT_EQ(env->messages().texts,
              (QStringList{QStringLiteral("Es befinden sich keine Nutzer im Programm, die gelöscht werden können."),
                           QStringLiteral("Es befindet sich nur ein Nutzer im Programm. Da mindestens ein Nutzer im "
                                          "Programm angelegt sein muss, können Sie diesen nicht löschen.")}));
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
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, QStringLiteral("Möchten Sie den Nutzer \"Max Muster\" löschen?"));
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(nutzerNamen(47110).size(), 2);

    env->messages().answers = {QMessageBox::Yes};
    n->CornerButton_Benutzerverwalten_offline_Loeschen->click();
    EXPECT_EQ(nutzerNamen(47110), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_EQ(liste(), QStringList{QStringLiteral("Erika Kasse")});
    EXPECT_FALSE(anmeldbar(QStringLiteral("Max Muster"), QStringLiteral("max")));
}

TEST_F(NutzerverwaltungTest, EndingGoesBackToWhoOpenedTheAdministration)
{
    neu(QStringLiteral("Erika Kasse"), QStringLiteral("geheim-123"));
    n->CornerButton_Benutzerverwalten_offline_Beenden->click();
    EXPECT_EQ(overlayPanel(), Frame_Sys_Start->Rectangle_Background);

    // the commands only, not what their receivers then do
    QStringList befehle;
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] { befehle << Befehlsname; });
    struct Fall {
        const char* modus;
        QStringList befehle;
    };
    const Fall faelle[] = {
        {"Nutzer_ändern", {QStringLiteral("Start_zurueck_zu_start")}},
        {"Verein_registrieren", {QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung")}},
        {"Offline_nach_online", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.modus);
        NutzerModus = QString::fromUtf8(f.modus);
        befehle.clear();
        n->CornerButton_Benutzerverwalten_offline_Beenden->click();
        EXPECT_EQ(befehle, f.befehle);
    }
}

TEST_F(NutzerverwaltungTest, LeavingAFieldRemovesApostrophes)
{
    const QList<QLineEdit*> felder = {n->Edit_Offline_Nutzername, n->Edit_Offline_Passwort, n->Edit_Online_Name,
                                      n->Edit_Nutzer_Pass_Nutzer, n->Edit_Nutzer_Pass_PassAlt,
                                      n->Edit_Nutzer_Pass_PassNeu};
    for (QLineEdit* feld : felder) {
        SCOPED_TRACE(feld->objectName().toStdString());
        env->messages().texts.clear();
        feld->setText(QStringLiteral("D'Artagnan"));
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(feld, &weg);
        EXPECT_EQ(feld->text(), QStringLiteral("DArtagnan"));
        EXPECT_EQ(env->messages().texts.size(), 1);
    }
}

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
        auto* zeigen = feld->parentWidget()->findChild<QAbstractButton*>(feld->objectName() + QStringLiteral("_Zeigen"));
        ASSERT_NE(zeigen, nullptr);
        zeigen->click();
        EXPECT_EQ(feld->echoMode(), QLineEdit::Normal);
        zeigen->click();
        EXPECT_EQ(feld->echoMode(), QLineEdit::Password);
    }
}
