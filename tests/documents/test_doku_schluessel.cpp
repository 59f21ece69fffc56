// The host key of an SFTP store: a key met for the first time is confirmed
// once by the user; a store that comes back with another key is refused
// everywhere, named with both fingerprints, until the administrator confirms
// the new key in the store settings. The store is an rclone server on
// 127.0.0.1 that is started again on its port with a new key.

#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Checks how the archive treats the host key of its SFTP store by running an rclone server whose
// key can be exchanged between steps. The fixture makes two keys, starts the server with the first
// and points the store settings at it; restarting it on the same port with another key makes a
// known host look changed. The tests then go through the connection test, the archive and the
// settings page, and compare the recorded messages, the known_hosts file and the club folder after
// each step. Answers to questions must be queued before the step that asks them.
const QString AdminPasswort = QStringLiteral("Verwalter!");

class ServerHostschluesselTest : public DokuTest {
protected:
    // A key pair made by ssh-keygen. An empty fingerabdruck means that one of the ssh-keygen calls
    // failed, so SetUp checks it before a server is started with the key.
    struct Schluessel {
        QString datei;        // the private key rclone serves with
        QString oeffentlich;  // the base64 part of the public key, as known_hosts keeps it
        QString fingerabdruck;
    };

    // The order matters: the settings carry the port of the server, so the server has to run
    // before they are written, and the archive reads them after that. Both keys are made
    // beforehand, because a test needs the second one for the restart.
    void SetUp() override
    {
        DokuTest::SetUp();
        speicherEinrichten(SpeicherArt::SFTP);
        ASSERT_TRUE(schluesselOrdner.isValid());
        alt = schluesselMachen(QStringLiteral("alt"));
        neu = schluesselMachen(QStringLiteral("neu"));
        ASSERT_FALSE(alt.fingerabdruck.isEmpty());
        ASSERT_FALSE(neu.fingerabdruck.isEmpty());
        serverStarten(alt);
        schluesselSchreiben(periode, QStringLiteral("127.0.0.1"), verzeichnis, DokuServer::Benutzer,
                            DokuServer::Passwort, server->port(), 2);
        ASSERT_TRUE(Frame_Doku_Master->EinstellungenEinlesen());
        // The settings page asks for this user's password before it shows the store. The table
        // takes the hash, while the tests type AdminPasswort in plain text.
        env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values (99, 9, "
                                      "4711, 'Administrator', ?)"),
                       {crypto::passwordHash(AdminPasswort)});
    }

    // The server is stopped first, so that it no longer serves the shared data folder while the
    // base fixture takes its own things down.
    void TearDown() override
    {
        server.reset();
        DokuTest::TearDown();
    }

    // A fresh ed25519 key and its fingerprint as OpenSSH states it.
    Schluessel schluesselMachen(const QString& name)
    {
        Schluessel s;
        s.datei = schluesselOrdner.path() + u'/' + name;
        QProcess p;
        // The passphrase is given with -N, so ssh-keygen does not stop to prompt for one and run
        // into the 20 second limit.
        p.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                               QStringLiteral("-N"), QString(), QStringLiteral("-f"), s.datei});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return s;
        p.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                                               QStringLiteral("-f"), s.datei + QStringLiteral(".pub")});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return s;
        // ssh-keygen -l prints the key length, the fingerprint, the comment and the type separated
        // by blanks, for example "256 SHA256:... name (ED25519)", so part 1 is the fingerprint
        // with its SHA256 prefix. value(1) gives an empty string instead of failing when the
        // output is shorter.
        s.fingerabdruck = QString::fromLatin1(p.readAllStandardOutput()).split(u' ').value(1);
        // The .pub file has the form "ssh-ed25519 AAAA... comment"; part 1 is the base64 text that
        // also stands in the known_hosts line of the host.
        s.oeffentlich = QString::fromLatin1(lesen(s.datei + QStringLiteral(".pub"))).split(u' ').value(1);
        return s;
    }

    // The store's server with the key, on the port it had before.
    void serverStarten(const Schluessel& s)
    {
        // The port is read before the old server goes. known_hosts keeps a key by host and port,
        // so on another port the new key would count as a first meeting and not as a change.
        const quint16 port = server ? server->port() : 0;
        // The old process must have given up the port before its successor can listen on it.
        server.reset();
        // The data folder stays the same through a restart, so the documents are still there and
        // just the key differs. With a directory cache time of 0s rclone does not answer from an
        // old listing when the tests change files on disk.
        server = std::make_unique<RcloneServer>(
            QStringLiteral("sftp"), dokuServer().daten(),
            QStringList{QStringLiteral("--user"), DokuServer::Benutzer, QStringLiteral("--pass"), DokuServer::Passwort,
                        QStringLiteral("--dir-cache-time"), QStringLiteral("0s"), QStringLiteral("--key"), s.datei},
            schluesselOrdner.path() + QStringLiteral("/cache"), port);
        ASSERT_TRUE(server->running()) << server->error().toStdString();
    }

    QString knownHosts() { return QString::fromLatin1(lesen(TForm_Doku_Datacon::KnownHostsDatei())); }

    // Answers left over from one step are dropped too, so they cannot answer a question of the
    // next. A step therefore queues its answers after this call. The list messagesShown is not
    // touched here.
    void meldungenLeeren()
    {
        env->messages().texts.clear();
        env->messages().questions.clear();
        env->messages().opened.clear();
        env->messages().answers.clear();
    }

    // The archive shows the period's one document, selected.
    void belegWaehlen()
    {
        Frame_Doku_Master->Init(-1, 1);
        Frame_Doku_Master->RadioButtonOhneEinschraenkungClick();
        Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    }

    // The settings of the store, opened by the administrator.
    TFrame_Doku_Einstellungen* einstellungenOeffnen()
    {
        // The frame is kept in a global pointer and reused, so a second opening works on the same
        // object.
        if (!Frame_Doku_Einstellungen)
            Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
        TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
        env->messages().answers.push_back(QMessageBox::Yes); // the SFTP warning
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest need a function that
        // returns void.
        EXPECT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
        e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(AdminPasswort);
        e->CornerButtonPWDOkClick();
        EXPECT_EQ(e->TabControl_Doku_Einstellungen->activeTab(), e->TabItem_Doku_EinstDetails);
        return e;
    }

    QTemporaryDir schluesselOrdner;
    Schluessel alt, neu;
    std::unique_ptr<RcloneServer> server;
};

// The cases build on one another and must keep their order: "known since" passes without a
// question because "confirmed" has put the key into known_hosts just before.
TEST_F(ServerHostschluesselTest, AKeyMetForTheFirstTimeIsKeptOnlyWhenTheUserConfirmsItAndThenAskedNoMore)
{
    const struct {
        const char* fall;
        QMessageBox::StandardButton antwort;  // NoButton: no question expected
        bool verbunden;
    } faelle[] = {
        {"declined", QMessageBox::No, false},
        {"confirmed", QMessageBox::Yes, true},
        {"known since", QMessageBox::NoButton, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        meldungenLeeren();
        if (f.antwort != QMessageBox::NoButton)
            env->messages().answers.push_back(f.antwort);
        QString meldung;
        EXPECT_EQ(VerbindungTesten(QStringLiteral("127.0.0.1"), server->port(), DokuEinstellungen.ServerVerzeichnis,
                                   DokuServer::Benutzer, DokuServer::Passwort, meldung),
                  f.verbunden)
            << meldung.toStdString();
        if (f.antwort == QMessageBox::NoButton) {
            EXPECT_TRUE(env->messages().questions.empty());
        } else {
            ASSERT_EQ(env->messages().questions.size(), 1u);
            EXPECT_TRUE(env->messages().questions[0].text.contains(alt.fingerabdruck))
                << env->messages().questions[0].text.toStdString();
        }
        // The key is in the file exactly when the connection was made: a declined key leaves no
        // trace that would let the next attempt through.
        EXPECT_EQ(knownHosts().contains(alt.oeffentlich), f.verbunden);
        // A first key that the user declines is not recorded as a refused host key, and neither
        // confirmed case leaves such a record.
        EXPECT_FALSE(Form_Doku_Datacon->ScSFTPClient.refusedHostKey().has_value());
    }
}

// Three stages: a document is stored under the old key, the server returns with a new one and five
// steps are refused, then the settings page is led through failed confirmations to one that
// succeeds.
TEST_F(ServerHostschluesselTest, AChangedKeyIsRefusedWithBothFingerprintsUntilTheAdministratorConfirmsIt)
{
    env->messages().answers.push_back(QMessageBox::Yes); // the first key
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    erfassen({datei(QStringLiteral("Quittung.pdf"), "Quittung 3/2024")});
    const QString gespeichert = klubOrdner() + QStringLiteral("Quittung_%1_1_1.pdf").arg(periode);
    ASSERT_TRUE(QFile::exists(gespeichert)) << meldungen().join(u'|').toStdString();
    ASSERT_TRUE(knownHosts().contains(alt.oeffentlich));

    serverStarten(neu);
    // The state before the refused steps. known_hosts and the folder listing are compared with it
    // after each step, which shows that none of them wrote to either.
    const QString bekannt = knownHosts();
    const QStringList ablage = QDir(klubOrdner()).entryList(QDir::Files);
    // A refusal counts as complete when one message holds the old fingerprint, the fingerprint of
    // the key the server has now, and the sentence about the changed key. The current key is a
    // parameter because the server gets a third key later on.
    const auto nenntSchluessel = [&](const QString& m, const Schluessel& jetzt) {
        return m.contains(alt.fingerabdruck) && m.contains(jetzt.fingerabdruck)
            && m.contains(QStringLiteral("weist sich nicht mehr mit dem Schlüssel aus, der auf diesem Rechner für ihn "
                                         "bestätigt wurde"));
    };
    const auto nennt = [&](const QString& m) { return nenntSchluessel(m, neu); };

    // Nothing goes to or comes from the store, and every step says why.
    TFrame_Doku_Einstellungen* e = nullptr;
    // The steps queue their own answers inside tun, since the loop empties the queue before it
    // calls them. The last step also fills e, with which the rest of the test goes on.
    const struct {
        const char* schritt;
        std::function<void()> tun;
        const char* folge;  // the part of the message that says what became of the step
    } verweigert[] = {
        {"Beleg anzeigen", [&] { belegWaehlen(); Frame_Doku_Master->DokumentAnzeigen(); },
         "Das Dokument kann daher zurzeit nicht angezeigt werden."},
        {"Neuen Beleg aufnehmen", [&] { erfassen({datei(QStringLiteral("Rechnung.pdf"), "Rechnung")}); }, ""},
        {"Markierten Beleg löschen",
         [&] {
             belegWaehlen();
             env->messages().answers.push_back(QMessageBox::Yes);
             Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
         },
         ""},
        {"Dokumente auf Server prüfen", [&] { Frame_Doku_Master->AuditDurchführen(); }, ""},
        {"Verbindung Testen in den Einstellungen", [&] { e = einstellungenOeffnen(); e->CornerButtonVerbTestenClick(); },
         "Bei der Verbindung zum Server ist folgender Fehler aufgetreten"},
    };
    for (const auto& v : verweigert) {
        SCOPED_TRACE(v.schritt);
        meldungenLeeren();
        env->messages().messagesShown.clear();
        v.tun();
        // This list holds the texts of questions as well as of messages, so the count of one is
        // taken from messagesShown.
        const QStringList m = meldungen();
        // Said once, in one message.
        EXPECT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
        const auto treffer = std::find_if(m.begin(), m.end(), nennt);
        ASSERT_NE(treffer, m.end()) << m.join(u'|').toStdString();
        EXPECT_TRUE(treffer->contains(QString::fromUtf8(v.folge)));
        EXPECT_FALSE(treffer->contains(QStringLiteral("Internetverbindung"))) << treffer->toStdString();
        // No other message of the step sends the user to the access data or
        // the internet connection.
        for (const QString& meldung : m)
            EXPECT_FALSE(meldung.contains(QStringLiteral("Internet")) || meldung.contains(QStringLiteral("Zugangsdaten")))
                << meldung.toStdString();
        EXPECT_TRUE(env->messages().opened.isEmpty());
        // A changed key is never offered for a yes.
        for (const auto& q : env->messages().questions)
            EXPECT_FALSE(q.text.contains(neu.fingerabdruck)) << q.text.toStdString();
        EXPECT_EQ(knownHosts(), bekannt);
        EXPECT_EQ(QDir(klubOrdner()).entryList(QDir::Files), ablage);
        // group_concat gives "I" just when there is a single row and it is still live: a second
        // captured document would give "I,I", a deleted one "D".
        EXPECT_EQ(wert(QStringLiteral("select group_concat(actionflag) from dokumente")).toString(), QStringLiteral("I"));
    }
    ASSERT_NE(e, nullptr);

    // The settings show both keys; only the administrator's password keeps the new one.
    ASSERT_TRUE(!e->Rect_Hostschluessel->isHidden());
    EXPECT_TRUE(e->Text_HostschluesselWerte->text().contains(neu.fingerabdruck));
    EXPECT_TRUE(e->Text_HostschluesselWerte->text().contains(alt.fingerabdruck));
    // The key that is kept is the one the user was shown, never one the
    // server shows after that.
    const Schluessel dritter = schluesselMachen(QStringLiteral("dritter"));
    // serverSchluessel is a reference, so the loop can tell by its address whether the server must
    // be restarted. The first three cases run with neu. The fourth switches to dritter while the
    // box still shows neu, so confirming is refused and the box then shows dritter; the fifth
    // confirms that one without a restart.
    const struct {
        const char* fall;
        bool administrator;
        const char* passwort;  // nullptr: the prompt is left with "Abbrechen"
        const Schluessel& serverSchluessel;
        bool bestaetigt;
        const char* meldung;
    } faelle[] = {
        {"no administrator", false, "", neu, false, "Für diesen Verein ist noch kein Nutzer \"Administrator\" angelegt."},
        {"wrong password", true, "verwalter!", neu, false, "Das eingegebene Administratorpasswort ist nicht korrekt."},
        {"prompt cancelled", true, nullptr, neu, false, nullptr},
        {"the server's key changed again meanwhile", true, "Verwalter!", dritter, false,
         "Der neue Schlüssel wurde nicht gespeichert"},
        {"his password", true, "Verwalter!", dritter, true, "ist bestätigt und gespeichert"},
    };
    // The stored hash is fetched before the loop empties the table, so that each case with an
    // administrator can put him back with the same password.
    const QString nutzer = wert(QStringLiteral("select passwort from nutzer")).toString();
    const Schluessel* aufDemServer = &neu;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        if (&f.serverSchluessel != aufDemServer) {
            serverStarten(f.serverSchluessel);
            aufDemServer = &f.serverSchluessel;
        }
        meldungenLeeren();
        env->db().exec(QStringLiteral("delete from nutzer"));
        if (f.administrator)
            env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values "
                                          "(99, 9, 4711, 'Administrator', ?)"),
                           {nutzer});
        e->CornerButtonSchluesselBestaetigenClick();
        if (f.administrator) {
            ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
            EXPECT_EQ(e->Text_NurAdmin->text(),
                      QStringLiteral("Einen neuen Schlüssel des Onlinespeichers kann nur der Administrator bestätigen."));
            if (f.passwort) {
                e->Edit_Auswahl_Nutzerverw_Start_Passwort->setText(QString::fromUtf8(f.passwort));
                e->CornerButtonPWDOkClick();
            } else {
                e->ButtonPWDAbbrechenClick();
                EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemFTPVerbindung);
            }
        }
        if (f.meldung) {
            ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
            EXPECT_TRUE(meldungen()[0].contains(QString::fromUtf8(f.meldung))) << meldungen()[0].toStdString();
        } else {
            EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        }
        // The cast gives both pointers one type, as neu is not const here and dritter is. Even in
        // the last case neu must be absent, because the server had moved on to dritter before a
        // confirmation went through.
        for (const Schluessel* k : {static_cast<const Schluessel*>(&neu), &dritter})
            EXPECT_EQ(knownHosts().contains(k->oeffentlich), f.bestaetigt && k == aufDemServer) << k->fingerabdruck.toStdString();
        EXPECT_EQ(knownHosts().contains(alt.oeffentlich), !f.bestaetigt);
        // The box shows the key the server showed last.
        EXPECT_EQ(!e->Rect_Hostschluessel->isHidden(), !f.bestaetigt);
        if (!f.bestaetigt) {
            EXPECT_TRUE(e->Text_HostschluesselWerte->text().contains(aufDemServer->fingerabdruck));
        }

        // The store as the archive meets it.
        meldungenLeeren();
        belegWaehlen();
        Frame_Doku_Master->DokumentAnzeigen();
        EXPECT_EQ(env->messages().opened.size(), f.bestaetigt ? 1 : 0) << meldungen().join(u'|').toStdString();
        // Without a confirmation the archive gives exactly one message, naming the old key and the
        // one the server has now; with it, no such message may come.
        EXPECT_EQ(meldungen().size() == 1 && nenntSchluessel(meldungen()[0], *aufDemServer), !f.bestaetigt);
    }
    // The new key took the old one's place; the other hosts' keys stay.
    EXPECT_EQ(knownHosts().count(QStringLiteral("[127.0.0.1]:%1 ").arg(server->port())), 1) << knownHosts().toStdString();
    // known_hosts writes a host on a port other than 22 as [host]:port. The blank at the end of
    // the pattern keeps a port such as 2022 from matching 20220.
    EXPECT_TRUE(knownHosts().contains(QStringLiteral("[127.0.0.1]:%1 ").arg(dokuServer().sftpPort())));
    meldungenLeeren();
    e->CornerButtonVerbTestenClick();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Verbindung zum Server konnte erfolgreich hergestellt werden.")});
    EXPECT_TRUE(env->messages().questions.empty());
}

} // namespace
