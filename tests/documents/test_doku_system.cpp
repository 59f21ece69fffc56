// The system functions against the test servers: the audit with its report,
// the server move from WebDAV to SFTP, the local backup with its index, and
// the adjustment of an outdated store address.

#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "documents/Unit_Doku_UtilsFMX.h"
#include "documents/Unit_Doku_Warten.h"
#include "shell/Unit_Master.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Database.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString sha3(const QByteArray& inhalt)
{
    return QString::fromLatin1(QCryptographicHash::hash(inhalt, QCryptographicHash::Sha3_256).toHex().toUpper());
}

class ServerSystemTest : public DokuTest {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        QFile::remove(env->dataFolder() + QStringLiteral("Reports/Doku_Audit.fr3"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/dokutest/Doku_Audit.fr3"),
                                env->dataFolder() + QStringLiteral("Reports/Doku_Audit.fr3")));
        speicherEinrichten(SpeicherArt::WebDAV);
        buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), -12.5, konto(4100, QStringLiteral("Bürobedarf"))));
        erfassen({datei(QStringLiteral("Rechnung.pdf"), "Rechnung 4711"), datei(QStringLiteral("leer.txt"), ""),
                  datei(QStringLiteral("Quittung.pdf"), "Quittung 12,50"), datei(QStringLiteral("Miete.pdf"), "Miete")},
                 false, QStringLiteral("Miete; Januar"));
        ASSERT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        p = QString::number(periode);
    }

    void TearDown() override
    {
        setFreierSpeicherplatzQuelle({});
        DokuTest::TearDown();
    }

    QString server(const char* stamm, int zaehler, const char* endung = ".pdf") const
    {
        return QStringLiteral("%1_%2_%3_1%4").arg(QLatin1String(stamm), p).arg(zaehler).arg(QLatin1String(endung));
    }

    // Every text of the prepared audit report, one row per line.
    QString berichtText()
    {
        const auto bericht = Frame_Doku_Master->frxReport_Audit.prepared();
        if (!bericht)
            return {};
        QStringList zeilen;
        for (const QStringList& z : ReportExport::tableRows(*bericht))
            zeilen << z.join(u' ');
        return zeilen.join(u'\n');
    }

    // The third receipt is gone from the store and the first invoice holds
    // other bytes than those its check value was taken of.
    void eineDateiFehltEineIstGeaendert()
    {
        QFile::remove(klubOrdner() + server("Quittung", 3));
        QFile f(klubOrdner() + server("Rechnung", 1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Rechnung 4712");
    }

    // The SFTP test server as the new store of a server move.
    void neuenSftpSpeicherEintragen(TFrame_Doku_Einstellungen* e)
    {
        verzeichnis = QStringLiteral("/umzug%1/").arg(periode % 1000);
        QDir().mkpath(dokuServer().daten() + verzeichnis);
        e->EditFTPHost->setText(QStringLiteral("127.0.0.1"));
        e->EditFTPPort->setText(QString::number(dokuServer().sftpPort()));
        e->EditFTPVerzeichnis->setText(verzeichnis);
        e->EditFTPBenutzer->setText(DokuServer::Benutzer);
        e->EditFTPPasswort->setText(DokuServer::Passwort);
    }

    QString p;
};

TEST_F(ServerSystemTest, TheAuditListsARemovedAndAnAlteredFileInItsReport)
{
    ASSERT_NO_FATAL_FAILURE(eineDateiFehltEineIstGeaendert());
    Frame_Doku_Master->AuditDurchführen();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(Frame_Doku_Master->m_lDokNotExist, QList<qint64>{Form_Doku_Datacon->GetDokumenteID(3)});
    // The empty file with its empty check value passes.
    EXPECT_EQ(Frame_Doku_Master->m_lDokNotHash, QList<qint64>{Form_Doku_Datacon->GetDokumenteID(1)});
    ASSERT_NE(Frame_Doku_Master->Fenster_Audit, nullptr);
    EXPECT_TRUE(Frame_Doku_Master->Fenster_Audit->isVisible());
    const auto bericht = Frame_Doku_Master->frxReport_Audit.prepared();
    ASSERT_TRUE(bericht);
    EXPECT_EQ(bericht->pageCount(), 2);
    const QString text = berichtText();
    for (const QString& teil :
         {QStringLiteral("TSV Musterstadt 1920 e.V."), QStringLiteral("Buchungsjahr 01.01.2024 – 31.12.2024"),
          QStringLiteral("Quittung.pdf"), QStringLiteral("Fehlende Dokumente: 1"), QStringLiteral("Rechnung.pdf"),
          QStringLiteral("Dokumente mit abweichendem Kontrollwert: 1"), sha3("Rechnung 4711"),
          QStringLiteral("Seite 2 von 2")})
        EXPECT_TRUE(text.contains(teil)) << teil.toStdString() << "\n" << text.toStdString();
    // No copy stays on the disk.
    EXPECT_TRUE(QDir(LokalerDokuOrdner()).entryList(QDir::Files).isEmpty());
    const QString geprueft = berichtText();
    EXPECT_FALSE(geprueft.isEmpty());
}

TEST_F(ServerSystemTest, TheAuditWindowPrintsEveryPageOfItsReport)
{
    ASSERT_NO_FATAL_FAILURE(eineDateiFehltEineIstGeaendert());
    Frame_Doku_Master->AuditDurchführen();
    ASSERT_NE(Frame_Doku_Master->Fenster_Audit, nullptr);
    const auto bericht = Frame_Doku_Master->frxReport_Audit.prepared();
    ASSERT_TRUE(bericht);
    const int seiten = bericht->pageCount();
    ASSERT_GE(seiten, 2);
    QTemporaryDir ordner;
    const QString ziel = ordner.filePath(QStringLiteral("pruefbericht.pdf"));
    int angeboten = 0;
    Frame_Doku_Master->druckDialog = [&](QPrinter& drucker, int n) {
        angeboten = n;
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(ziel);
        return true;
    };
    QPushButton* drucken = nullptr;
    for (QPushButton* b : Frame_Doku_Master->Fenster_Audit->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Drucken"))
            drucken = b;
    ASSERT_NE(drucken, nullptr);
    drucken->click();
    EXPECT_EQ(angeboten, seiten);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {ziel, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString gedruckt = QString::fromUtf8(text.readAllStandardOutput());
    for (int seite = 1; seite <= seiten; ++seite)
        EXPECT_TRUE(gedruckt.contains(QStringLiteral("Seite %1 von %2").arg(seite).arg(seiten)))
            << seite << "\n" << gedruckt.toStdString();
}

TEST_F(ServerSystemTest, ACancelledAuditOrTooLittleDiskSpaceGivesNoReport)
{
    QTimer::singleShot(0, [] {
        if (TFrame_Doku_Warten* w = WartenAktuell())
            w->CornerButtonAbbrechen->click();
    });
    Frame_Doku_Master->AuditDurchführen();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Überprüfung der Dokumente wurde vom Benutzer abgebrochen. Sie "
                                                      "können die Funktion jederzeit wiederholen.")});
    EXPECT_EQ(Frame_Doku_Master->Fenster_Audit, nullptr);

    env->messages().texts.clear();
    setFreierSpeicherplatzQuelle([](const QString&) { return qint64(5); });
    Frame_Doku_Master->AuditDurchführen();
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Fehlernummer: 7783\n\nDer Platz auf der Festplatte reicht nicht "
                                                       "aus. Die Aktion kann nicht durchgeführt werden")));
    EXPECT_EQ(Frame_Doku_Master->Fenster_Audit, nullptr);
    EXPECT_FALSE(WartenSichtbar());
}

TEST_F(ServerSystemTest, AMoveToSftpKeepsEveryCheckValueAndStoresTheNewSettings)
{
    QFile::remove(klubOrdner() + server("Quittung", 3));
    const QString alterOrdner = klubOrdner();
    env->messages().answers = {QMessageBox::Yes};
    Frame_Doku_Master->ServerUmzugDurchführen();
    TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Frame_Doku_Master->m_Mod_ServerUmzug, TServerUmzug::sU_KeyPrüfen);
    EXPECT_EQ(e->m_Modus, TModusEinstellungen::mServerUmzug);
    EXPECT_TRUE(e->EditFTPHost->text().isEmpty());
    neuenSftpSpeicherEintragen(e);
    env->messages().answers = {QMessageBox::Yes}; // the new server's key
    env->messages().texts.clear();
    e->ButtonOKClick();

    // The three present files now lie on the new store with their check values.
    for (int i : {1, 2, 4}) {
        const QString name = wert(QStringLiteral("select dateiname_server from dokumente where zaehler = ?"), {i}).toString();
        ASSERT_TRUE(QFile::exists(klubOrdner() + name)) << name.toStdString();
        const QByteArray inhalt = lesen(klubOrdner() + name);
        EXPECT_EQ(inhalt.isEmpty() ? QString() : sha3(inhalt),
                  wert(QStringLiteral("select datei_kontrollwert from dokumente where zaehler = ?"), {i}).toString())
            << name.toStdString();
    }
    EXPECT_EQ(QDir(klubOrdner()).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(Frame_Doku_Master->m_lDokNotExist, QList<qint64>{Form_Doku_Datacon->GetDokumenteID(3)});
    EXPECT_TRUE(meldungen().contains(QStringLiteral("Der Umzug des Servers wurde erfolgreich durchgeführt.\nDie Dateien "
                                                    "auf dem bisherigen Server können jetzt manuell gelöscht werden.")))
        << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen().last().startsWith(QStringLiteral("Die Zugangsdaten zur Belegablage wurden geändert.")));
    const auto lesenKey = [&](const QString& k) { return Form_DataCon->lesen_inhalt_sonstige_angaben(periode, k); };
    EXPECT_EQ(lesenKey(DokuSchluessel::Host), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lesenKey(DokuSchluessel::Verzeichnis), verzeichnis);
    EXPECT_EQ(lesenKey(DokuSchluessel::EinstMaxNr), QStringLiteral("2"));
    EXPECT_EQ(DokuPasswortEntschluesseln(lesenKey(DokuSchluessel::Passwort), 0), DokuServer::Passwort);
    EXPECT_EQ(Frame_Doku_Master->m_Mod_ServerUmzug, TServerUmzug::sU_keinUmzug);
    // The old store keeps its files until the user removes them.
    EXPECT_EQ(QDir(alterOrdner).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QDir(LokalerDokuOrdner()).entryList(QDir::Files).isEmpty());
}

TEST_F(ServerSystemTest, AfterAMoveTheProgramEndsThoughItsReportWindowIsOpen)
{
    OnlineModus = 2; // a local club: closing offers a copy of the safety backup
    env->messages().answers = {QMessageBox::Yes};
    Frame_Doku_Master->ServerUmzugDurchführen();
    ASSERT_NE(Frame_Doku_Einstellungen, nullptr);
    neuenSftpSpeicherEintragen(Frame_Doku_Einstellungen);
    // The new server's key, then "Nein" to the copy of the safety backup.
    env->messages().answers = {QMessageBox::Yes, QMessageBox::No};
    // The move ends the program from inside its event loop, as the user's OK does.
    QTimer::singleShot(0, [] { Frame_Doku_Einstellungen->ButtonOKClick(); });
    // Only a guard: without the fix the loop would never end.
    QTimer wache;
    wache.setSingleShot(true);
    QObject::connect(&wache, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    wache.start(60000);
    const int ende = QApplication::exec();
    wache.stop();
    EXPECT_EQ(ende, 0);
    EXPECT_TRUE(meldungen().contains(QStringLiteral("Möchten Sie eine Datensicherung durchführen?")))
        << meldungen().join(u'|').toStdString();
    ASSERT_NE(Frame_Doku_Master->Fenster_Audit, nullptr);
    EXPECT_FALSE(Frame_Doku_Master->Fenster_Audit->isVisible());
    EXPECT_FALSE(Form_Master->isVisible());
}

TEST_F(ServerSystemTest, AFailingUploadKeepsTheOldStore)
{
    const auto vorher = env->db().scalar(QStringLiteral("select group_concat(referenz || '=' || inhalt, '|') from "
                                                        "sonstige_angaben"));
    Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
    TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
    e->Init(TModusEinstellungen::mServerUmzug, TStartTab::tFTP);
    // A store that takes no file.
    e->EditFTPHost->setText(dokuServer().webdavHost(true));
    e->EditFTPPort->setText(QStringLiteral("443"));
    e->EditFTPVerzeichnis->setText(verzeichnis);
    e->EditFTPBenutzer->setText(DokuServer::Benutzer);
    e->EditFTPPasswort->setText(DokuServer::Passwort);
    Frame_Doku_Master->ServerUmziehen();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Beim Serverumzug ist ein Fehler aufgetreten, die neuen Einstellungen "
                                                 "wurden verworfen.\nDer vorherige Server wird weiter verwendet."));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select group_concat(referenz || '=' || inhalt, '|') from "
                                              "sonstige_angaben")),
              vorher);
    EXPECT_EQ(DokuEinstellungen.Host, dokuServer().webdavHost());
    EXPECT_TRUE(QDir(LokalerDokuOrdner()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(WartenSichtbar());
}

TEST_F(ServerSystemTest, TheBackupCopiesEveryFileAndWritesItsIndex)
{
    QFile::remove(klubOrdner() + server("Quittung", 3));
    QTemporaryDir ziel;
    env->messages().answers = {QMessageBox::Yes};
    env->dialogs().answers = {ziel.path()};
    Frame_Doku_Master->BackUpLokalDurchführen();
    const QString o = ziel.path() + u'/';
    EXPECT_EQ(meldungen().last(), QStringLiteral("ACHTUNG: Es wurden nicht alle Dateien auf dem Server gefunden. Bitte "
                                                 "führen Sie eine Dokumentenprüfung durch für weitere Informationen.\n\n"
                                                 "Die vorhandenen Datei(en) wurden kopiert."));
    EXPECT_EQ(lesen(o + server("Rechnung", 1)), QByteArray("Rechnung 4711"));
    EXPECT_EQ(lesen(o + server("Miete", 4)), QByteArray("Miete"));
    EXPECT_FALSE(QFile::exists(o + server("Quittung", 3)));
    const QString index = QString::fromUtf8(lesen(o + QStringLiteral("BackupLokal_%1.csv").arg(p)));
    QStringList zeilen = {QStringLiteral("Dokumentennummer;Version;Dateiname;DateinameBackup;Belegart;Geschäftspartner;"
                                         "Beschreibung")};
    const struct {
        int n;
        const char* name;
        QString kopie;
    } erwartet[] = {{1, "Rechnung.pdf", o + server("Rechnung", 1)},
                    {2, "leer.txt", o + server("leer", 2, ".txt")},
                    {3, "Quittung.pdf", o + server("Quittung", 3)},
                    {4, "Miete.pdf", o + server("Miete", 4)}};
    // The shown booking is an expense: its documents were proposed as incoming invoices.
    for (const auto& z : erwartet)
        zeilen << QStringLiteral("%1;1;%2;%3;Eingangsrechnung;;Miete  Januar").arg(z.n).arg(QLatin1String(z.name), z.kopie);
    EXPECT_EQ(index, zeilen.join(u'\n') + u'\n');

    // A folder that cannot take the index is named.
    env->messages().texts.clear();
    const QString keinOrdner = datei(QStringLiteral("eine_datei"), "x");
    env->messages().answers = {QMessageBox::Yes};
    env->dialogs().answers = {keinOrdner};
    Frame_Doku_Master->BackUpLokalDurchführen();
    EXPECT_EQ(meldungen().last(), QStringLiteral("Auf das Verzeichnis %1/ kann nicht gespeichert werden. Bitte wählen Sie "
                                                 "ein anderes.")
                                      .arg(keinOrdner));
}

TEST_F(ServerSystemTest, AnOutdatedMagentaAddressIsReplacedOnce)
{
    TFrame_Doku_Systemfunktionen s(Frame_Doku_Master);
    s.HostName_Anpassen();
    EXPECT_TRUE(meldungen().isEmpty());
    Form_DataCon->Schreiben_sonstige_angaben(periode, DokuSchluessel::Host, QString(), MagentaAlteAdresse());
    s.HostName_Anpassen();
    EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(periode, DokuSchluessel::Host),
              QStringLiteral("https://magentacloud.de/remote.php/webdav"));
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Es wurde eine Umstellung des Magenta Cloud Zugangs")));
    s.HostName_Anpassen();
    EXPECT_EQ(meldungen().size(), 1);
}

} // namespace
