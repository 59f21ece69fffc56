// The archive's work on single documents: capture and edit (handed to the
// capture screen), view, delete under the delete protection, and the links
// between documents and bookings.

#include "documents/Unit_Doku_Master.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_UtilsFMX.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/AppError.h"
#include "platform/net/SftpClient.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace doku_belege_detail {

QString nichtGefundenText(const QStringList& namen)
{
    QString t = QStringLiteral("Folgende Dateien wurden nicht gefunden:\n");
    for (const QString& n : namen)
        t += n + u'\n';
    return t + u'\n';
}

// Moves documents to a booking inside its write. Another program holding
// the data file stays that error, so that the click is put back; any other
// failure carries the numbered message.
void zuordnungSchreiben(int nummer, const QString& sql, const QVariantList& werte)
{
    try {
        Form_DataCon->FDConnection.exec(sql, werte);
    } catch (const SqlError& e) {
        if (e.gesperrt())
            throw;
        throw AppError(FehlermeldungText(nummer, QStringLiteral("Fehler: ") + DokuFehlerText(e)));
    }
}

// A document captured for an entry that is dropped.
struct Erfasst {
    qint64 id;
    QString name;
    QString server;
};

// Removes the files of captured documents that a committed write left
// without assignment, and marks deleted the rows whose file is gone; false
// after a failure, which is told once the progress overlay has gone. A row
// is marked only once its file has left the store: a file that stays, or a
// mark the data file refuses, leaves a document the archive lists and can
// delete or assign.
bool erfassteEntfernen(TFrame_Doku_Master& archiv, const QList<Erfasst>& erfasste, bool PreviousWindow)
{
    TForm_Doku_Datacon* f = Form_Doku_Datacon;
    QStringList nichtGefunden;
    QList<const Erfasst*> weg;
    bool geblieben = false;
    QString stoerung;
    TDokuHandle handle;
    WartenAnzeigen(false, &archiv, PreviousWindow ? archiv.RectangleDialog : nullptr, true);
    WartenText(QStringLiteral("Das Dokument wird gelöscht..."));
    WartenDetailBereich(0, static_cast<float>(erfasste.size()));
    try {
        if (!f)
            throw AppError(QStringLiteral("Die Belegablage ist nicht bereit."));
        // Without a store there is no file to remove. Only a listing the
        // store gave tells that a file is not there.
        const bool speicher = !archiv.m_sHost.isEmpty();
        if (speicher && !DokuEinstellungen.WebDAV)
            handle = f->FTPVerbinden();
        WartenDetailWeiter();
        archiv.m_sFilesAufServer = speicher ? f->KlubordnerLesen(handle, true) : QStringList();
        for (const Erfasst& e : erfasste) {
            WartenZeile(e.name, QString());
            if (!DateinameSicher(e.server) || !archiv.m_sFilesAufServer.contains(AsciiGross(e.server))) {
                nichtGefunden << e.server;
                weg << &e;
            } else if (archiv.DokumentAufServerLoeschen(e.server, true, handle)) {
                weg << &e;
                WartenDetailWeiter();
            } else {
                geblieben = true;
            }
        }
    } catch (const std::exception& e) {
        stoerung = FehlermeldungText(7789, QStringLiteral("Fehler: ") + DokuFehlerText(e));
    }
    if (f) {
        f->HandleSchliessen(handle);
        if (DokuEinstellungen.WebDAV)
            f->WebDAVClient_Disconnect();
    }
    WartenSchliessen();
    QString datenfehler;
    if (!weg.isEmpty()) {
        try {
            Database& db = Form_DataCon->FDConnection;
            Transaction t(db);
            const QString jetzt = DokuZeitISO(currentDateTime());
            for (const Erfasst* e : std::as_const(weg))
                db.exec(QStringLiteral("update dokumente set actionflag='D', loesch_datum=? where id = ?"), {jetzt, e->id});
            archiv.StringGrid_Dokumente_Fuellen(QString(), true);
            t.commit();
        } catch (const std::exception& e) {
            // The files are gone while their documents are still listed:
            // the message names them, so that they can be deleted there.
            QStringList namen;
            for (const Erfasst* w : std::as_const(weg))
                namen << w->name;
            datenfehler = FehlermeldungText(7789, QStringLiteral("Fehler: ") + DokuFehlerText(e)
                                                      + QStringLiteral("\n\nDie Dateien folgender Belege sind nicht mehr "
                                                                       "im Onlinespeicher; die Belege stehen noch "
                                                                       "unter \"Ohne Zuordnung\" in der Belegablage "
                                                                       "und können dort gelöscht werden:\n")
                                                      + namen.join(u'\n'));
        }
    }
    if (!stoerung.isEmpty())
        showMessage(stoerung);
    else if (geblieben)
        MeldungAnzeigen(QStringLiteral("Beim Löschen ist ein Fehler aufgetreten, bitte versuchen Sie es nochmal."));
    else if (!nichtGefunden.isEmpty())
        MeldungAnzeigen(nichtGefundenText(nichtGefunden));
    if (!datenfehler.isEmpty())
        showMessage(datenfehler);
    archiv.EnableControls();
    return stoerung.isEmpty() && !geblieben && datenfehler.isEmpty();
}

} // namespace doku_belege_detail

// ---- capture and edit

void TFrame_Doku_Master::CornerButtonNeuerBelegClick()
{
    if (!SchreibrechtePruefen())
        return;
    if (m_sHost.isEmpty()) {
        MeldungAnzeigen(QStringLiteral("Bitte klicken Sie zuerst auf den Button \"Server konfigurieren\", um den "
                                       "Speicherort für die Belege festzulegen."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    const QStringList dateien =
        chooseOpenFiles(FileKind::Document, QStringLiteral("Bitte wählen Sie zuerst ein Dokument aus"), QString());
    if (dateien.isEmpty())
        return;
    if (!RadioButtonAktBuchungspos->isChecked()) {
        RadioButtonAktBuchungspos->setChecked(true);
        StringGrid_Dokumente_Fuellen(QString(), true);
    }
    if (!Frame_Doku_Bearbeiten) {
        Frame_Doku_Bearbeiten = new TFrame_Doku_Bearbeiten(this);
        ProzessSignalSenden(QStringLiteral("FixColor_NachtraeglicheFrameUndForms"));
        Frame_Doku_Bearbeiten->hide();
    }
    if (EnthaeltAusfuehrbareDatei(dateien)) {
        MeldungAnzeigen(QStringLiteral("Bei der Datei handelt es sich um ein ausführbares Programm. Ausführbare "
                                       "Dateien können in der Dokumentenablage nicht abgelegt werden."));
        return;
    }
    if (EineDateiInBenutzung(dateien)) {
        MeldungAnzeigen(QStringLiteral("Die Datei ist von einem anderen Programm geöffnet. Bitte schliessen Sie "
                                       "zuerst das Programm und wiederholen Sie dann den Vorgang."));
        return;
    }
    if (Frame_Doku_Bearbeiten->Init(-1, true, dateien)) {
        FrameEinblenden(Frame_Doku_Bearbeiten);
        RechteckSignalSenden(Frame_Doku_Bearbeiten->RectangleDialog, 0.5);
    }
}

void TFrame_Doku_Master::CornerButtonBelegBearbeitenClick()
{
    if (!SchreibrechtePruefen())
        return;
    const int r = StringGrid_Dokumente->selectedRow();
    if (r < 0)
        return;
    if (!Frame_Doku_Bearbeiten) {
        Frame_Doku_Bearbeiten = new TFrame_Doku_Bearbeiten(this);
        ProzessSignalSenden(QStringLiteral("FixColor_NachtraeglicheFrameUndForms"));
        Frame_Doku_Bearbeiten->hide();
    }
    if (Frame_Doku_Bearbeiten->Init(StringGrid_Dokumente->cells(0, r).toLongLong(), false, {})) {
        FrameEinblenden(Frame_Doku_Bearbeiten);
        RechteckSignalSenden(Frame_Doku_Bearbeiten->RectangleDialog, 0.5);
    }
}

// ---- view

void TFrame_Doku_Master::CornerButtonAnzeigenClick()
{
    DokumentAnzeigen();
}

void TFrame_Doku_Master::StringGrid_DokumenteCellDblClick(int)
{
    DokumentAnzeigen();
}

void TFrame_Doku_Master::DokumentAnzeigen()
{
    namespace d = doku_belege_detail;
    const int r = StringGrid_Dokumente->selectedRow();
    if (r < 0)
        return;
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select vereinsstamm_id, zaehler, dateiname, version, dateiname_server, ftp_dateigroesse "
                            "from dokumente where id = ?"));
    q.setParams({StringGrid_Dokumente->cells(0, r).toLongLong()});
    q.open();
    if (q.eof())
        return;
    const QString server = q.fieldByName(QStringLiteral("dateiname_server")).toString();
    const QString dateiname = q.fieldByName(QStringLiteral("dateiname")).toString();
    const qint64 groesse = q.fieldByName(QStringLiteral("ftp_dateigroesse")).toInt64();
    q.close();

    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    QStringList liste;
    // A store that cannot be reached says nothing about the document.
    try {
        liste = f.KlubordnerLesen({}, true);
    } catch (const DokuSpeicherNichtErreichbar& e) {
        MeldungAnzeigen(e.meldung(QStringLiteral("Das Dokument kann daher zurzeit nicht angezeigt werden.")));
        return;
    }
    if (!DateinameSicher(server) || !liste.contains(AsciiGross(server))) {
        MeldungAnzeigen(QStringLiteral("Das Dokument existiert nicht auf dem Server. Es kann daher nicht angezeigt "
                                       "werden."));
        f.WebDAVClient_Disconnect();
        return;
    }
    WartenAnzeigen(false, this, RectangleDialog, false);
    WartenText(QStringLiteral("Bitte warten... - die Datei wird vom Server geladen."));
    WartenDetailBereich(0, static_cast<float>(groesse));
    WartenZeile(QStringLiteral("Die Datei wird zum Anzeigen geladen..."), QString());
    TDokuHandle handle;
    try {
        TempDateienLoeschen();
        const QString ordner = LokalerDokuOrdner();
        const QString endung = DateiEndung(dateiname);
        QString kopie;
        for (;;) {
            kopie = PfadImOrdner(ordner, QStringLiteral("KVR_T_e_m_p%1").arg(m_TempFileCount) + endung);
            if (kopie.isEmpty())
                kopie = ordner + QStringLiteral("KVR_T_e_m_p%1").arg(m_TempFileCount);
            if (!QFile::exists(kopie) || QFile::remove(kopie))
                break;
            ++m_TempFileCount;
        }
        m_FileForDocumentViewer = kopie;
        const QString pfad = DokuEinstellungen.ServerVerzeichnis + server;
        if (DokuEinstellungen.WebDAV) {
            if (!f.WebDAVClient_Connected())
                f.WebDAVVerbinden(QString(), QString(), QString());
            f.WebDAVClient_DownloadFile(TForm_Doku_Datacon::WebDAVPfad(pfad), kopie);
        } else {
            handle = f.FTPVerbinden();
            f.ScSFTPClient.download(pfad, kopie);
        }
        WartenSchliessen();
        DateiOeffnen(kopie);
    } catch (const std::exception& e) {
        WartenSchliessen();
        FehlermeldungAnzeigen(7778, QStringLiteral("Fehler: ") + DokuFehlerText(e));
    }
    f.HandleSchliessen(handle);
    f.WebDAVClient_Disconnect();
}

// ---- delete

void TFrame_Doku_Master::ButtonMarkierteSpeichernLoeschenClick()
{
    if (!SchreibrechtePruefen())
        return;
    PutBackOnError::recordShown({ButtonMarkierteSpeichernLoeschen});
    ButtonMarkierteSpeichernLoeschen->setEnabled(false);
    if (DokuEinstellungen.LoeschSchutz) {
        // Under delete protection only the club's administrator deletes, on
        // a local club too; without one nobody can.
        if (OnlineModus != 1 && !AdministratorVorhanden()) {
            MeldungAnzeigen(QStringLiteral(
                "Für die Belegablage ist der Löschschutz aktiviert: Ein Beleg kann nur nach Eingabe des "
                "Administratorpassworts gelöscht werden.\n\nFür diesen Verein ist noch kein Nutzer "
                "\"Administrator\" angelegt. Bitte legen Sie ihn auf dem Startbildschirm unter \"Nutzer und "
                "Passwörter\" an; danach kann der Beleg mit seinem Passwort gelöscht werden."));
            ButtonMarkierteSpeichernLoeschen->setEnabled(true);
            return;
        }
        if (!Frame_Doku_Einstellungen) {
            Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(this);
            Frame_Doku_Einstellungen->hide();
        }
        RectangleDialog->hide();
        // Set first: the prompt says what it guards.
        Frame_Doku_Einstellungen->m_PasswortAbfrageFuerLoeschen = true;
        PasswortabfrageZeigen(Frame_Doku_Einstellungen);
        FrameEinblenden(Frame_Doku_Einstellungen);
        RechteckSignalSenden(Frame_Doku_Einstellungen->RectangleDialog, 0.5);
        return;
    }
    const auto antwort = messages().ask(QStringLiteral("Möchten Sie den ausgewählten Beleg löschen?"),
                                        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::Yes);
    if (antwort == QMessageBox::Yes)
        _DoLoeschen();
    else
        ButtonMarkierteSpeichernLoeschen->setEnabled(true);
}

void TFrame_Doku_Master::_DoLoeschen()
{
    namespace d = doku_belege_detail;
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    bool fehler = false;
    QString stoerung;
    QStringList nichtGefunden;
    TDokuHandle handle;
    WartenAnzeigen(false, this, RectangleDialog, true);
    WartenText(QStringLiteral("Das Dokument wird gelöscht..."));
    WartenDetailBereich(0, 1);
    try {
        if (!DokuEinstellungen.WebDAV)
            handle = f.FTPVerbinden();
        WartenDetailWeiter();
        // Only a listing the store gave tells that a file is not there.
        m_sFilesAufServer = f.KlubordnerLesen(handle, true);
        const int r = StringGrid_Dokumente->selectedRow();
        if (r >= 0) {
            const qint64 id = StringGrid_Dokumente->cells(0, r).toLongLong();
            const QString name = StringGrid_Dokumente->cells(3, r);
            WartenZeile(name, QString());
            // The name the file was stored under.
            const QString server = Form_DataCon->FDConnection
                                       .scalar(QStringLiteral("select dateiname_server from dokumente where id = ?"), {id})
                                       .toString();
            bool geloescht = true;
            if (!DateinameSicher(server) || !m_sFilesAufServer.contains(AsciiGross(server)))
                nichtGefunden << (server.isEmpty() ? name : server);
            else
                geloescht = DokumentAufServerLoeschen(server, true, handle);
            if (geloescht) {
                Form_DataCon->FDConnection.exec(
                    QStringLiteral("update dokumente set actionflag='D', loesch_datum=? where id = ?"),
                    {DokuZeitISO(currentDateTime()), id});
                WartenDetailWeiter();
            } else {
                fehler = true;
            }
        }
    } catch (const DokuSpeicherNichtErreichbar& e) {
        fehler = true;
        stoerung = e.meldung(QStringLiteral("Der Beleg wurde daher nicht gelöscht."));
    } catch (const SftpHostKeyChanged& e) {
        // Refused at the connection already: the same one message as when
        // the listing meets it.
        fehler = true;
        stoerung = HostschluesselGeaendertText(e.change(), QStringLiteral("Der Beleg wurde daher nicht gelöscht."));
    } catch (const std::exception& e) {
        // A failure of the data file ends the user's action, which names it
        // once; the document's row stays live for the next try.
        if (dynamic_cast<const SqlError*>(&e)) {
            f.HandleSchliessen(handle);
            f.WebDAVClient_Disconnect();
            WartenSchliessen();
            throw;
        }
        fehler = true;
        FehlermeldungAnzeigen(7786, DokuFehlerText(e));
    }
    f.HandleSchliessen(handle);
    if (DokuEinstellungen.WebDAV)
        f.WebDAVClient_Disconnect();
    WartenSchliessen();
    StringGrid_Dokumente_Fuellen(QString(), true);
    if (!fehler)
        MeldungAnzeigen(nichtGefunden.isEmpty() ? QStringLiteral("Die vorhandene Datei wurde gelöscht.")
                                                : d::nichtGefundenText(nichtGefunden));
    else
        MeldungAnzeigen(!stoerung.isEmpty() ? stoerung
                                            : QStringLiteral("Beim Löschen ist ein Fehler aufgetreten, bitte versuchen "
                                                             "Sie es nochmal."));
    EnableControls();
}

bool TFrame_Doku_Master::DokumentAufServerLoeschen(const QString& servername, bool verbindungHalten, TDokuHandle handle)
{
    TForm_Doku_Datacon& f = *Form_Doku_Datacon;
    const QString pfad = DokuEinstellungen.ServerVerzeichnis + servername;
    bool ergebnis = true;
    TDokuHandle eigenes;
    try {
        if (!DateinameSicher(servername))
            throw AppError(QStringLiteral("Der Dateiname „%1“ ist ungültig.").arg(servername));
        if (DokuEinstellungen.WebDAV) {
            f.WebDAVVerbinden(QString(), QString(), QString());
            f.WebDAVClient_DeleteFile(TForm_Doku_Datacon::WebDAVPfad(pfad));
            // A store that refuses (read-only, locked) answers with a status,
            // and the file is still there; one already gone counts as removed.
            const int status = KVR_WebDAVClient ? KVR_WebDAVClient->m_iStatus : 0;
            if (status != 404 && (status < 200 || status > 299))
                throw AppError(QStringLiteral("Der Onlinespeicher hat das Löschen abgelehnt (Status %1).").arg(status));
        } else {
            if (!handle)
                eigenes = f.FTPVerbinden();
            f.ScSFTPClient.removeFile(pfad);
        }
    } catch (const std::exception&) {
        FehlermeldungAnzeigen(7780, QString());
        ergebnis = false;
    }
    f.HandleSchliessen(eigenes);
    if (!verbindungHalten)
        f.WebDAVClient_Disconnect();
    return ergebnis;
}

// ---- documents of bookings

void TFrame_Doku_Master::TempModulIDErsetzen(const QString& NeueModulID)
{
    namespace d = doku_belege_detail;
    d::zuordnungSchreiben(7788, QStringLiteral("update dokumente set actionflag='U', modul_id=? where actionflag = 'T' "
                                               "and vereinsstamm_id = ?"),
                          {NeueModulID, AktVereinsstammID});
}

void TFrame_Doku_Master::AlteModulIDErsetzen(const QString& AlteModulID, const QString& NeueModulID)
{
    namespace d = doku_belege_detail;
    d::zuordnungSchreiben(7787, QStringLiteral("update dokumente set actionflag='U', modul_id=? where actionflag != 'D' "
                                               "and modul_id=?"),
                          {NeueModulID, AlteModulID});
}

bool TFrame_Doku_Master::TempDokumenteVorhanden() const
{
    return Form_DataCon->FDConnection
               .scalar(QStringLiteral("select count(*) from dokumente where actionflag = 'T' and vereinsstamm_id = ?"),
                       {AktVereinsstammID})
               .toLongLong()
        > 0;
}

bool TFrame_Doku_Master::TempModulIDLoeschen(bool PreviousWindow)
{
    namespace d = doku_belege_detail;
    Database& db = Form_DataCon->FDConnection;
    // Only the rows change in the caller's write (or in one of their own):
    // the files go from the store once it counts, since a file removed
    // cannot be rolled back with the data file, and their messages show
    // with the data file free. A failure of the data file ends the user's
    // action, whose handler names it once; every row then keeps its mark.
    Transaction t(db);
    // Only files captured for the entry are removed. A document that was
    // stored before the entry and only assigned to it (the assignment
    // always writes zahlungsdatum, the capture never does) keeps its file.
    Dataset q(db);
    q.setSql(QStringLiteral("select id, dateiname, dateiname_server from dokumente where actionflag = 'T' and "
                            "vereinsstamm_id = ? and zahlungsdatum is null order by id"));
    q.setParams({AktVereinsstammID});
    QList<d::Erfasst> erfasste;
    for (q.open(); !q.eof(); q.next())
        erfasste.append({q.fieldByName(QStringLiteral("id")).toInt64(),
                         q.fieldByName(QStringLiteral("dateiname")).toString(),
                         q.fieldByName(QStringLiteral("dateiname_server")).toString()});
    q.close();
    // Every document leaves the entry without assignment. The captured ones
    // are marked deleted only once their files are gone, so that until then
    // (the program ended meanwhile, the mark refused) the archive still
    // lists them with their files.
    db.exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where actionflag = 'T' and "
                           "vereinsstamm_id = ?"),
            {QString::number(AktVereinsstammID) + QStringLiteral("KEINEZUORDNUNG"), AktVereinsstammID});
    auto ok = std::make_shared<bool>(true);
    if (!erfasste.isEmpty())
        db.afterCommit([archiv = QPointer<TFrame_Doku_Master>(this), erfasste, PreviousWindow, ok] {
            if (archiv)
                *ok = d::erfassteEntfernen(*archiv, erfasste, PreviousWindow);
        });
    StringGrid_Dokumente_Fuellen(QString(), true);
    EnableControls();
    t.commit();
    return *ok;
}

void TFrame_Doku_Master::CornerButtonWiederZuordnenClick()
{
    if (!SchreibrechtePruefen())
        return;
    const auto antwort = messages().ask(
        QStringLiteral("Möchten Sie den markierten Beleg zur ausgewählten Buchung zuordnen?"),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (antwort == QMessageBox::Yes)
        BelegZuordnen();
}

void TFrame_Doku_Master::BelegZuordnen()
{
    const int r = StringGrid_Dokumente->selectedRow();
    if (r < 0)
        return;
    const qint64 id = StringGrid_Dokumente->cells(0, r).toLongLong();
    Database& db = Form_DataCon->FDConnection;
    Dataset q(db);
    q.setSql(QStringLiteral("select datum, betrag_eingabe from buchungen where id = ?"));
    q.setParams({m_sModulID});
    q.open();
    const QString datum = q.eof() ? QString() : q.fieldByName(QStringLiteral("datum")).toString();
    const double betrag = q.eof() ? 0.0 : q.fieldByName(QStringLiteral("betrag_eingabe")).toDouble();
    q.close();
    const bool temporaer = m_sModulID.contains(u':');
    // The assignment counts only together with the list that shows it.
    Transaction t(db);
    db.exec(QStringLiteral("update dokumente set actionflag=?, modul_id=?, gesamtbetrag=?, zahlungsdatum=? where id = ?"),
            {temporaer ? QStringLiteral("T") : QStringLiteral("U"), m_sModulID, betrag, datum, id});
    StringGrid_Dokumente_Fuellen(QString(), true);
    t.commit();
}
