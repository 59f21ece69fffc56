/*
 * Puts a started program into the state the document tests need: an open period, a store on a test
 * server, accounts, bookings and captured receipts. SetUp leaves the program without a store;
 * speicherEinrichten then writes the keys, makes the club folder and reads the settings into the
 * shared record DokuEinstellungen. Accounts and bookings go straight into the tables by SQL, while
 * receipts go through the archive and capture screens as a user would do it. The free functions
 * hold the store part so that fixtures with another base class can use it too.
 */
#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/Settings.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "documents/Unit_Doku_Bearbeiten.h"

#include <QDir>
#include <QFile>

void DokuTest::SetUp()
{
    ShellTest::SetUp();
    periode = periodeOeffnen();
    // The settings record is global, so it starts empty here and is emptied again in TearDown;
    // otherwise a test would see the store of the one before.
    DokuEinstellungen = TDokuEinstellungen();
    if (!Frame_Doku_Master) {
        Frame_Doku_Master = new TFrame_Doku_Master(Frame_Buch_Master);
        Frame_Doku_Master->hide();
    }
}

void DokuTest::TearDown()
{
    // The waiting overlay is closed while the program's windows still exist, before the base class
    // takes them down.
    WartenSchliessen();
    DokuEinstellungen = TDokuEinstellungen();
    ShellTest::TearDown();
    Settings::clear();
}

void DokuTest::schluesselSchreiben(qint64 p, const QString& host, const QString& verz, const QString& benutzer,
                                   const QString& passwort, int port, int generation, bool loeschSchutz)
{
    dokuSchluesselSchreiben(p, host, verz, benutzer, passwort, port, generation, loeschSchutz);
}

void dokuSchluesselSchreiben(qint64 p, const QString& host, const QString& verz, const QString& benutzer,
                             const QString& passwort, int port, int generation, bool loeschSchutz)
{
    TForm_DataCon& dc = *Form_DataCon;
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Host, QString(), host);
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Verzeichnis, QString(), verz);
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Benutzer, QString(), benutzer);
    // The period goes into the encryption, so the text has to be made with the same period it is
    // stored under.
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Passwort, QString(), DokuPasswortVerschluesseln(passwort, p));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Port, QString(), QString::number(port));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::LoeschSchutz, QString(), loeschSchutz ? QStringLiteral("1") : QStringLiteral("0"));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::EinstMaxNr, QString(), QString::number(generation));
}

void DokuTest::speicherEinrichten(SpeicherArt a, bool nurLesen)
{
    art = a;
    verzeichnis = dokuSpeicherEinrichten(*env, periode, a, nurLesen);
    // A fatal assertion leaves this method but not the test that called it; after a failure the
    // test goes on with an empty directory name.
    ASSERT_FALSE(verzeichnis.isEmpty());
}

QString dokuSpeicherEinrichten(ProgramEnvironment& env, qint64 periode, SpeicherArt a, bool nurLesen)
{
    // Counts through the whole test program, because the servers outlive the single test: the
    // first store gets "/t1/", the next "/t2/", and no test finds files of another.
    static int laufend = 0;
    DokuServer& s = dokuServer();
    if (!s.fehler.isEmpty()) {
        ADD_FAILURE() << s.fehler.toStdString();
        return QString();
    }
    // Opening for writing replaces the settings file. It names the certificate authority of the
    // test servers, and it is closed before Settings::load so that the text has reached the disk.
    QFile ini(env.dataFolder() + Settings::fileName());
    if (!ini.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "settings file";
        return QString();
    }
    ini.write(QStringLiteral("[TLS]\nZertifizierungsstelle=%1\n").arg(s.stelle->caFile()).toUtf8());
    ini.close();
    Settings::load(env.dataFolder());
    const QString verzeichnis = QStringLiteral("/t%1/").arg(++laufend);
    const bool webdav = a == SpeicherArt::WebDAV;
    const QString host = webdav ? s.webdavHost(nurLesen) : QStringLiteral("127.0.0.1");
    const int port = webdav ? 443 : s.sftpPort(nurLesen);
    dokuSchluesselSchreiben(periode, host, verzeichnis, DokuServer::Benutzer, DokuServer::Passwort, port, 1);
    // The folder is made directly on the disk and not through the server, so this works for the
    // read-only servers as well. The keys must be written before EinstellungenEinlesen, which
    // fills the record used below.
    if (!QDir().mkpath(dokuKlubOrdner(verzeichnis, periode)) || !Frame_Doku_Master->EinstellungenEinlesen()) {
        ADD_FAILURE() << "store " << verzeichnis.toStdString();
        return QString();
    }
    if (!webdav) {
        // The server's key, confirmed once for this data folder.
        env.messages().answers.push_back(QMessageBox::Yes);
        QString meldung;
        VerbindungTesten(host, port, DokuEinstellungen.ServerVerzeichnis, DokuServer::Benutzer, DokuServer::Passwort,
                         meldung);
        // Removes the answer if no question took it, so that it cannot answer a later question of
        // the test.
        env.messages().answers.clear();
    }
    // What the setup itself reported is dropped, so a test finds just the messages it caused.
    env.messages().texts.clear();
    env.messages().messagesShown.clear();
    env.messages().questions.clear();
    return verzeichnis;
}

QString dokuKlubOrdner(const QString& verzeichnis, qint64 periode)
{
    // With the served folder "/tmp/x/daten", the directory "/t3/" and period 24 this gives
    // "/tmp/x/daten/t3/KFVFR_24/". The slashes fit because the served folder ends without one and
    // the directory has one at both ends.
    return dokuServer().daten() + verzeichnis + QStringLiteral("KFVFR_%1/").arg(periode);
}

QString DokuTest::klubOrdner() const
{
    return klubOrdner(periode);
}

QString DokuTest::klubOrdner(qint64 p) const
{
    return dokuKlubOrdner(verzeichnis, p);
}

QString DokuTest::datei(const QString& name, const QByteArray& inhalt)
{
    const QString pfad = eingang.path() + u'/' + name;
    // The name may contain subfolders, such as "scan/a.pdf"; they are made here.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
    return pfad;
}

QByteArray DokuTest::lesen(const QString& pfad)
{
    QFile f(pfad);
    // A file that is missing and a file that is empty both give an empty array, so a test that
    // must tell them apart has to check for existence itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 DokuTest::konto(int nummer, const QString& name, bool finanzkonto, const QString& sonderfunktion)
{
    // Accounts of one kind share a class row, which is why the insert ignores a row that is
    // already there.
    const qint64 klasse = finanzkonto ? 91 : 92;
    env->db().exec(QStringLiteral("insert or ignore into kontenklassen (id, finanzkto) values (?, ?)"),
                   {klasse, finanzkonto ? 1 : 2});
    // The id is the period and the account number written one after the other, not a sum: period
    // 24 and account 4100 give 244100.
    const qint64 id = QString::number(periode).append(QString::number(nummer)).toLongLong();
    env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, kontenklassen_id, "
                                  "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                                  "erstell_user) values (?, ?, ?, ?, ?, 2, 2, 1, 1, ?, '2024-01-01 10:00:00', 'Test')"),
                   {periode, nummer, id, name, klasse, sonderfunktion.isEmpty() ? QVariant() : QVariant(sonderfunktion)});
    return id;
}

qint64 DokuTest::buchung(qint64 zaehler, const QString& datum, double betrag, qint64 gegenkonto, qint64 referenz)
{
    // The id comes from the program's own function for the counter. The counter must be new within
    // the period, or the ids collide.
    const qint64 id = Form_DataCon->GetBuchungenID(zaehler);
    env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                                  "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, "
                                  "geloescht, art, finkto_referenz) values (?, ?, ?, ?, ?, ?, ?, 2, "
                                  "'2024-01-01 10:00:00', 'Test', 2, 'Buchung', ?)"),
                   {periode, zaehler, id, datum, betrag, AktFinanzkontoID, gegenkonto,
                    referenz ? QVariant(referenz) : QVariant()});
    return id;
}

void DokuTest::buchungZeigen(qint64 id)
{
    TGridView* g = Frame_Buch_Master->StringGrid_Buchungen2;
    // Row 1 must exist before it can be filled and selected; a longer list keeps its length.
    // Column 9 holds the booking's id.
    g->setRowCount(std::max(g->rowCount(), 2));
    g->setCells(9, 1, QString::number(id));
    g->selectRow(1);
    Frame_Buch_Master->Rec_Buch_Erfass->show();
    BuchungsErfassungsArt = 1;
}

void DokuTest::neueBuchungErfassen()
{
    // The counterpart of buchungZeigen: the panel is hidden, and the input fields are unlocked for
    // an entry that has no id yet.
    Frame_Buch_Master->Rec_Buch_Erfass->hide();
    Frame_Buch_Master->Bearbeitungsmodus = 1;
    Frame_Buch_Master->EingabefelderSperren(false);
    BuchungsErfassungsArt = 1;
}

void DokuTest::erfassen(const QStringList& dateien, bool ohneZuordnung, const QString& beschreibung)
{
    TFrame_Doku_Master* d = Frame_Doku_Master;
    // Takes the row selected in the bookings list, so buchungZeigen has to come first when the
    // receipt is meant for a certain booking.
    d->Init(-1, Frame_Buch_Master->StringGrid_Buchungen2->selectedRow());
    // The file dialog is answered from this queue, so the files must be in it before the click.
    env->dialogs().fileLists.push_back(dateien);
    d->CornerButtonNeuerBelegClick();
    ASSERT_NE(Frame_Doku_Bearbeiten, nullptr);
    (ohneZuordnung ? Frame_Doku_Bearbeiten->RadioButton2 : Frame_Doku_Bearbeiten->RadioButtonZuordAktBeleg)
        ->setChecked(true);
    Frame_Doku_Bearbeiten->MemoBeschreibung1->setPlainText(beschreibung);
    Frame_Doku_Bearbeiten->ButtonOKClick();
}

QString DokuTest::zeile(qint64 id)
{
    // Without ifnull a missing modul_id would turn the whole text into NULL. As it is, flag 1
    // without a module gives "1 " with the blank at the end.
    return wert(QStringLiteral("select actionflag || ' ' || ifnull(modul_id, '') from dokumente where id = ?"), {id})
        .toString();
}

QVariant DokuTest::wert(const QString& sql, const QVariantList& params)
{
    return env->db().scalar(sql, params);
}
