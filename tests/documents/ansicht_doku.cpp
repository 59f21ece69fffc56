// Writes pictures of the document screens (archive, capture, settings pages,
// system functions, progress overlay) and the audit report as PDF, for a
// person to look at. Run with the folder for the pictures as
// KVR_ANSICHT_ORDNER; without it nothing is written.

#include "BuchungMitSpeicherFixture.h"
#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "documents/Unit_Doku_Warten.h"
#include "platform/report/ReportExport.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AnsichtTest : public DokuTest {
protected:
    void bild(const QString& name)
    {
        // Pending layout and paint events are handled first, or the picture could show the state
        // before the last click.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    QString ordner;
};

TEST_F(AnsichtTest, Bilder)
{
    // Kept in the member because bild() builds its paths from it.
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    // QFile::copy does not overwrite, so a report template already in the data folder has to go
    // first.
    QFile::remove(env->dataFolder() + QStringLiteral("Reports/Doku_Audit.fr3"));
    QFile::copy(QStringLiteral(":/dokutest/Doku_Audit.fr3"), env->dataFolder() + QStringLiteral("Reports/Doku_Audit.fr3"));

    // A club without store: the settings start page.
    Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
    TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
    e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP);
    RechteckSignalSenden(e->RectangleDialog, 0.5);
    bild(QStringLiteral("einstellungen_start_leer"));
    e->SpeedButton1Click();
    bild(QStringLiteral("einstellungen_start_hilfe"));
    // The same button hides the help again, so the following pictures are without it.
    e->SpeedButton1Click();

    // Comes after the first pictures on purpose, as they need a club that has no store yet.
    speicherEinrichten(SpeicherArt::WebDAV);
    const qint64 buero = konto(4100, QStringLiteral("Bürobedarf"));
    // The booking must be shown before the capture, which assigns the two receipts to the selected
    // booking.
    buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), -12.5, buero));
    erfassen({datei(QStringLiteral("Quittung Bürobedarf März.pdf"), "Quittung"),
              datei(QStringLiteral("Rechnung 2024-017.pdf"), "Rechnung")},
             false, QStringLiteral("Papier und Druckerpatronen"));
    // Captured without a booking, so the archive has both kinds of receipts to show.
    erfassen({datei(QStringLiteral("Kontoauszug 03-2024.pdf"), "Auszug")}, true, QStringLiteral("Kontoauszug März"));
    Frame_Doku_Master->Init(-1, 1);
    // Lifts the restriction to one booking; otherwise the account statement, which belongs to
    // none, would be left out of the picture.
    Frame_Doku_Master->RadioButtonOhneEinschraenkungClick();
    RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
    bild(QStringLiteral("archiv"));
    Frame_Doku_Master->SP_Hilfe1Click();
    bild(QStringLiteral("archiv_hilfe"));
    Frame_Doku_Master->SP_Hilfe1Click();

    env->dialogs().fileLists.push_back({datei(QStringLiteral("Spendenquittung.pdf"), "S")});
    Frame_Doku_Master->CornerButtonNeuerBelegClick();
    bild(QStringLiteral("erfassen"));
    Frame_Doku_Bearbeiten->CornerButtonInfoAnzeigenClick();
    Frame_Doku_Bearbeiten->SP_Hilfe1Click();
    bild(QStringLiteral("erfassen_info"));
    // Leaves by cancelling, since this receipt is there just for the picture.
    Frame_Doku_Bearbeiten->ButtonAbbrechenClick();

    Frame_Doku_Master->CornerButtonServerKonfigClick();
    bild(QStringLiteral("systemfunktionen"));

    // The same page as in the first picture, now with a store behind it.
    e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP);
    RechteckSignalSenden(e->RectangleDialog, 0.5);
    bild(QStringLiteral("einstellungen_start"));
    e->RadioButtonSelbstKonfClick();
    bild(QStringLiteral("einstellungen_details"));
    PasswortabfrageZeigen(e);
    bild(QStringLiteral("einstellungen_passwortabfrage"));
    e->TabControl1->setActiveTab(e->TabItemLoeschSchutz);
    bild(QStringLiteral("einstellungen_loeschschutz"));
    e->Init(TModusEinstellungen::mServerUmzug, TStartTab::tFTP);
    // Replaces the queue with one yes, ahead of the click that may ask.
    env->messages().answers = {QMessageBox::Yes};
    e->CornerButtonSelbstKonfigClick();
    RechteckSignalSenden(e->RectangleDialog, 0.5);
    bild(QStringLiteral("einstellungen_sftp_warnung"));

    WartenAnzeigen(true, Frame_Doku_Master, Frame_Doku_Master->RectangleDialog, true);
    WartenText(QStringLiteral("Das Speichern der Datei(en) wird gestartet..."));
    for (const char* n : {"Quittung_Buerobedarf_Maerz.pdf", "Rechnung_2024-017.pdf", "Kontoauszug_03-2024.pdf"})
        WartenZeile(QString::fromUtf8(n), QString());
    // Two of the three rows are ticked, the total stands at 3 in a range of 0 to 4 and the detail
    // one step into 0 to 10, so the picture shows a run that is still under way.
    WartenHaken(1);
    WartenHaken(2);
    WartenGesamtBereich(0, 4);
    WartenGesamtSetzen(3);
    WartenDetailBereich(0, 10);
    WartenDetailWeiter();
    bild(QStringLiteral("warten"));
    WartenSchliessen();

    // The audit report with one missing and one altered file.
    QFile::remove(klubOrdner() + QStringLiteral("Rechnung_2024-017_%1_2_1.pdf").arg(periode));
    {
        // Opening for writing empties the file, so its content changes from "Quittung" to
        // "verändert" behind the program's back. The block closes the file before the audit reads
        // it.
        QFile f(klubOrdner() + QStringLiteral("Quittung_Buerobedarf_Maerz_%1_1_1.pdf").arg(periode));
        f.open(QIODevice::WriteOnly);
        f.write("verändert");
    }
    Frame_Doku_Master->AuditDurchführen();
    // Without a prepared report there is nothing to export, and the PDF is left out.
    if (const auto bericht = Frame_Doku_Master->frxReport_Audit.prepared())
        ReportExport::toPdf(*bericht, ordner + QStringLiteral("/Doku_Audit.pdf"));
    if (Frame_Doku_Master->Fenster_Audit)
        Frame_Doku_Master->Fenster_Audit->grab().save(ordner + QStringLiteral("/audit_fenster.png"));

    // The administrator prompt of a deletion under the delete protection.
    e->m_PasswortAbfrageFuerLoeschen = true;
    PasswortabfrageZeigen(e);
    FrameEinblenden(e);
    RechteckSignalSenden(e->RectangleDialog, 0.5);
    bild(QStringLiteral("einstellungen_passwortabfrage_loeschen"));
    e->ButtonPWDAbbrechenClick();

    // An SFTP store that comes back with another key (a new key folder of
    // rclone on the same port): the settings show both fingerprints, and
    // the administrator's password is asked for the new one.
    QTemporaryDir schluessel;
    const QStringList zugang = {QStringLiteral("--user"), DokuServer::Benutzer, QStringLiteral("--pass"),
                                DokuServer::Passwort};
    // A server of its own, because it is stopped and replaced below; the shared ones must keep
    // running for other tests.
    auto sftp = std::make_unique<RcloneServer>(QStringLiteral("sftp"), dokuServer().daten(), zugang,
                                               schluessel.path() + QStringLiteral("/a"));
    // Remembered before the server goes: the second one must answer at the same address and port
    // to count as the same server with a changed key.
    const quint16 port = sftp->port();
    // Same directory as before, so the period now points to the same documents over SFTP.
    schluesselSchreiben(periode, QStringLiteral("127.0.0.1"), verzeichnis, DokuServer::Benutzer, DokuServer::Passwort,
                        port, 5);
    Frame_Doku_Master->EinstellungenEinlesen();
    QString meldung;
    // The first contact asks whether the server's key is to be accepted; the yes makes key "a" the
    // known one.
    env->messages().answers = {QMessageBox::Yes};
    VerbindungTesten(QStringLiteral("127.0.0.1"), port, DokuEinstellungen.ServerVerzeichnis, DokuServer::Benutzer,
                     DokuServer::Passwort, meldung);
    // The old server has to be gone before the new one starts. Assigning the new one directly
    // would construct it while the old one still held the port.
    sftp.reset();
    sftp = std::make_unique<RcloneServer>(QStringLiteral("sftp"), dokuServer().daten(), zugang,
                                          schluessel.path() + QStringLiteral("/b"), port);
    // Now key "b" answers where "a" was confirmed, which gives the settings page two fingerprints
    // to show.
    VerbindungTesten(QStringLiteral("127.0.0.1"), port, DokuEinstellungen.ServerVerzeichnis, DokuServer::Benutzer,
                     DokuServer::Passwort, meldung);
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        Form_Master->resize(groesse);
        const QString masse = QStringLiteral("_%1x%2").arg(groesse.width()).arg(groesse.height());
        // Queued anew for each size, as an answer is used up by the question it meets.
        env->messages().answers = {QMessageBox::Yes};
        e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP);
        e->TabControl1->setActiveTab(e->TabItemFTPVerbindung);
        FrameEinblenden(e);
        RechteckSignalSenden(e->RectangleDialog, 0.5);
        bild(QStringLiteral("einstellungen_neuer_schluessel") + masse);
        // Set in each pass before the prompt, which is then the one for the new key.
        e->m_PasswortAbfrageFuerSchluessel = true;
        PasswortabfrageZeigen(e);
        bild(QStringLiteral("einstellungen_passwortabfrage_schluessel") + masse);
        // Cancelled and not confirmed, so the second window size starts with the new key still
        // unaccepted.
        e->ButtonPWDAbbrechenClick();
    }
}

// Bank-assisted entry with the archive: the first bank line booked, a
// receipt captured for the second, the second saved; then a receipt for the
// third dropped with Escape. Both window sizes.
class BankAnsichtTest : public BuchungMitSpeicherTest {
protected:
    // The folder is a parameter here because it changes with the window size, for example
    // "bank_1280x800".
    void bild(const QString& ordner, const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
};

TEST_F(BankAnsichtTest, Bilder)
{
    const QString wurzel = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (wurzel.isEmpty())
        GTEST_SKIP();
    for (const QSize groesse : {QSize(1280, 800), QSize(1020, 620)}) {
        const QString ordner =
            wurzel + QStringLiteral("/bank_%1x%2").arg(groesse.width()).arg(groesse.height());
        QDir().mkpath(ordner);
        Form_Master->resize(groesse);
        Form_Master->show();
        env->db().exec(QStringLiteral("delete from bankdaten"));
        env->db().exec(QStringLiteral("delete from dokumente"));
        // Marks the bookings as deleted and keeps their rows; the one with counter 1 stays live.
        env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where zaehler_verein_per > 1"));
        bankzeile(1, QStringLiteral("2024-04-02"), 30, QStringLiteral("Hans Müller"));
        bankzeile(2, QStringLiteral("2024-04-03"), 60, QStringLiteral("Familie Meier"));
        bankzeile(3, QStringLiteral("2024-04-05"), 25, QStringLiteral("Erika Muster"));
        b->SB_Buch_BankClick(nullptr);
        // Books the first bank line against account 205. Saving moves the entry on to the second
        // line, which the next input fills.
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        b->SB_Buch_Speichern->click();
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        tippen(b->EditBemerkung, QStringLiteral("Beitrag Familie Meier 2024"));
        bild(ordner, QStringLiteral("1_zweite_zeile_in_erfassung"));
        // The second line is not saved yet, so the receipt is captured for a booking that is still
        // being entered.
        erfassungOeffnen(QStringLiteral("Beitragsrechnung Meier.pdf"));
        Frame_Doku_Bearbeiten->MemoBeschreibung1->setPlainText(QStringLiteral("Familienbeitrag 2024"));
        bild(ordner, QStringLiteral("2_beleg_aufnehmen"));
        Frame_Doku_Bearbeiten->RadioButtonZuordAktBeleg->setChecked(true);
        Frame_Doku_Bearbeiten->ButtonOKClick();
        bild(ordner, QStringLiteral("3_archiv_aktuelle_buchung"));
        Frame_Doku_Master->ButtonOKClick();
        // Saved after the receipt was captured: this order is what the pictures are to show, and
        // it brings up the third bank line.
        b->SB_Buch_Speichern->click();
        bild(ordner, QStringLiteral("4_gespeichert_naechste_zeile"));
        b->CornerButtonBelegeClick(b->CornerButtonBelege);
        Frame_Doku_Master->RadioButtonOhneEinschraenkungClick();
        bild(ordner, QStringLiteral("5_archiv_alle_belege"));
        Frame_Doku_Master->ButtonOKClick();
        // Again a receipt for an unsaved entry, this time the third line, which is then given up
        // instead of saved.
        belegAufnehmen(QStringLiteral("Beitrag Muster.pdf"));
        // Escape asks before it discards the entry, so the yes has to be waiting.
        env->messages().answers.push_back(QMessageBox::Yes);
        QTest::keyClick(b, Qt::Key_Escape);
        bild(ordner, QStringLiteral("6_verworfen"));
        // An unused yes would otherwise answer a question in the next pass.
        env->messages().answers.clear();
    }
    Form_Master->hide();
}

} // namespace
