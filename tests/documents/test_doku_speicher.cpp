// The store cases against both kinds of store: rclone serves WebDAV over
// https and SFTP on 127.0.0.1, each once more read-only.

#include "DokuFixture.h"

#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_WebDAVClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// Runs the same store cases against WebDAV and SFTP: connection test, upload, listing, viewing,
// deleting and failed downloads. SpeicherTest sets up the kind of store named by its parameter,
// and the tests branch on it where address, host key question or wording differ. Results are
// checked from three sides: the files in the served club folder, read directly from disk, the rows
// of the table dokumente, and the recorded messages. Answers and file selections are queued before
// the click that needs them. One further test without a parameter covers how the rclone server of
// the tests finds its port.
const QString Hinweis = QStringLiteral(
    "Es besteht evtl. keine Verbindung zum Onlinespeicher, bitte prüfen Sie Ihre Internetverbindung und das Passwort "
    "des Onlinespeichers (Systemfunktionen / Passwort ändern)");
// Built from Hinweis, which must stay above it: constants of one source file are initialised in
// the order in which they stand.
const QString FalschesPasswort = QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + Hinweis;
// The text ends open; the test appends the failed operation and the directory, for example
// "PROPFIND /fehlt/unter/...".
const QString OrdnerFehlt = QStringLiteral(
    "Das Verzeichnis gibt es auf dem Onlinespeicher nicht, und es lässt sich dort auch nicht anlegen. Bitte prüfen Sie "
    "die Angabe des Verzeichnisses: Die Verzeichnisse darüber müssen auf dem Onlinespeicher schon vorhanden "
    "sein.\n\nDetails: \nNicht vorhanden: ");

// The fixture already descends from a GoogleTest class through DokuTest, so the parameter comes
// from WithParamInterface; TestWithParam would bring in a second test base.
class SpeicherTest : public DokuTest, public ::testing::WithParamInterface<SpeicherArt> {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        speicherEinrichten(GetParam());
    }

    // Runs the connection test with the given password and directory against the running test
    // server, or with nurLesen against the one that serves read-only. The cause of a failure comes
    // back in meldung.
    bool testen(const QString& passwort, const QString& verz, QString& meldung, bool nurLesen = false)
    {
        const bool webdav = GetParam() == SpeicherArt::WebDAV;
        const QString host = webdav ? dokuServer().webdavHost(nurLesen) : QStringLiteral("127.0.0.1");
        // A host key is kept by host and port, so the read-only SFTP server on its own port is a
        // new host and asks for confirmation. WebDAV identifies itself by certificate and asks
        // nothing here.
        if (!webdav && nurLesen) {
            env->messages().answers.push_back(QMessageBox::Yes); // the second server's key
        }
        return VerbindungTesten(host, webdav ? 443 : dokuServer().sftpPort(nurLesen), verz, DokuServer::Benutzer,
                                passwort, meldung);
    }
};

// Four causes in turn: none, a wrong password, a missing parent folder and a store that cannot be
// written to. The message is emptied before each failing attempt, so an old text cannot satisfy
// the comparison.
TEST_P(SpeicherTest, TheConnectionTestNamesTheCauseOfAFailure)
{
    const bool webdav = GetParam() == SpeicherArt::WebDAV;
    QString meldung;
    EXPECT_TRUE(testen(DokuServer::Passwort, DokuEinstellungen.ServerVerzeichnis, meldung)) << meldung.toStdString();
    // The write test leaves nothing behind.
    EXPECT_FALSE(QFileInfo::exists(klubOrdner() + QStringLiteral("kvrtestsea")));

    meldung.clear();
    EXPECT_FALSE(testen(QStringLiteral("falsch"), DokuEinstellungen.ServerVerzeichnis, meldung));
    // The WebDAV message carries the detail text with its trailing blank; for SFTP the comparison
    // is exact as well and allows no details.
    if (webdav)
        EXPECT_EQ(meldung, FalschesPasswort + QStringLiteral("\n\nDetails: \nBenutzer oder Passwort ist nicht korrekt "));
    else
        EXPECT_EQ(meldung, FalschesPasswort);

    // The club folder is made, but not a missing folder above it; that is
    // said as such, not as a wrong password.
    meldung.clear();
    // Two levels above the club folder are missing. Creating the last folder alone cannot succeed
    // there, and this is the case in which OrdnerFehlt is expected.
    const QString fehlt = QStringLiteral("/fehlt/unter/KFVFR_%1/").arg(periode);
    EXPECT_FALSE(testen(DokuServer::Passwort, fehlt, meldung));
    EXPECT_EQ(meldung, OrdnerFehlt + (webdav ? QStringLiteral("PROPFIND ") : QStringLiteral("Verzeichnis öffnen ")) + fehlt);

    meldung.clear();
    // Login and directory are the same as in the first, successful attempt, so the read-only
    // service is the one difference and the write test is what fails.
    EXPECT_FALSE(testen(DokuServer::Passwort, DokuEinstellungen.ServerVerzeichnis, meldung, true));
    EXPECT_EQ(meldung, QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an."));
}

TEST_P(SpeicherTest, AStoreThatDoesNotAnswerIsCalledUnreachable)
{
    const bool webdav = GetParam() == SpeicherArt::WebDAV;
    // A port on which nothing listens any more.
    QTcpServer frei;
    // The system picks a free port, and closing the socket right after reading its number leaves a
    // port that refuses connections.
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
    const quint16 port = frei.serverPort();
    frei.close();
    // A WebDAV address carries its port inside the host text, so the 443 passed beside it is not
    // the port under test. For SFTP host and port are separate.
    const QString host = webdav ? QStringLiteral("https://127.0.0.1:%1").arg(port) : QStringLiteral("127.0.0.1");
    QString meldung;
    EXPECT_FALSE(VerbindungTesten(host, webdav ? 443 : port, DokuEinstellungen.ServerVerzeichnis,
                                  DokuServer::Benutzer, DokuServer::Passwort, meldung));
    // Just the beginning is compared, since the wording between the port hint and the details is
    // left open. The details are looked for separately below.
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Der Onlinespeicher ist nicht erreichbar. Bitte prüfen Sie Ihre "
                                                  "Internetverbindung und die Adresse und den Port des "
                                                  "Onlinespeichers")))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Details: \nKeine Verbindung zum Server"))) << meldung.toStdString();
    EXPECT_FALSE(meldung.contains(QStringLiteral("Anbieter")));
}

// Uploads two different contents under one name, then asks the store for its listing and for the
// attributes of the file.
TEST_P(SpeicherTest, AnUploadIsListedWithItsSizeAndAReplacedFileCountsAsStored)
{
    const QByteArray inhalt = QByteArray("%PDF-1.4 Quittung ") + QByteArray(5000, 'x');
    const QString lokal = datei(QStringLiteral("Quittung.pdf"), inhalt);
    EXPECT_TRUE(DateiHochladen(lokal, QStringLiteral("Quittung_1_1.pdf"), false, {})) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(lesen(klubOrdner() + QStringLiteral("Quittung_1_1.pdf")), inhalt);
    // The same name again replaces the file.
    const QString zweite = datei(QStringLiteral("Quittung2.pdf"), QByteArray("zweiter Stand"));
    // Replacing must count as success. The second content is much shorter than the first, so a
    // file overwritten without being cut off would fail the comparison on the next line.
    EXPECT_TRUE(DateiHochladen(zweite, QStringLiteral("Quittung_1_1.pdf"), false, {}));
    EXPECT_EQ(lesen(klubOrdner() + QStringLiteral("Quittung_1_1.pdf")), QByteArray("zweiter Stand"));

    QStringList liste;
    EXPECT_TRUE(Form_Doku_Datacon->LeseServer(liste, {}, false));
    // A WebDAV folder query answers for the folder itself as well as for its files, so one more
    // entry is expected in front. In both lists the file name comes back in capitals.
    if (GetParam() == SpeicherArt::WebDAV)
        EXPECT_EQ(liste, (QStringList{QString(), QStringLiteral("QUITTUNG_1_1.PDF")}));
    else
        EXPECT_EQ(liste, QStringList{QStringLiteral("QUITTUNG_1_1.PDF")});

    // No file has the size -7, so the value shows whether the call has set it.
    qint64 groesse = -7;
    QDateTime zugriff, aenderung;
    Form_Doku_Datacon->GetDokumentAttr(QStringLiteral("Quittung_1_1.pdf"), groesse, zugriff, aenderung, false, {});
    // "zweiter Stand" has 13 bytes. The first upload had 5018, so a size kept from before the
    // replacement would be noticed.
    EXPECT_EQ(groesse, 13);
    EXPECT_TRUE(zugriff.isValid());
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_P(SpeicherTest, AMissingFileHasNoAttributesAndIsNotDownloadedAsADocument)
{
    qint64 groesse = -7;
    QDateTime zugriff, aenderung;
    Form_Doku_Datacon->GetDokumentAttr(QStringLiteral("fehlt.pdf"), groesse, zugriff, aenderung, false, {});
    // For a missing file the caller's size is left as it was; the one message is the sign of the
    // failure.
    EXPECT_EQ(groesse, -7);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Fehlernummer: 7774")));
}

// SHA3-256 as 64 hexadecimal digits in capitals, the form in which the archive stores
// datei_kontrollwert. The column is compared as text, so small letters would not match.
QString sha3(const QByteArray& inhalt)
{
    return QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha3_256).toHex().toUpper());
}

// Follows one captured file into the row and onto the store, then captures a second one while its
// booking has not been saved yet.
TEST_P(SpeicherTest, ACapturedFileIsStoredWithItsCheckValueAndTheSizeTheStoreReports)
{
    const qint64 b = buchung(1, QStringLiteral("2024-03-15"), -12.5, konto(4100, QStringLiteral("Bürobedarf")));
    buchungZeigen(b);
    // The size is counted in bytes: a line has 24 characters but 25 bytes in UTF-8, because ü
    // takes two, which makes 5000 for the 200 lines.
    const QByteArray inhalt = QByteArray("Quittung über 12,50 EUR\n").repeated(200);
    erfassen({datei(QStringLiteral("Quittung März.pdf"), inhalt)}, false, QStringLiteral("Papier"));
    ASSERT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    const qint64 id = Form_Doku_Datacon->GetDokumenteID(1);
    // The umlaut is spelled out, März becoming Maerz, and the name gets the period and the
    // document's number. The second document of a period has 2 in that place, as in the tests
    // below.
    const QString server = QStringLiteral("Quittung_Maerz_%1_1_1.pdf").arg(periode);
    EXPECT_EQ(zeile(id), QStringLiteral("I %1").arg(b));
    // Five columns are joined into one text, so a single comparison covers them. In SQL a NULL in
    // one of them makes the whole text NULL, and the test fails.
    EXPECT_EQ(wert(QStringLiteral("select dateiname || '|' || dateiname_server || '|' || datei_kontrollwert || '|' || "
                                  "ftp_dateigroesse || '|' || beschreibung1 from dokumente where id = ?"),
                   {id})
                  .toString(),
              QStringList({QStringLiteral("Quittung_Maerz.pdf"), server, sha3(inhalt), QString::number(inhalt.size()),
                           QStringLiteral("Papier")})
                  .join(u'|'));
    EXPECT_EQ(lesen(klubOrdner() + server), inhalt);
    // The staged copy does not stay behind.
    EXPECT_FALSE(QFile::exists(LokalerDokuOrdner() + QStringLiteral("Quittung März.pdf")));

    // During a new entry the documents wait for the booking's id.
    neueBuchungErfassen();
    erfassen({datei(QStringLiteral("Beleg.png"), QByteArray("PNG"))});
    // Without a booking id the row is marked T and refers to the period and the time of capture
    // instead of to a booking.
    EXPECT_TRUE(zeile(Form_Doku_Datacon->GetDokumenteID(2)).startsWith(QStringLiteral("T %1-2024-06-15 09:05:00").arg(periode)))
        << zeile(Form_Doku_Datacon->GetDokumenteID(2)).toStdString();
}

// Of three chosen files the middle one cannot be read at the first OK. The others are stored, the
// dialog stays, and a second OK supplies what is missing.
TEST_P(SpeicherTest, ARepeatedOkAfterAFailedUploadStoresOnlyTheMissingFile)
{
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    const QString a = datei(QStringLiteral("a.pdf"), "eins");
    const QString b = datei(QStringLiteral("b.pdf"), "zwei");
    const QString c = datei(QStringLiteral("c.pdf"), "drei");
    Frame_Doku_Master->Init(-1, 1);
    // The selection is queued before the click, which opens the file dialog and takes its answer
    // from there.
    env->dialogs().fileLists.push_back({a, b, c});
    Frame_Doku_Master->CornerButtonNeuerBelegClick();
    // The second file goes before OK is pressed.
    QFile::rename(b, b + QStringLiteral(".weg"));
    Frame_Doku_Bearbeiten->ButtonOKClick();
    EXPECT_TRUE(meldungen().last().contains(QStringLiteral("Fehlernummer: 7777"))) << meldungen().join(u'|').toStdString();
    // c.pdf already has number 3, so number 2 stays free for the file that failed. The inner
    // select fixes the order in which group_concat joins the rows.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(zaehler || ':' || dateiname, ' ') from (select * from dokumente "
                                  "order by zaehler)"))
                  .toString(),
              QStringLiteral("1:a.pdf 3:c.pdf"));
    // At least one of the two must still be visible, otherwise the user would have no OK to press
    // again.
    EXPECT_FALSE(Frame_Doku_Bearbeiten->RectangleDialog->isHidden() && Frame_Doku_Bearbeiten->isHidden());

    QFile::rename(b + QStringLiteral(".weg"), b);
    env->messages().texts.clear();
    Frame_Doku_Bearbeiten->ButtonOKClick();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(wert(QStringLiteral("select group_concat(zaehler || ':' || dateiname, ' ') from (select * from dokumente "
                                  "order by zaehler)"))
                  .toString(),
              QStringLiteral("1:a.pdf 2:b.pdf 3:c.pdf"));
    // The late file gets the number of its place in the selection, 2, in the row as well as in its
    // name on the store.
    EXPECT_EQ(lesen(klubOrdner() + QStringLiteral("b_%1_2_1.pdf").arg(periode)), QByteArray("zwei"));
    // Three files and not five: a.pdf and c.pdf were not uploaded again under further names.
    EXPECT_EQ(QDir(klubOrdner()).entryList(QDir::Files).size(), 3);
}

TEST_P(SpeicherTest, ViewingFetchesACopyAndOpensItAndAMissingFileIsSaid)
{
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    erfassen({datei(QStringLiteral("Kontoauszug.pdf"), "Auszug 3/2024")});
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->DokumentAnzeigen();
    ASSERT_EQ(env->messages().opened.size(), 1) << meldungen().join(u'|').toStdString();
    // What is opened is a local copy with a temporary name. It keeps the extension, by which the
    // system chooses the program to open it with.
    const QString kopie = env->messages().opened.first();
    EXPECT_TRUE(QFileInfo(kopie).fileName().startsWith(QStringLiteral("KVR_T_e_m_p")));
    EXPECT_TRUE(kopie.endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(lesen(kopie), QByteArray("Auszug 3/2024"));

    // The file is removed on disk behind the archive's back, so the row is still listed and
    // selected when the document is opened again.
    QFile::remove(klubOrdner() + QStringLiteral("Kontoauszug_%1_1_1.pdf").arg(periode));
    Frame_Doku_Master->DokumentAnzeigen();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das Dokument existiert nicht auf dem Server. Es kann daher nicht "
                                                      "angezeigt werden.")});
}

// The store stops after the document went there, or it refuses the login:
// "Beleg anzeigen" names the store it cannot use (never its user name or
// password), opens nothing and does not call the document missing; deleting
// leaves the document in the archive. A store that answers without the
// club folder has no document of the club: that one is called missing.
TEST_P(SpeicherTest, AStoreThatCannotBeUsedIsNamedAndNotTakenForAMissingDocument)
{
    const bool webdav = GetParam() == SpeicherArt::WebDAV;
    DokuServer& s = dokuServer();
    // This test needs a server it can stop, and the shared one must go on running for the other
    // tests. The cache folder is declared before the server, so it outlives it.
    QTemporaryDir cache;
    QStringList optionen = {QStringLiteral("--user"), DokuServer::Benutzer, QStringLiteral("--pass"),
                            DokuServer::Passwort, QStringLiteral("--dir-cache-time"), QStringLiteral("0s")};
    // WebDAV is served over https here, so the server needs a certificate; it comes from the
    // authority of the test server.
    if (webdav) {
        const auto zert = s.stelle->serverCertificate(QStringLiteral("gestoppt"));
        optionen << QStringLiteral("--cert") << zert.cert << QStringLiteral("--key") << zert.key;
    }
    auto eigener = std::make_unique<RcloneServer>(webdav ? QStringLiteral("webdav") : QStringLiteral("sftp"), s.daten(),
                                                  optionen, cache.path());
    ASSERT_TRUE(eigener->running()) << eigener->error().toStdString();
    const QString host = webdav ? QStringLiteral("https://") + eigener->hostAndPort() : QStringLiteral("127.0.0.1");
    const int port = webdav ? 443 : eigener->port();
    // The settings are written with the address of this test's own server and read back in, so the
    // document below is stored through it.
    schluesselSchreiben(periode, host, verzeichnis, DokuServer::Benutzer, DokuServer::Passwort, port, 2);
    ASSERT_TRUE(Frame_Doku_Master->EinstellungenEinlesen());
    if (!webdav)
        env->messages().answers.push_back(QMessageBox::Yes); // this server's key
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    erfassen({datei(QStringLiteral("Kontoauszug.pdf"), "Auszug 3/2024")});
    ASSERT_TRUE(QFile::exists(klubOrdner() + QStringLiteral("Kontoauszug_%1_1_1.pdf").arg(periode)))
        << meldungen().join(u'|').toStdString();

    // The order is fixed: the first case stops the test's own server while the settings still
    // point to it, and the second turns the settings to the shared server, which is running but
    // refuses the password.
    const struct {
        const char* fall;
        const char* grund;
    } faelle[] = {
        {"Server gestoppt", "Der Server antwortet nicht."},
        {"Passwort abgelehnt", "Der Onlinespeicher hat die Anmeldung mit dem hinterlegten Benutzernamen und Passwort "
                               "abgelehnt."},
    };
    for (const auto& f : faelle) {
        if (QLatin1String(f.fall) == QLatin1String("Server gestoppt")) {
            eigener.reset();
        } else {
            // The running server of the test program, with a password it refuses.
            DokuEinstellungen.Host = webdav ? s.webdavHost() : QStringLiteral("127.0.0.1");
            DokuEinstellungen.Port = webdav ? 443 : s.sftpPort();
            DokuEinstellungen.Passwort = QStringLiteral("Kassenbuch-alt");
        }
        const QString erwartet = webdav ? QStringLiteral("WebDAV-Speicher %1").arg(DokuEinstellungen.Host)
                                        : QStringLiteral("SFTP-Server 127.0.0.1 (Port %1)").arg(DokuEinstellungen.Port);
        env->messages().texts.clear();
        env->messages().opened.clear();
        Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
        Frame_Doku_Master->DokumentAnzeigen();
        ASSERT_EQ(meldungen().size(), 1) << f.fall << ": " << meldungen().join(u'|').toStdString();
        const QString m = meldungen().first();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Der Onlinespeicher der Belege ist nicht erreichbar: %1.\n\n%2")
                                     .arg(erwartet, QString::fromUtf8(f.grund))))
            << f.fall << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Das Dokument kann daher zurzeit nicht angezeigt werden."))) << f.fall;
        // The message may name the store but not the login; both parts are checked against the
        // settings in use at this moment.
        EXPECT_FALSE(m.contains(DokuEinstellungen.Passwort)) << f.fall;
        EXPECT_FALSE(m.contains(DokuEinstellungen.Benutzer)) << f.fall << ": " << m.toStdString();
        EXPECT_TRUE(env->messages().opened.isEmpty()) << f.fall;

        env->messages().texts.clear();
        // assign replaces the whole queue, so the yes to the delete question is the one answer
        // waiting.
        env->messages().answers.assign({QMessageBox::Yes});
        Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
        Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
        EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'D'")).toInt(), 0) << f.fall;
        EXPECT_FALSE(meldungen().contains(QStringLiteral("Die vorhandene Datei wurde gelöscht.")));
        // An unreachable store must not be reported as a missing file, because a missing file lets
        // the row be marked deleted, as DeletingRemovesTheFileAndKeepsTheRowMarked shows.
        EXPECT_FALSE(meldungen().last().startsWith(QStringLiteral("Folgende Dateien wurden nicht gefunden")))
            << f.fall << ": " << meldungen().join(u'|').toStdString();
        if (webdav) {
            EXPECT_TRUE(meldungen().last().contains(QStringLiteral("Der Beleg wurde daher nicht gelöscht."))) << f.fall;
        }
    }

    // The store answers, without the club folder.
    DokuEinstellungen.Passwort = DokuServer::Passwort;
    // The settings still point to the shared server from the second case, now with the right
    // password. It serves the same data folder, so removing the club folder leaves a store that
    // answers but has no document.
    ASSERT_TRUE(QDir(klubOrdner()).removeRecursively());
    env->messages().texts.clear();
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->DokumentAnzeigen();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das Dokument existiert nicht auf dem Server. Es kann daher nicht "
                                                      "angezeigt werden.")});
}

// Deletes two documents, one whose file is present and one whose file has already gone. In both
// cases the row stays in the table, marked D, and leaves the list.
TEST_P(SpeicherTest, DeletingRemovesTheFileAndKeepsTheRowMarked)
{
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    erfassen({datei(QStringLiteral("eins.pdf"), "1"), datei(QStringLiteral("zwei.pdf"), "2")});
    const QString zwei = QStringLiteral("zwei_%1_2_1.pdf").arg(periode);
    // The list shows the newest first.
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    ASSERT_EQ(Frame_Doku_Master->StringGrid_Dokumente->cells(3, 0), QStringLiteral("zwei.pdf"));
    Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Möchten Sie den ausgewählten Beleg löschen?"),
                                        QStringLiteral("Die vorhandene Datei wurde gelöscht.")}));
    EXPECT_FALSE(QFile::exists(klubOrdner() + zwei));
    // The flag and the deletion time are checked together for document 2, whose file has just been
    // removed.
    EXPECT_EQ(wert(QStringLiteral("select actionflag || ' ' || loesch_datum from dokumente where zaehler = 2")).toString(),
              QStringLiteral("D 2024-06-15 09:05:00"));

    // A file already gone from the store is named, the row marked all the same.
    env->messages().texts.clear();
    const QString eins = QStringLiteral("eins_%1_1_1.pdf").arg(periode);
    QFile::remove(klubOrdner() + eins);
    // Row 0 is now eins.pdf, because the deleted document is no longer listed.
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Folgende Dateien wurden nicht gefunden:\n%1\n\n").arg(eins));
    // Both rows are still in the table although the list is empty: the list leaves out rows marked
    // D.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'D'")).toInt(), 2);
    EXPECT_EQ(Frame_Doku_Master->StringGrid_Dokumente->rowCount(), 0);
}

// The store lists the file but refuses to delete it (served read-only): the
// document stays live, with its file, and the failure is told, not a success.
TEST_P(SpeicherTest, ADeleteTheStoreRefusesKeepsTheDocument)
{
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 20, konto(2100, QStringLiteral("Beiträge"))));
    erfassen({datei(QStringLiteral("eins.pdf"), "1")});
    const QString eins = QStringLiteral("eins_%1_1_1.pdf").arg(periode);
    ASSERT_TRUE(QFile::exists(klubOrdner() + eins));
    // The same folder, served read-only.
    if (GetParam() == SpeicherArt::WebDAV) {
        // Just the settings in memory change. Both servers show the same folder, so the file is
        // found and the refusal comes with the delete itself.
        DokuEinstellungen.Host = dokuServer().webdavHost(true);
    } else {
        DokuEinstellungen.Port = dokuServer().sftpPort(true);
        // The other port makes this a new SFTP host. Without the queued yes for its key, the test
        // would not be sure to get as far as the delete.
        env->messages().answers.push_back(QMessageBox::Yes); // this server's key
    }
    env->messages().texts.clear();
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->ButtonMarkierteSpeichernLoeschenClick();
    EXPECT_TRUE(QFile::exists(klubOrdner() + eins));
    // The row must stay live as long as the file is on the store, otherwise the document would
    // vanish from the list while its file remained.
    EXPECT_EQ(wert(QStringLiteral("select actionflag from dokumente where zaehler = 1")).toString(),
              QStringLiteral("I"));
    EXPECT_FALSE(meldungen().contains(QStringLiteral("Die vorhandene Datei wurde gelöscht.")))
        << meldungen().join(u'|').toStdString();
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_EQ(meldungen().last(), QStringLiteral("Beim Löschen ist ein Fehler aufgetreten, bitte versuchen Sie es "
                                                 "nochmal."));
    EXPECT_EQ(Frame_Doku_Master->StringGrid_Dokumente->rowCount(), 1);
}

TEST_P(SpeicherTest, AFailedDownloadLeavesNoFileBehind)
{
    const QString kopie = LokalerDokuOrdner() + QStringLiteral("fehlt_1_1.pdf");
    // The folder is made sure of beforehand, so a missing copy at the end is not simply due to a
    // missing folder.
    QDir().mkpath(LokalerDokuOrdner());
    // The store has no file of this name, so the download fails and the call returns false. A
    // partial or empty file left at the local path could later be taken for the document.
    EXPECT_FALSE(Frame_Doku_Master->DokumentLadenUndPruefen(1, QStringLiteral("fehlt_1_1.pdf"), QStringLiteral("fehlt.pdf"),
                                                            QString(), false, false, {}));
    EXPECT_FALSE(QFile::exists(kopie));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Fehlernummer: 7778")));
}

// The port picked for a store's server is taken by another process before
// rclone listens (held here): rclone ends, and the server starts on another
// port, where it is rclone that answers.
TEST(RcloneServerStart, APortTakenMeanwhileGivesWayToAnother)
{
    QTemporaryDir ordner;
    const QStringList zugang = {QStringLiteral("--user"), DokuServer::Benutzer, QStringLiteral("--pass"),
                                DokuServer::Passwort};
    // An HTTP server speaks after a request, whereas an SSH server sends its version line on its
    // own as soon as the connection stands. The beginning of the answer shows that the right kind
    // of server is listening.
    const struct {
        const char* art;
        QByteArray anfrage; // what makes it answer
        QByteArray antwort; // how its answer begins
    } faelle[] = {
        {"http", "GET / HTTP/1.0\r\n\r\n", "HTTP/1."},
        {"webdav", "GET / HTTP/1.0\r\n\r\n", "HTTP/1."},
        {"sftp", "", "SSH-2.0-"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.art);
        // Holds its port until the end of the pass, so rclone cannot get it at any attempt.
        QTcpServer belegt;
        ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, 0));
        // Makes the occupied port the first choice, so the collision happens in each pass and not
        // by chance.
        pickPortsFirst({belegt.serverPort()});
        RcloneServer s(QString::fromLatin1(f.art), ordner.path(), zugang,
                       ordner.path() + QStringLiteral("/cache_") + QLatin1String(f.art));
        // Reset before the assertions, so that a failing case does not leave the occupied port as
        // first choice for servers started later.
        pickPortsFirst({});
        ASSERT_TRUE(s.running()) << s.error().toStdString();
        EXPECT_NE(s.port(), belegt.serverPort());
        QTcpSocket verbindung;
        verbindung.connectToHost(QHostAddress::LocalHost, s.port());
        ASSERT_TRUE(verbindung.waitForConnected(5000));
        verbindung.write(f.anfrage);
        QByteArray gelesen;
        // The answer may arrive in pieces, so reading goes on until there are enough bytes to
        // compare, 7 for "HTTP/1." and 8 for "SSH-2.0-", or until nothing comes for five seconds.
        while (gelesen.size() < f.antwort.size() && verbindung.waitForReadyRead(5000))
            gelesen += verbindung.readAll();
        EXPECT_TRUE(gelesen.startsWith(f.antwort)) << gelesen.toStdString();
    }
}

// Runs each SpeicherTest case once per kind of store. The names from speicherName become part of
// the test names, so they must differ and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ServerBeideSpeicher, SpeicherTest, ::testing::Values(SpeicherArt::WebDAV, SpeicherArt::SFTP),
                         [](const auto& p) { return std::string(speicherName(p.param)); });

} // namespace
