// The store settings screen: its start state, the locked fields once
// documents exist, the provider choice, saving with its generation, the
// administrator prompt and the delete protection.

#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

#include <functional>

namespace {

// Drives the settings screen through its widgets and click handlers, then compares what was
// stored, what DokuEinstellungen holds in memory and which messages were collected. Each test
// starts with a new screen and prepares its keys, users and documents before calling Init or a
// delete button, because the page that appears depends on them. The deletion tests start from
// Frame_Doku_Master and end on this screen, since both share the administrator prompt.
class DokuEinstellungenTest : public DokuTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first: the screen is constructed with Frame_Doku_Master, and
        // the helpers below use env and periode.
        DokuTest::SetUp();
        // The screen goes into the global pointer because a deletion started in Frame_Doku_Master
        // shows its prompt there. The member e is a short alias for the same object, so a test can
        // click in one frame and check the other.
        Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
        e = Frame_Doku_Einstellungen;
    }

    // Reads the key from the database for periode, so a test can tell what was saved from what
    // DokuEinstellungen holds in memory. A key that was never written reads as an empty string.
    QString schluessel(const QString& k) { return Form_DataCon->lesen_inhalt_sonstige_angaben(periode, k); }

    // Inserts one document for period p under the id p * 10, so period 5 gets id 50. A second call
    // for the same period would repeat the id. The row starts with actionflag 'I', which a
    // deletion changes to 'D'.
    void dokumentAnlegen(qint64 p)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server) values (?, 'I', ?, 1, 'a.pdf', 'a.pdf')"),
                       {p * 10, p});
    }

    // Stores the password exactly as handed in, so the caller picks the form the mode expects:
    // enciphered for the online test, a password hash for the local ones. The id is fixed at 99,
    // so a test that calls this repeatedly empties nutzer in between.
    void administrator(const QString& gespeichert)
    {
        env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values (99, 9, "
                                      "4711, 'Administrator', ?)"),
                       {gespeichert});
    }

    // One document of the period in the archive's grid, selected, on a
    // store with the delete protection as given.
    void belegImArchiv(bool loeschSchutz)
    {
        // A store that answers, without the document's file: a store that
        // cannot be reached would keep the document.
        speicherEinrichten(SpeicherArt::WebDAV);
        // DokuEinstellungen.Host is the address of the store set up just before, so this line
        // depends on that call. It rewrites the keys to add the delete protection, and
        // EinstellungenEinlesen then carries them into memory.
        schluesselSchreiben(periode, DokuEinstellungen.Host, verzeichnis, DokuServer::Benutzer, DokuServer::Passwort,
                            443, 1, loeschSchutz);
        Frame_Doku_Master->EinstellungenEinlesen();
        // A failed ASSERT leaves only this helper, not the test that called it; the calling test
        // goes on with whatever has been prepared so far.
        ASSERT_EQ(DokuEinstellungen.LoeschSchutz, loeschSchutz);
        // The helper can run twice in one test. Without this the second call would repeat the
        // document's id, and the row count of 1 below could not be relied on.
        env->db().exec(QStringLiteral("delete from dokumente"));
        dokumentAnlegen(periode);
        buchungZeigen(0);
        Frame_Doku_Master->Init(-1, 1);
        Frame_Doku_Master->RadioButtonOhneEinschraenkungClick();
        ASSERT_EQ(Frame_Doku_Master->StringGrid_Dokumente->rowCount(), 1);
    }

    // Reads the flag without naming a document, so it is meaningful only while dokumente holds a
    // single row, as belegImArchiv leaves it.
    QString flag() { return wert(QStringLiteral("select actionflag from dokumente")).toString(); }

    TFrame_Doku_Einstellungen* e = nullptr;
};

TEST_F(DokuEinstellungenTest, AClubWithoutStoreStartsOnTheEmptyStartPage)
{
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    // Two tab controls are nested: the argument of Init picks the outer page, while the stored
    // data decide between the start page and the details page inside it. With nothing stored the
    // start page comes up.
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemFTPVerbindung);
    EXPECT_EQ(e->TabControl_Doku_Einstellungen->activeTab(), e->TabItem_DokuEinstStart);
    EXPECT_EQ(e->EditFTPPort->text(), QStringLiteral("22"));
    // With nothing stored there is no access to block. The next test stores a provider and finds
    // CornerButtonVerbBlockieren enabled.
    EXPECT_FALSE(e->CornerButtonVerbBlockieren->isEnabled());
    EXPECT_FALSE(e->CornerButtonBlockierenAusStart->isEnabled());
    EXPECT_TRUE(e->EditFTPHost->isEnabled());
    EXPECT_FALSE(e->RadioButtonStratoHighDrive->isChecked());

    // No provider is ticked, so OK stops at a message. The whole list is compared, which also
    // shows that Init itself reported nothing.
    e->ButtonOk1Click();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte wählen Sie einen Anbieter aus.")});
    // WebDAV belongs to the start page.
    e->EditFTPHost->setText(QStringLiteral("HTTPS://dav.example.org"));
    // The scheme is typed in capitals, so the refusal shows that the check for a web address
    // ignores case.
    e->ButtonOKClick();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Bitte tragen Sie FTP- Verbindungsdaten ein. WebDAV / Http ist nur auf "
                                                 "der Startseite erlaubt."));
    // An address without https gets no credentials.
    e->RadioButtonAndererWebDAV->setChecked(true);
    e->EditAndererWebDAV->setText(QStringLiteral("http://dav.example.org"));
    e->EditBenutzername->setText(QStringLiteral("kasse"));
    e->EditPasswort->setText(QStringLiteral("geheim"));
    e->ButtonOk1Click();
    EXPECT_EQ(meldungen().last(),
              QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten:  Die Adresse des "
                             "WebDAV-Speichers muss mit „https://“ beginnen. Über eine unverschlüsselte Verbindung sendet "
                             "das Programm keine Zugangsdaten.\n\nBitte tragen Sie gültige Zugangsdaten zum Server ein "
                             "oder drücken Sie den Abbrechen-Button."));
    // None of the three refused attempts wrote anything: the host key still reads as empty.
    EXPECT_EQ(schluessel(DokuSchluessel::Host), QString());
}

TEST_F(DokuEinstellungenTest, AStoredProviderIsTickedAndItsPasswordNeverShown)
{
    // Init recognises a provider by host and port together. This host on port 443 ticks
    // RadioButtonMagentaCloud; the same host on 8443 further down ticks nothing.
    schluesselSchreiben(periode, DokuEndpunkt(3), QStringLiteral("/belege/"), QStringLiteral("kasse"),
                        QStringLiteral("Geheim"), 443, 1);
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    EXPECT_TRUE(e->RadioButtonMagentaCloud->isChecked());
    EXPECT_EQ(e->EditFTPPasswort->text(), QString());
    EXPECT_EQ(e->EditPasswort->text(), QString());
    EXPECT_EQ(e->EditFTPPasswort->placeholderText(), QStringLiteral("(unverändert)"));
    // While the field is empty, FTPPasswort() falls back to the stored password. The screen can
    // therefore leave the field blank, with only the placeholder hinting at a password, and still
    // work with the stored one.
    EXPECT_EQ(e->FTPPasswort(), QStringLiteral("Geheim"));
    EXPECT_TRUE(e->CornerButtonVerbBlockieren->isEnabled());
    EXPECT_TRUE(meldungen().isEmpty());

    // The same host on another port is an SFTP server: the warning first.
    schluesselSchreiben(periode, DokuEndpunkt(3), QStringLiteral("/belege/"), QStringLiteral("kasse"),
                        QStringLiteral("Geheim"), 8443, 1);
    // No answer is queued here, so the warning is not confirmed and Init returns false. With Yes
    // queued, the same call goes through and opens the details page.
    EXPECT_FALSE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    EXPECT_EQ(meldungen(), QStringList{SftpWarnung()});
    env->messages().answers = {QMessageBox::Yes};
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    EXPECT_EQ(e->TabControl_Doku_Einstellungen->activeTab(), e->TabItem_Doku_EinstDetails);
    EXPECT_FALSE(e->RadioButtonMagentaCloud->isChecked());
    // The delete protection page asks nothing.
    env->messages().texts.clear();
    // The store is still the one on port 8443 that raised the warning above, so the empty message
    // list shows that the requested page decides whether Init warns.
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tLoeschSchutz));
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemLoeschSchutz);
    EXPECT_TRUE(meldungen().isEmpty());
}

TEST_F(DokuEinstellungenTest, WithDocumentsInAnyPeriodOnlyPasswordAndProtectionChange)
{
    Periode vorjahr;
    vorjahr.begin = QDate(2023, 1, 1);
    vorjahr.ende = QDate(2023, 12, 31);
    const qint64 alt = periodeOeffnen(vorjahr);
    // Makes periode the current period again after the older one was opened. The only document
    // then belongs to a period other than the one being configured, and the fields must be locked
    // all the same.
    AktVereinsstammID = periode;
    dokumentAnlegen(alt);
    schluesselSchreiben(periode, QStringLiteral("https://dav.example.org"), QStringLiteral("/b/"), QStringLiteral("k"),
                        QStringLiteral("p"), 443, 1);
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    EXPECT_TRUE(e->RadioButtonAndererWebDAV->isChecked());
    // The casts give the different widget classes one common type, which the braced list needs. A
    // failure prints the object name, as the line alone would not tell which widget was still
    // enabled.
    for (QWidget* w : {static_cast<QWidget*>(e->EditFTPHost), static_cast<QWidget*>(e->EditFTPPort),
                       static_cast<QWidget*>(e->EditFTPVerzeichnis), static_cast<QWidget*>(e->EditFTPBenutzer),
                       static_cast<QWidget*>(e->EditBenutzername), static_cast<QWidget*>(e->RadioButtonGMX),
                       static_cast<QWidget*>(e->EditAndererWebDAV)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // isHidden() reports the button's own state; isVisible() would also be false if merely a
    // parent was not shown.
    EXPECT_TRUE(e->CornerButtonSelbstKonfig->isHidden());
    EXPECT_TRUE(e->EditFTPPasswort->isEnabled());
    EXPECT_TRUE(e->cbFTPLoeschSchutz->isEnabled());
}

TEST_F(DokuEinstellungenTest, SavingCutsTheClubFolderAndRaisesTheGenerationWhollyOrNotAtAll)
{
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    e->EditFTPHost->setText(QStringLiteral("sftp.example.org"));
    // The typed folder ends in the club's own folder, which the save cuts off: for period 5,
    // /users/anna/KFVFR_5/ is stored as /users/anna/. The program appends that folder itself when
    // it forms ServerVerzeichnis, so keeping it would double it.
    e->EditFTPVerzeichnis->setText(QStringLiteral("/users/anna/KFVFR_%1/").arg(periode));
    e->EditFTPBenutzer->setText(QStringLiteral("anna"));
    e->EditFTPPasswort->setText(QStringLiteral("Erstes"));
    e->cbFTPLoeschSchutz->setChecked(true);
    // Calls the save directly instead of pressing OK, which would test the connection first; no
    // server has to answer under this host name.
    e->EinstellungenSpeichern();
    EXPECT_EQ(schluessel(DokuSchluessel::Verzeichnis), QStringLiteral("/users/anna/"));
    EXPECT_EQ(schluessel(DokuSchluessel::Port), QStringLiteral("22"));
    EXPECT_EQ(schluessel(DokuSchluessel::LoeschSchutz), QStringLiteral("1"));
    EXPECT_EQ(schluessel(DokuSchluessel::EinstMaxNr), QStringLiteral("1"));
    EXPECT_TRUE(DokuEinstellungen.Geaendert);
    // The database must not hold the typed text, while DokuEinstellungen keeps the clear password
    // for use in the running program.
    EXPECT_FALSE(schluessel(DokuSchluessel::Passwort).contains(QStringLiteral("Erstes")));
    EXPECT_EQ(DokuEinstellungen.Passwort, QStringLiteral("Erstes"));
    EXPECT_TRUE(DokuEinstellungen.LoeschSchutz);

    // The second save without a typed password keeps the stored one.
    DokuEinstellungen.Geaendert = false;
    e->EditFTPPasswort->clear();
    e->EinstellungenSpeichern();
    EXPECT_EQ(schluessel(DokuSchluessel::EinstMaxNr), QStringLiteral("2"));
    // The generation rises from 1 to 2 although nothing was changed, whereas Geaendert stays false
    // because the store's data are the same. It was reset beforehand, since the first save had set
    // it.
    EXPECT_FALSE(DokuEinstellungen.Geaendert);
    EXPECT_EQ(DokuPasswortEntschluesseln(schluessel(DokuSchluessel::Passwort), 0), QStringLiteral("Erstes"));

    // A failure on the way leaves every key as it was.
    const QVariant vorher =
        env->db().scalar(QStringLiteral("select group_concat(referenz || '=' || inhalt, '|') from sonstige_angaben"));
    // The trigger lets the save fail at its generation number, when other keys may already be
    // written. In SQLite raise(abort) undoes just the failing statement, so the earlier keys
    // return to their old values only if the save rolls back its whole transaction.
    env->db().exec(QStringLiteral("create trigger halt before insert on sonstige_angaben when new.referenz = "
                                  "'DO_EinstMaxNr' begin select raise(abort, 'halt'); end"));
    // The user changes from anna to bernd so that the failing save has something new to write.
    // With identical values the comparison with vorher could succeed even without a rollback.
    e->EditFTPBenutzer->setText(QStringLiteral("bernd"));
    EXPECT_ANY_THROW(e->EinstellungenSpeichern());
    EXPECT_EQ(env->db().scalar(QStringLiteral("select group_concat(referenz || '=' || inhalt, '|') from "
                                              "sonstige_angaben")),
              vorher);

    env->messages().texts.clear();
    e->EditFTPHost->clear();
    // The trigger is still in place, so returning without an exception also shows that the missing
    // host stops the save before it reaches the generation number.
    e->EinstellungenSpeichern();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Es sind nicht alle Server-Einstellungen angegeben. Bitte "
                                                      "vervollständigen Sie alle Angaben.")});
}

TEST_F(DokuEinstellungenTest, BlockingStoresTheSentinelWithoutATestAndEndsTheProgram)
{
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    e->EditBenutzername->setText(QStringLiteral("kasse"));
    // No provider was ticked and no password typed; the click fills in both. It ticks
    // RadioButton1Und1, takes that provider's host and builds the folder from the user name, so
    // kasse becomes /users/kasse/.
    e->CornerButtonBlockierenAusStartClick();
    EXPECT_TRUE(e->RadioButton1Und1->isChecked());
    EXPECT_EQ(schluessel(DokuSchluessel::Host), DokuEndpunkt(2));
    EXPECT_EQ(schluessel(DokuSchluessel::Verzeichnis), QStringLiteral("/users/kasse/"));
    // A fixed text takes the place of a real password. It is enciphered like one, so it has to be
    // deciphered before it can be compared.
    EXPECT_EQ(DokuPasswortEntschluesseln(schluessel(DokuSchluessel::Passwort), 0), QStringLiteral("QOLBW3&#k!QOL"));
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Die Zugangsdaten zur Belegablage wurden geändert.")));
}

TEST_F(DokuEinstellungenTest, OnlineTheAdministratorPromptWaitsLongerAfterEveryWrongPassword)
{
    OnlineModus = 1;
    // The server's users keep an enciphered password.
    const QString verschluesselt = [] {
        TForm_Verschl_XQ x;
        AesStringCipher c;
        // The key is formed with 4711, the same vereinsnummer that administrator() gives the user.
        // The two have to agree for the prompt to accept the password.
        c.setKey(AnmeldpaschlBilden(x.SHAHash, QStringLiteral("4711")));
        return c.encrypt(QStringLiteral("Admin 1!"));
    }();
    administrator(verschluesselt);
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tLoeschSchutz));
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
    // Drops the waits recorded so far, so that the list checked below holds one entry for each
    // password tried.
    env->waits.clear();
    // The first attempt differs from the right password only in the case of its first letter, so
    // it also shows that case counts.
    for (const char* falsch : {"admin 1!", "x"}) {
        e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QString::fromLatin1(falsch));
        e->CornerButtonPWDOkClick();
    }
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt."),
                                        QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt.")}));
    // Trailing blanks are no part of the password.
    e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("Admin 1!  "));
    e->Edit_Auswahl_Nutzerverw_Start_PasswortKeyDown(13);
    // The wait comes before the check and grows by 2000 with each wrong password so far: 0 for the
    // first try, 2000 for the second, 4000 for the third. The third is served although its
    // password is right. Key 13, Enter, takes the same path as the OK button.
    EXPECT_EQ(env->waits, (std::vector<int>{0, 2000, 4000}));
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemLoeschSchutz);
    // Showing the prompt again starts without waiting.
    PasswortabfrageZeigen(e);
    EXPECT_EQ(e->m_iIntegerdurchlauf, 0);
    // The mode is a global. The checks above are EXPECTs, which carry on after a failure, so the
    // online mode is left again even when one of them fails.
    OnlineModus = 2;
}

TEST_F(DokuEinstellungenTest, OfflineALocalAdministratorGuardsTheStoreAndItsDeleteProtection)
{
    // Otherwise anyone could switch the protection off and then delete.
    administrator(crypto::passwordHash(QStringLiteral("Verwalter!")));
    // Pairs each requested page with the tab that must follow the prompt. The screen has to
    // remember the request while the prompt is open, because the right password leads on to that
    // page and not to a fixed one.
    const std::pair<TStartTab, TTabItem*> faelle[] = {{TStartTab::tFTP, e->TabItemFTPVerbindung},
                                                      {TStartTab::tLoeschSchutz, e->TabItemLoeschSchutz}};
    for (const auto& [tab, seite] : faelle) {
        EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, tab));
        EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
        e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("verwalter!"));
        e->CornerButtonPWDOkClick();
        EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
        e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("Verwalter!"));
        e->CornerButtonPWDOkClick();
        EXPECT_EQ(e->TabControl1->activeTab(), seite);
    }
    // The messages are not cleared between the two rounds: one for each wrong password, none for
    // the right ones.
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt."),
                                        QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt.")}));
}

TEST_F(DokuEinstellungenTest, UnderDeleteProtectionALocalAdministratorConfirmsTheDeletion)
{
    belegImArchiv(true);
    administrator(crypto::passwordHash(QStringLiteral("Verwalter!")));
    // The click deletes nothing yet. It opens the prompt on the settings screen and sets
    // m_PasswortAbfrageFuerLoeschen, which makes the right password carry out the deletion instead
    // of opening a settings page. Init is not needed for this path.
    Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
    EXPECT_TRUE(e->m_PasswortAbfrageFuerLoeschen);
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
    e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("falsch"));
    e->CornerButtonPWDOkClick();
    EXPECT_EQ(flag(), QStringLiteral("I"));
    // The right password deletes (the file was never on the store).
    e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("Verwalter!"));
    e->CornerButtonPWDOkClick();
    EXPECT_FALSE(e->m_PasswortAbfrageFuerLoeschen);
    // A deletion marks the row with 'D' and does not remove it, which is why flag() can still read
    // it.
    EXPECT_EQ(flag(), QStringLiteral("D"));
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Folgende Dateien wurden nicht gefunden:")));
    // The password takes the place of the yes/no question; asking both would be a change in
    // behaviour.
    EXPECT_TRUE(env->messages().questions.empty());
}

TEST_F(DokuEinstellungenTest, OnALocalClubWithoutAdministratorNoDocumentIsDeletedUnasked)
{
    // Under protection nobody may delete without the administrator; without
    // protection the user is asked first.
    for (const bool schutz : {true, false}) {
        SCOPED_TRACE(schutz ? "protection on" : "protection off");
        belegImArchiv(schutz);
        env->messages().texts.clear();
        env->messages().questions.clear();
        // No is queued in both rounds. Under protection it must stay unused, because the refusal
        // is a plain message and no question; without protection it keeps the document.
        env->messages().answers = {QMessageBox::No};
        Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
        EXPECT_FALSE(e->m_PasswortAbfrageFuerLoeschen);
        EXPECT_EQ(flag(), QStringLiteral("I"));
        // After a refusal the button has to stay usable: the second click below works on the same
        // selection without preparing it again.
        EXPECT_TRUE(Frame_Doku_Master->ButtonMarkierteSpeichernLoeschen->isEnabled());
        if (schutz) {
            EXPECT_TRUE(env->messages().questions.empty());
            ASSERT_EQ(meldungen().size(), 1);
            EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Für die Belegablage ist der Löschschutz aktiviert")))
                << meldungen()[0].toStdString();
            EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("noch kein Nutzer \"Administrator\" angelegt")));
            continue;
        }
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().questions[0].text, QStringLiteral("Möchten Sie den ausgewählten Beleg löschen?"));
        env->messages().answers = {QMessageBox::Yes};
        Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
        EXPECT_EQ(flag(), QStringLiteral("D"));
    }
}

// The one prompt guards the settings and a deletion under the delete
// protection; each time it says which of them it guards.
TEST_F(DokuEinstellungenTest, TheAdministratorPromptSaysWhetherItGuardsTheSettingsOrADeletion)
{
    belegImArchiv(true);
    administrator(crypto::passwordHash(QStringLiteral("Verwalter!")));
    const QString einstellungen = QStringLiteral("Die Einstellungen können nur durch den Administrator geändert werden.");
    // The deletion comes before and after the settings case on purpose. Both texts must be set
    // each time the prompt opens; a text set just once, or in one direction only, would show up in
    // the second or third row.
    const struct {
        const char* weg;
        std::function<void()> oeffnen;
        QString nurAdmin;
        QString hinweis;
    } faelle[] = {
        {"Markierten Beleg löschen", [] { Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick(); },
         QStringLiteral("Für die Belegablage ist der Löschschutz aktiviert: Belege können nur mit dem Passwort des "
                        "Administrators gelöscht werden."),
         QStringLiteral("Bitte geben Sie das Administrator Passwort ein, um den ausgewählten Beleg zu löschen:")},
        {"Löschschutz", [this] { e->Init(TModusEinstellungen::mNormal, TStartTab::tLoeschSchutz); }, einstellungen,
         QStringLiteral("Bitte geben Sie das Administrator Passwort ein:")},
        {"Markierten Beleg löschen, again", [] { Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick(); },
         QStringLiteral("Für die Belegablage ist der Löschschutz aktiviert: Belege können nur mit dem Passwort des "
                        "Administrators gelöscht werden."),
         QStringLiteral("Bitte geben Sie das Administrator Passwort ein, um den ausgewählten Beleg zu löschen:")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.weg);
        f.oeffnen();
        ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
        EXPECT_EQ(e->Text_NurAdmin->text(), f.nurAdmin);
        EXPECT_EQ(e->Label_AdminHinweis->text(), f.hinweis);
        // Cancelling ends the pending request, so the next case starts afresh. The flag stays 'I',
        // also after the prompts that guarded a deletion.
        e->ButtonPWDAbbrechenClick();
        EXPECT_EQ(flag(), QStringLiteral("I"));
    }
}

using ServerEinstellungenTest = DokuEinstellungenTest;

// The alias reuses the fixture but gives these tests a suite name of their own, by which a test
// filter can select them.
TEST_F(ServerEinstellungenTest, AnotherWebDavStoreIsTestedAndSavedFromTheStartPage)
{
    speicherEinrichten(SpeicherArt::WebDAV);
    // The server stays up while its settings are removed, so Init finds no configured store and
    // the address has to be typed in like a new one.
    env->db().exec(QStringLiteral("delete from sonstige_angaben"));
    EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
    e->RadioButtonAndererWebDAV->setChecked(true);
    e->EditAndererWebDAV->setText(dokuServer().webdavHost());
    e->EditBenutzername->setText(DokuServer::Benutzer);
    e->EditPasswort->setText(DokuServer::Passwort);
    e->ButtonVerbTestenAusStartClick();
    e->EditFTPVerzeichnis->setText(verzeichnis);
    e->CornerButtonVerbTestenClick();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Verbindung zum Server konnte erfolgreich hergestellt werden."))
        << meldungen().join(u'|').toStdString();
    e->ButtonOk1Click();
    EXPECT_EQ(schluessel(DokuSchluessel::Host), dokuServer().webdavHost());
    EXPECT_EQ(schluessel(DokuSchluessel::Verzeichnis), verzeichnis);
    EXPECT_EQ(schluessel(DokuSchluessel::Port), QStringLiteral("443"));
    // The key keeps the plain folder, and the value in memory adds the club's folder for the
    // period. This is the counterpart of the cut made when saving.
    EXPECT_EQ(DokuEinstellungen.ServerVerzeichnis, verzeichnis + QStringLiteral("KFVFR_%1/").arg(periode));
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Die Zugangsdaten zur Belegablage wurden geändert.")));
}

TEST_F(ServerEinstellungenTest, TheDeleteProtectionOfAnSftpStoreIsSavedFromItsPage)
{
    // An SFTP store has no provider to tick; its OK tests and saves all the same.
    speicherEinrichten(SpeicherArt::SFTP);
    administrator(crypto::passwordHash(QStringLiteral("Verwalter!")));
    for (const bool an : {true, false}) {
        // Each round calls Init again and meets the prompt again: a password accepted in the first
        // round does not carry over.
        EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tLoeschSchutz));
        e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QStringLiteral("Verwalter!"));
        e->CornerButtonPWDOkClick();
        ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemLoeschSchutz);
        e->cbFTPLoeschSchutz->setChecked(an);
        e->ButtonOk1Click();
        EXPECT_EQ(schluessel(DokuSchluessel::LoeschSchutz), an ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(DokuEinstellungen.LoeschSchutz, an);
    }
    // The store itself stays, so the program goes on.
    EXPECT_EQ(schluessel(DokuSchluessel::Host), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(DokuEinstellungen.Passwort, DokuServer::Passwort);
    // Each of the two saves raises the generation by one, from 1 to 3.
    EXPECT_EQ(schluessel(DokuSchluessel::EinstMaxNr), QStringLiteral("3"));
    // Switching the protection leaves host and password alone, so the message about changed access
    // data, seen after saving a new store, must not appear.
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// The delete protection goes on only where a user "Administrator" exists
// and off only with his password, as a protected deletion does; a refusal
// says why and leaves the protection as it was, stored and shown.
TEST_F(ServerEinstellungenTest, TheDeleteProtectionChangesOnlyWithTheAdministrator)
{
    speicherEinrichten(SpeicherArt::SFTP);
    const QString anlegen = QStringLiteral("Für diesen Verein ist noch kein Nutzer \"Administrator\" angelegt.");
    // In each row vorher is the stored protection, angekreuzt the tick set on the page and nachher
    // what must be stored at the end. In "off, wrong password" the page is never reached, so the
    // tick is not touched and the value stays 1.
    const struct {
        const char* fall;
        bool administrator;
        bool vorher, angekreuzt;
        const char* passwort;  // nullptr: the prompt is left with "Abbrechen"
        bool nachher;
        QString meldung;  // the part of the one message; empty: none
    } faelle[] = {
        {"on without administrator", false, false, true, "", false,
         anlegen + QStringLiteral(" Bitte legen Sie ihn auf dem Startbildschirm unter \"Nutzer und Passwörter\" an. Der "
                                  "Löschschutz bleibt ausgeschaltet.")},
        {"off without administrator", false, true, false, "", true,
         anlegen + QStringLiteral(" Bitte legen Sie ihn auf dem Startbildschirm unter \"Nutzer und Passwörter\" an. Der "
                                  "Löschschutz bleibt aktiviert.")},
        {"off, wrong password", true, true, false, "verwalter!", true,
         QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt.")},
        {"off, prompt cancelled", true, true, false, nullptr, true, {}},
        {"off with his password", true, true, false, "Verwalter!", false, {}},
        {"on with his password", true, false, true, "Verwalter!", true, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        env->db().exec(QStringLiteral("delete from nutzer"));
        if (f.administrator)
            administrator(crypto::passwordHash(QStringLiteral("Verwalter!")));
        // An update works only because speicherEinrichten has already written this key; on a
        // missing row it would change nothing and the case would start from the wrong state.
        env->db().exec(QStringLiteral("update sonstige_angaben set inhalt = ? where referenz = ?"),
                       {f.vorher ? QStringLiteral("1") : QStringLiteral("0"), DokuSchluessel::LoeschSchutz});
        env->messages().texts.clear();
        ASSERT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tLoeschSchutz));
        if (f.administrator) {
            ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
            if (!f.passwort) {
                e->ButtonPWDAbbrechenClick();
            } else {
                e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QString::fromUtf8(f.passwort));
                e->CornerButtonPWDOkClick();
            }
        }
        // Whoever reached the page changes the tick and presses OK.
        if (e->TabControl1->activeTab() == e->TabItemLoeschSchutz) {
            e->cbFTPLoeschSchutz->setChecked(f.angekreuzt);
            e->ButtonOk1Click();
        }
        EXPECT_EQ(schluessel(DokuSchluessel::LoeschSchutz), f.nachher ? QStringLiteral("1") : QStringLiteral("0"));
        if (f.meldung.isEmpty()) {
            EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(meldungen()[0].contains(f.meldung)) << meldungen()[0].toStdString();
        // Without an administrator the page was open and its tick had been changed, so the refusal
        // must set it back to the stored value. With one, a refusal happens at the prompt, before
        // the tick can be touched.
        if (!f.administrator) {
            EXPECT_EQ(e->cbFTPLoeschSchutz->isChecked(), f.vorher);
        }
    }
}

} // namespace
