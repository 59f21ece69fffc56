// The system functions of the archive: the check run over all documents,
// the audit report, the server move and the local backup with its index.

#include "documents/Unit_Doku_Master.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_UtilsFMX.h"
#include "documents/Unit_Doku_Warten.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace doku_pruefung_detail {

// Closes both kinds of connection without asking which is in use; with WebDAV the handle was never
// filled. The check run calls it on each way out once a connection may be open.
void trennen(TDokuHandle& handle)
{
    Form_Doku_Datacon->HandleSchliessen(handle);
    Form_Doku_Datacon->WebDAVClient_Disconnect();
}

// Ticks the last row of the waiting list, so it belongs after the WartenZeile call for the same
// document. Without a waiting overlay it does nothing.
void zeileAbhaken()
{
    if (TFrame_Doku_Warten* w = WartenAktuell())
        WartenHaken(w->StringGrid1->rowCount() - 1);
}

} // namespace doku_pruefung_detail

// ---- the check run

bool TFrame_Doku_Master::DokumentAufServerVorhanden(qint64 id, const QString& servername)
{
    // A name that could leave the club folder counts as missing.
    if (DateinameSicher(servername) && m_sFilesAufServer.contains(AsciiGross(servername)))
        return true;
    // The id goes into the first table of the audit report. False tells the check run to skip the
    // download, not to stop.
    m_lDokNotExist << id;
    return false;
}

// Fetches one document and compares its check value. A differing value is noted in m_lDokNotHash
// and still returns true; false means that the fetch or the comparison itself failed. A handle
// passed in stays open for the caller, while one opened here is closed here.
bool TFrame_Doku_Master::DokumentLadenUndPruefen(qint64 id, const QString& servername, const QString&,
                                                 const QString& kontrollwert, bool kopieLoeschen, bool verbindungHalten,
                                                 TDokuHandle handle)
{
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    TDokuHandle eigenes;
    bool ergebnis = true;
    try {
        // An empty path means the name is refused for the local folder. The exception goes to the
        // catch below, so the user sees a message and the method returns false.
        const QString kopie = PfadImOrdner(LokalerDokuOrdner(), servername);
        if (kopie.isEmpty())
            throw AppError(QStringLiteral("Der Dateiname „%1“ ist ungültig.").arg(servername));
        const QString pfad = DokuEinstellungen.ServerVerzeichnis + servername;
        if (DokuEinstellungen.WebDAV) {
            // If the first attempt leaves no connection, a second one is made before the download.
            f.WebDAVVerbinden(QString(), QString(), QString());
            if (!f.WebDAVClient_Connected())
                f.WebDAVVerbinden(QString(), QString(), QString());
            f.WebDAVClient_DownloadFile(TForm_Doku_Datacon::WebDAVPfad(pfad), kopie);
        } else {
            // A connection is opened here when the caller brought none. The check run passes its
            // own handle, so that one connection serves the whole run.
            if (!handle)
                eigenes = f.FTPVerbinden();
            f.ScSFTPClient.download(pfad, kopie);
        }
        // The value is computed from the copy just downloaded, so it covers what the server
        // delivers and not what was once uploaded from this machine.
        if (DateiKontrollwert(kopie) != kontrollwert)
            m_lDokNotHash << id;
        // The audit deletes each copy right after the comparison and so needs room for one
        // document at a time. The server move keeps them, as they are uploaded afterwards.
        if (kopieLoeschen)
            QFile::remove(kopie);
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7778, QStringLiteral("Fehler: ") + DokuFehlerText(e));
        ergebnis = false;
    }
    // Reached after success and after a caught failure alike. It closes just the connection opened
    // here; the WebDAV connection is left open if the caller asks for that.
    f.HandleSchliessen(eigenes);
    if (!verbindungHalten)
        f.WebDAVClient_Disconnect();
    return ergebnis;
}

// Shared by the audit and the server move. With audit true the copies are deleted and the overlay
// is closed at the end; with false both remain for the upload. Missing or altered documents do not
// stop the run, they are collected in the two id lists for the report.
TPruefErgebnis TFrame_Doku_Master::DokumentePruefenUndLaden(bool audit)
{
    namespace d = doku_pruefung_detail;
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    WartenAnzeigen(true, this, RectangleDialog, true);
    WartenText(QStringLiteral("Das Speichern der Datei(en) wird gestartet..."));
    // The lists are members and still hold the results of the previous run; without clearing, old
    // ids would show up in the new report.
    m_lDokNotExist.clear();
    m_lDokNotHash.clear();
    m_sFilesAufServer.clear();
    QDir().mkpath(LokalerDokuOrdner());
    TDokuHandle handle;
    try {
        // No connection handle is held yet at this point, so closing the overlay is enough.
        if (!f.LeseServer(m_sFilesAufServer, {}, false)) {
            WartenSchliessen();
            return TPruefErgebnis::Fehlgeschlagen;
        }
        Dataset q(Form_DataCon->FDConnection);
        q.setSql(QStringLiteral("select id, dateiname_server, dateiname, ftp_dateigroesse, datei_kontrollwert "
                                "from dokumente where actionflag <> 'D' and vereinsstamm_id = ?"));
        q.setParams({AktVereinsstammID});
        q.open();
        const int n = q.recordCount();
        // The extra step stands for reading the server list. With 10 documents the range is 0 to
        // 11: it starts at 1 and reaches 11 after the last document.
        WartenGesamtBereich(0, static_cast<float>(n + 1));
        WartenGesamtSetzen(1);
        if (DokuEinstellungen.WebDAV)
            f.WebDAVVerbinden(QString(), QString(), QString());
        else
            handle = f.FTPVerbinden();
        for (; !q.eof(); q.next()) {
            const qint64 id = q.fieldByName(QStringLiteral("id")).toInt64();
            const QString server = q.fieldByName(QStringLiteral("dateiname_server")).toString();
            const QString name = q.fieldByName(QStringLiteral("dateiname")).toString();
            const qint64 groesse = q.fieldByName(QStringLiteral("ftp_dateigroesse")).toInt64();
            WartenDetailBereich(0, static_cast<float>(groesse));
            WartenZeile(name, server);
            // Tested anew for each document, because the copies of a server move use up space as
            // the run goes on. A file exactly as large as the free space is refused too.
            if (groesse >= FreierSpeicherplatzHome()) {
                FehlermeldungAnzeigen(7783, QStringLiteral("Der Platz auf der Festplatte reicht nicht aus. Die Aktion "
                                                           "kann nicht durchgeführt werden"));
                d::trennen(handle);
                WartenSchliessen();
                return TPruefErgebnis::Fehlgeschlagen;
            }
            // The order matters: a document missing on the server is noted and skips the download,
            // and the run continues. A failed download ends the run; its message has already been
            // shown by DokumentLadenUndPruefen.
            if (DokumentAufServerVorhanden(id, server)
                && !DokumentLadenUndPruefen(id, server, name, q.fieldByName(QStringLiteral("datei_kontrollwert")).toString(),
                                            audit, true, handle)) {
                m_bExceptionOccured = true;
                d::trennen(handle);
                WartenSchliessen();
                return TPruefErgebnis::Fehlgeschlagen;
            }
            d::zeileAbhaken();
            WartenGesamtWeiter();
            // Cancelling takes effect between two documents, after the current one has been
            // completed.
            if (WartenAbgebrochen()) {
                d::trennen(handle);
                WartenSchliessen();
                return TPruefErgebnis::Abgebrochen;
            }
        }
    } catch (const std::exception& e) {
        // Connections and overlay are closed before the exception is passed on or reported, so
        // neither outlives the run.
        d::trennen(handle);
        WartenSchliessen();
        // A failure of the data file ends the user's action, which names it
        // once and shows the screen it started from.
        if (dynamic_cast<const SqlError*>(&e))
            throw;
        FehlermeldungAnzeigen(7785, DokuFehlerText(e));
        return TPruefErgebnis::Fehlgeschlagen;
    }
    d::trennen(handle);
    // The server move keeps the overlay for its upload.
    if (audit)
        WartenSchliessen();
    return TPruefErgebnis::Abgeschlossen;
}

// ---- audit

void TFrame_Doku_Master::AuditDurchführen()
{
    m_bExceptionOccured = false;
    // A report is made for a completed run alone; after a cancel or a failure the two lists cover
    // just part of the documents.
    switch (DokumentePruefenUndLaden(true)) {
    case TPruefErgebnis::Abgeschlossen:
        Audit_AusgabeInReport();
        break;
    case TPruefErgebnis::Abgebrochen:
        MeldungAnzeigen(QStringLiteral("Die Überprüfung der Dokumente wurde vom Benutzer abgebrochen. Sie können die "
                                       "Funktion jederzeit wiederholen."));
        break;
    case TPruefErgebnis::Fehlgeschlagen:
        break;
    }
    RechteckSignalSenden(RectangleDialog, 0.5);
}

// Opens the report table on the given ids: 4 and 9 give "in (?,?)" with two bound values. An empty
// list uses a condition that matches no row, which still yields the columns of dokumente and
// avoids an empty bracket.
void TFrame_Doku_Master::AuditTabelleFuellen(Dataset& tabelle, const QList<qint64>& ids)
{
    tabelle.close();
    if (ids.isEmpty()) {
        tabelle.setSql(QStringLiteral("select * from dokumente where 0"));
        tabelle.setParams({});
    } else {
        QStringList platz;
        QVariantList werte;
        for (const qint64 id : ids) {
            platz << QStringLiteral("?");
            werte << id;
        }
        tabelle.setSql(QStringLiteral("select * from dokumente where id in (%1) order by zaehler").arg(platz.join(u',')));
        tabelle.setParams(werte);
    }
    tabelle.open();
}

// Builds the report from the id lists that the last check run left behind, so
// DokumentePruefenUndLaden must have run before.
void TFrame_Doku_Master::Audit_AusgabeInReport()
{
    AuditTabelleFuellen(FDMemTable_Audit_DokNotExist, m_lDokNotExist);
    AuditTabelleFuellen(FDMemTable_Audit_DokNotHash, m_lDokNotHash);
    // The report keeps the two tables under their names, so they are registered once and merely
    // refilled for later reports. Looking for the first name is enough, because both are added
    // together.
    if (!frxReport_Audit.dataset(QStringLiteral("frxDBDataset_Audit_DokNotExist"))) {
        frxReport_Audit.addDataset(QStringLiteral("frxDBDataset_Audit_DokNotExist"), &FDMemTable_Audit_DokNotExist);
        frxReport_Audit.addDataset(QStringLiteral("frxDBDataset_Audit_DokNotHash"), &FDMemTable_Audit_DokNotHash);
    }
    try {
        frxReport_Audit.loadFromFile(SchraegstrichAnhaengen(Datenpfad) + QStringLiteral("Reports/Doku_Audit.fr3"));
        // Each text is written to two objects, for example Memo_Verein and Memo_Verein_2. A name
        // that the template lacks is skipped.
        const std::pair<const char*, QString> memos[] = {
            {"Memo_Verein", Form_DataCon->GetVereinsName(AktVereinsstammID)},
            {"Memo_Periode", QStringLiteral("Buchungsjahr %1 – %2")
                                 .arg(BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")),
                                      EndeWJ.toString(QStringLiteral("dd.MM.yyyy")))},
            {"Memo_Speicher", DokuEinstellungen.Host + DokuEinstellungen.ServerVerzeichnis},
            {"Memo_Geprueft", QStringLiteral("Geprüft am %1").arg(DokuZeitDE(currentDateTime()))}};
        // Both parts of the report carry the header.
        for (const auto& [name, wert] : memos)
            for (const QString& n : {QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("_2")})
                if (ReportObject* o = frxReport_Audit.findObject(n))
                    o->setLiteralText(wert);
        // Preparing comes after the header texts are set, since it produces the finished pages. If
        // loading or preparing fails, the message is shown and no window opens.
        frxReport_Audit.prepareReport();
    } catch (const AppError& e) {
        MeldungAnzeigen(e.text());
        return;
    }
    AuditFensterZeigen();
}

// The window is built on the first call and reused: closing it just hides it, so its buttons and
// their connections are made once.
void TFrame_Doku_Master::AuditFensterZeigen()
{
    if (!Fenster_Audit) {
        Fenster_Audit = new QWidget(nullptr, Qt::Window);
        Fenster_Audit->setObjectName(QStringLiteral("Fenster_Audit"));
        Fenster_Audit->setWindowTitle(QStringLiteral("Prüfbericht der Belegablage"));
        Fenster_Audit->resize(900, 1000);
        auto* lay = new QVBoxLayout(Fenster_Audit);
        auto* leiste = new QHBoxLayout();
        auto* drucken = new QPushButton(QStringLiteral("Drucken"), Fenster_Audit);
        auto* pdf = new QPushButton(QStringLiteral("Als PDF speichern"), Fenster_Audit);
        auto* schliessen = new QPushButton(QStringLiteral("Schließen"), Fenster_Audit);
        leiste->addWidget(drucken);
        leiste->addWidget(pdf);
        leiste->addStretch(1);
        leiste->addWidget(schliessen);
        lay->addLayout(leiste);
        frxPreview_Audit = new ReportPreview(Fenster_Audit);
        frxPreview_Audit->setObjectName(QStringLiteral("frxPreview_Audit"));
        lay->addWidget(frxPreview_Audit, 1);
        frxReport_Audit.setPreview(frxPreview_Audit);
        QObject::connect(schliessen, &QPushButton::clicked, Fenster_Audit, &QWidget::close);
        QObject::connect(pdf, &QPushButton::clicked, Fenster_Audit, [this] {
            // The prepared report is fetched at the moment of the click, so the button saves the
            // current report and not the one the window was first built for.
            const auto bericht = frxReport_Audit.prepared();
            if (!bericht)
                return;
            const auto ziel = chooseSaveFile(FileKind::Export, QStringLiteral("Prüfbericht speichern"),
                                             QStringLiteral("Doku_Audit.pdf"), QStringLiteral("PDF-Dokumente (*.pdf)"),
                                             QStringLiteral("pdf"));
            if (!ziel)
                return;
            try {
                ReportExport::toPdf(*bericht, *ziel);
            } catch (const AppError& e) {
                MeldungAnzeigen(e.text());
                return;
            }
            MeldungAnzeigen(fileWrittenNotice(*ziel, QStringLiteral("Der Prüfbericht wurde gespeichert.")));
        });
        QObject::connect(drucken, &QPushButton::clicked, Fenster_Audit, [this] {
            const auto bericht = frxReport_Audit.prepared();
            // Without a prepared report or without pages there is nothing to print, and the dialog
            // is not opened.
            if (!bericht || bericht->pageCount() == 0)
                return;
            QPrinter drucker(QPrinter::HighResolution);
            drucker.setPageOrientation(QPageLayout::Portrait);
            // A druckDialog function that has been set replaces the system dialog. Either one
            // receives the printer by reference, so the user's choices apply to the printing
            // below; the system dialog ignores the page count.
            const std::function<bool(QPrinter&, int)> dialog =
                druckDialog ? druckDialog : [this](QPrinter& p, int) {
                    QPrintDialog d(&p, Fenster_Audit);
                    return d.exec() == QDialog::Accepted;
                };
            // Pages count from 1: every page of the report, the last one too.
            if (dialog(drucker, bericht->pageCount()))
                paintPreparedPages(drucker, *bericht, 1, bericht->pageCount());
        });
    }
    frxReport_Audit.setPreview(frxPreview_Audit);
    frxReport_Audit.showPreparedReport();
    Fenster_Audit->show();
    Fenster_Audit->raise();
}

// ---- server move

void TFrame_Doku_Master::ServerUmzugDurchführen()
{
    // This method does not move anything yet: it asks, with No as the default, and opens the
    // settings for the new server. ServerUmziehen does the actual move.
    const auto antwort = messages().ask(QStringLiteral("Der Serverumzug wird gestartet. Dieser Vorgang kann einige "
                                                       "Minuten dauern. Möchten Sie fortfahren?"),
                                        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No);
    if (antwort != QMessageBox::Yes) {
        RechteckSignalSenden(RectangleDialog, 0.5);
        return;
    }
    // Marks a move in progress before the settings are initialised in move mode. ServerUmziehen
    // sets it back to sU_keinUmzug on its normal ways out.
    m_Mod_ServerUmzug = TServerUmzug::sU_KeyPrüfen;
    // The settings frame is created on first use and stays hidden until Init has prepared it and
    // FrameEinblenden shows it.
    if (!Frame_Doku_Einstellungen) {
        Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(this);
        ProzessSignalSenden(QStringLiteral("FixColor_NachtraeglicheFrameUndForms"));
        Frame_Doku_Einstellungen->hide();
    }
    Frame_Doku_Einstellungen->Init(TModusEinstellungen::mServerUmzug, TStartTab::tFTP);
    FrameEinblenden(Frame_Doku_Einstellungen);
    RechteckSignalSenden(Frame_Doku_Einstellungen->RectangleDialog, 0.5);
}

// Moves the archive in a fixed order: fetch the documents with the old settings, switch the
// settings in memory, upload, and store the new settings last. Frame_Doku_Einstellungen must exist
// by then, because the new values are read from its fields.
void TFrame_Doku_Master::ServerUmziehen()
{
    const QString lokal = LokalerDokuOrdner();
    QDir().mkpath(lokal);
    // Clears .stp files of an earlier run, so that the folder handed to the upload starts without
    // them.
    DateienMitEndungLoeschen(lokal, false, QStringLiteral(".stp"));
    // The old settings are still in force here. A cancelled or failed check removes the copies
    // already fetched and ends the move before a setting has changed.
    if (DokumentePruefenUndLaden(false) != TPruefErgebnis::Abgeschlossen) {
        DateienMitEndungLoeschen(lokal, false, QStringLiteral(".stp"));
        m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
        return;
    }
    bool umgezogen = false;
    bool berichten = true;
    TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
    // A move that the data file refuses leaves the documents on the old store.
    DokuEinstellungenMerken();
    try {
        seams().wait(1000);
        // r is a reference to the settings in use, so these assignments redirect the upload that
        // follows. WebDAV is derived from the host and therefore comes after it; a port text that
        // is not a number becomes 0.
        TDokuEinstellungen& r = DokuEinstellungen;
        r.ServerVerzeichnis = e->VerzeichnisMitKlubordner();
        r.Host = e->EditFTPHost->text().trimmed();
        r.WebDAV = IstWebDAV(r.Host);
        r.Benutzer = e->EditFTPBenutzer->text();
        r.Passwort = e->FTPPasswort();
        r.Port = e->EditFTPPort->text().trimmed().toInt();
        umgezogen = ZwischengespeicherteDateienHochladen(lokal);
    } catch (const std::exception& ex) {
        // The check run left the overlay open for the upload, so it has to be closed here when an
        // exception interrupts the work. umgezogen stays false and the report is left out.
        WartenSchliessen();
        FehlermeldungAnzeigen(7785, DokuFehlerText(ex));
        berichten = false;
    }
    // An upload that returns false without an exception still gets its report. The settings in
    // memory are the new ones at this point, so the report names the new store.
    if (berichten)
        Audit_AusgabeInReport();
    DateienMitEndungLoeschen(lokal, false, QStringLiteral(".stp"));
    // The new settings are saved after a complete upload. Otherwise reading the stored ones again
    // replaces the new values in memory, and the old server stays in use.
    if (umgezogen) {
        e->EinstellungenSpeichern();
        MeldungAnzeigen(QStringLiteral("Der Umzug des Servers wurde erfolgreich durchgeführt.\nDie Dateien auf dem "
                                       "bisherigen Server können jetzt manuell gelöscht werden."));
    } else {
        EinstellungenEinlesen();
        MeldungAnzeigen(QStringLiteral("Beim Serverumzug ist ein Fehler aufgetreten, die neuen Einstellungen wurden "
                                       "verworfen.\nDer vorherige Server wird weiter verwendet."));
    }
    m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
}

// ---- local backup

void TFrame_Doku_Master::BackUpLokalDurchführen()
{
    namespace d = doku_pruefung_detail;
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select * from dokumente where actionflag <> 'D' and vereinsstamm_id = ?"));
    q.setParams({AktVereinsstammID});
    q.open();
    // Shared by the early exits before the overlay appears, so that each of them sends the same
    // signal to the dialog rectangle.
    const auto zurueck = [this] { RechteckSignalSenden(RectangleDialog, 0.5); };
    // The query is opened before the question, so an empty archive ends here without asking. The
    // same record set is walked by the copy loop later.
    if (q.eof()) {
        MeldungAnzeigen(QStringLiteral("Es wurden noch keine Dokumente angelegt. Ein Backup ist daher nicht möglich."));
        zurueck();
        return;
    }
    if (messages().ask(QStringLiteral("Das Backup wird gestartet. Dieser Vorgang kann einige Minuten dauern. Möchten "
                                      "Sie fortfahren?"),
                       MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        zurueck();
        return;
    }
    const auto gewaehlt = chooseFolder(FileKind::Backup, QStringLiteral("Bitte wählen Sie ein Verzeichnis aus"));
    if (!gewaehlt) {
        zurueck();
        return;
    }
    const QString ordner = SchraegstrichAnhaengen(*gewaehlt);
    WartenAnzeigen(true, this, RectangleDialog, true);
    WartenText(QStringLiteral("Das Speichern der Datei(en) wird gestartet..."));
    m_bExceptionOccured = false;

    // Club 12 gets BackupLokal_12.csv. The id is read from the first record, which exists because
    // an empty result has already returned.
    const QString index = ordner + QStringLiteral("BackupLokal_%1.csv")
                                       .arg(q.fieldByName(QStringLiteral("vereinsstamm_id")).toInt64());
    // An old index is removed first, so that the file looked for below is the trial file.
    QFile::remove(index);
    {
        // A small trial file shows whether the folder can be written to before any download
        // begins. The block closes it at its end, ahead of the existence test and the removal.
        QFile test(index);
        if (test.open(QIODevice::WriteOnly))
            test.write("Test");
    }
    if (!QFile::exists(index)) {
        MeldungAnzeigen(QStringLiteral("Auf das Verzeichnis $DIR$ kann nicht gespeichert werden. Bitte wählen Sie ein "
                                       "anderes.")
                            .replace(QStringLiteral("$DIR$"), ordner));
        WartenSchliessen();
        return;
    }
    QFile::remove(index);

    const int n = q.recordCount();
    WartenGesamtBereich(0, static_cast<float>(n + 1));
    TDokuHandle handle;
    bool alleGefunden = true;
    bool abgebrochen = false;
    // The index starts with its seven column titles; the rows added in the loop must keep this
    // order.
    QStringList zeilen{QStringLiteral(
        "Dokumentennummer;Version;Dateiname;DateinameBackup;Belegart;Geschäftspartner;Beschreibung")};
    try {
        if (DokuEinstellungen.WebDAV)
            f.WebDAVVerbinden(QString(), QString(), QString());
        else
            handle = f.FTPVerbinden();
        WartenGesamtSetzen(1);
        m_sFilesAufServer.clear();
        // The server list is read over the connection already open, and the downloads that follow
        // use the same one.
        f.LeseServer(m_sFilesAufServer, handle, true);
        for (; !q.eof(); q.next()) {
            const auto text = [&](const char* feld) { return q.fieldByName(QLatin1String(feld)).toString(); };
            const QString name = text("dateiname");
            const QString server = text("dateiname_server");
            WartenZeile(name, QString());
            // The copy's name is built from club id, file name, number and version, so two
            // versions of one document get separate names. An empty path means the name does not
            // fit into the chosen folder.
            const QString kopie =
                PfadImOrdner(ordner, ServerDateiname(text("vereinsstamm_id"), name, text("zaehler"), text("version")));
            WartenDetailBereich(0, static_cast<float>(q.fieldByName(QStringLiteral("ftp_dateigroesse")).toInt64()));
            // Only names that stay inside both folders are fetched.
            if (kopie.isEmpty() || !DateinameSicher(server) || !m_sFilesAufServer.contains(AsciiGross(server))) {
                // A document that is not fetched is remembered for the warning at the end and
                // keeps its row unticked; the backup goes on with the next one.
                alleGefunden = false;
            } else {
                const QString pfad = DokuEinstellungen.ServerVerzeichnis + server;
                if (DokuEinstellungen.WebDAV) {
                    // The connection is checked before each download and set up again if it was
                    // lost in between.
                    if (!f.WebDAVClient_Connected())
                        f.WebDAVVerbinden(QString(), QString(), QString());
                    f.WebDAVClient_DownloadFile(TForm_Doku_Datacon::WebDAVPfad(pfad), kopie);
                } else {
                    f.ScSFTPClient.download(pfad, kopie);
                }
                d::zeileAbhaken();
            }
            // The semicolon separates the columns of the index, so one inside the description
            // would split it in two.
            QString beschreibung = text("beschreibung1");
            beschreibung.replace(u';', u' ');
            // The row is added for documents that were not fetched as well, so the index lists
            // each document the loop reached. The fourth column holds the path of the copy, not
            // just its name.
            zeilen << QStringList{text("zaehler"), text("version"), name, kopie, text("belegart"),
                                  text("geschaeftspartner"), beschreibung}
                          .join(u';');
            WartenGesamtWeiter();
            // Checked after the row has been added, so the document just handled is still part of
            // the index.
            if (WartenAbgebrochen()) {
                abgebrochen = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the whole loop, not just the current document. The rows collected so
        // far are kept and written below.
        FehlermeldungAnzeigen(7778, QStringLiteral("Fehler: ") + DokuFehlerText(e));
        m_bExceptionOccured = true;
    }
    // Reached after completion, cancel or a caught error, so connections and overlay are closed
    // before the closing message appears.
    f.HandleSchliessen(handle);
    f.WebDAVClient_Disconnect();
    WartenSchliessen();

    QString meldung = abgebrochen ? QStringLiteral("Abbruch durch den Benutzer. Nicht alle Dateien wurden kopiert.")
        : m_bExceptionOccured     ? QStringLiteral("Nicht alle Dateien wurden kopiert, da ein Fehler aufgetreten ist.")
                                  : QStringLiteral("Die vorhandenen Datei(en) wurden kopiert.");
    // Missing files are independent of how the loop ended, so the warning is put in front of
    // whichever message was chosen.
    if (!alleGefunden)
        meldung.prepend(QStringLiteral("ACHTUNG: Es wurden nicht alle Dateien auf dem Server gefunden. Bitte führen Sie "
                                       "eine Dokumentenprüfung durch für weitere Informationen.\n\n"));
    MeldungAnzeigen(meldung);
    // The index is written even after a cancel or an error and then covers the documents reached.
    // A failure here shows its own message and leaves the copied files in place.
    try {
        ReportExport::writeFileWhole(index, (zeilen.join(u'\n') + u'\n').toUtf8());
    } catch (const AppError& e) {
        MeldungAnzeigen(e.text());
    }
    RechteckSignalSenden(RectangleDialog, 0.5);
}
