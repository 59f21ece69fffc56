// The store settings: opening the screen, the administrator prompt, the
// provider choice, the connection test, saving and blocking.

#include "documents/Unit_Doku_Einstellungen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "online/Anmeldpasswort.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/BusyWait.h"
#include "services/HelpDocuments.h"
#include "services/Unit_Sys_Hilfe.h"

#include <QCoreApplication>
#include <QLayout>
#include <algorithm>

namespace doku_einst_detail {

// User rows are keyed by this club number, while the store settings are kept under
// AktVereinsstammID; the two must not be exchanged.
QString clubNummer()
{
    return QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
}

bool enthaeltHttp(const QString& text)
{
    return text.contains(QLatin1String("http"), Qt::CaseInsensitive);
}

// The directory as it is stored: everything from the club folder on is cut.
QString ohneKlubordner(const QString& verzeichnis)
{
    // For "/daten/KFVFR_7/" the match is at 6 and the first 7 characters, "/daten/", remain. The
    // slash before the club folder is kept, and a path without such a folder comes back unchanged.
    const qsizetype p = verzeichnis.indexOf(QLatin1String("/KFVFR_"));
    return p < 0 ? verzeichnis : verzeichnis.left(p + 1);
}

// Counterpart of ohneKlubordner: the data file holds the short path, while connection tests and
// the settings record use the full one. A path that already names a club folder is returned as it
// is, so applying this twice does no harm.
QString mitKlubordner(const QString& verzeichnis)
{
    if (verzeichnis.contains(QLatin1String("/KFVFR_")))
        return verzeichnis;
    return SchraegstrichAnhaengen(verzeichnis) + KlubOrdnerPraefix + QString::number(AktVereinsstammID) + u'/';
}

const QString FehlerAnfang = QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten:  ");
const QString FehlerEnde = QStringLiteral("\n\nBitte tragen Sie gültige Zugangsdaten zum Server ein oder drücken Sie "
                                          "den Abbrechen-Button.");

} // namespace doku_einst_detail

QString SftpWarnung()
{
    return QStringLiteral("Achtung: Die Änderung des FTP Servers sollte aus Sicherheitsgründen nur vorgenommen "
                          "werden, sofern Sie sich in einem privaten Netzwerk befinden (kein öffentlicher Hotspot, kein "
                          "öffentliches Hotel WLAN oder ähnliches).\r\rMöchten Sie die Einrichtung des FTP Servers "
                          "fortsetzen?");
}

// The complete set of providers that exclude one another. A new button also needs its place in the
// lists of Init and AnbieterUebernehmen, which tie the buttons to endpoint numbers.
QList<TRadioButton*> TFrame_Doku_Einstellungen::anbieter() const
{
    return {RadioButtonStratoHighDrive, RadioButton1Und1, RadioButtonMagentaCloud, RadioButtonGMX,
            RadioButtonAndererWebDAV};
}

// A null result means that no provider is chosen, which ButtonOKClick takes as the sign of an SFTP
// server entered by hand.
TRadioButton* TFrame_Doku_Einstellungen::angekreuzterAnbieter() const
{
    for (TRadioButton* r : anbieter())
        if (r->isChecked())
            return r;
    return nullptr;
}

void TFrame_Doku_Einstellungen::anbieterAbwaehlen()
{
    for (TRadioButton* r : anbieter()) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the
        // exclusivity is lifted for the moment of the change.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

// The password to work with. Typed text wins; an empty field stands for the stored password as
// long as m_bGespeichertesPasswort is set. Code that needs the password has to ask here, because
// the field itself is not filled with the stored one.
QString TFrame_Doku_Einstellungen::FTPPasswort() const
{
    if (!EditFTPPasswort->text().isEmpty() || !m_bGespeichertesPasswort)
        return EditFTPPasswort->text();
    return DokuPasswortEntschluesseln(
        Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, DokuSchluessel::Passwort), 0);
}

QString TFrame_Doku_Einstellungen::VerzeichnisMitKlubordner() const
{
    return doku_einst_detail::mitKlubordner(EditFTPVerzeichnis->text());
}

// Has to run before a handler writes into the fields, otherwise the content remembered would be
// the handler's and not the user's.
void TFrame_Doku_Einstellungen::feldinhalteMerken()
{
    FeldinhalteMerken({EditFTPHost, EditFTPVerzeichnis, EditFTPPort, EditFTPBenutzer, EditFTPPasswort, EditBenutzername,
                       EditPasswort, EditAndererWebDAV, Edit_Auswahl_Nutzerverw_Start_Passwort});
}

void TFrame_Doku_Einstellungen::zurArchivansicht()
{
    hide();
    RectangleDialog->hide();
    // The archive view may not exist; then the settings are merely hidden.
    if (Frame_Doku_Master) {
        Frame_Doku_Master->EnableControls();
        RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
    }
}

// ---- opening

bool TFrame_Doku_Einstellungen::Init(TModusEinstellungen aMod, TStartTab aTab)
{
    // Prepares the screen for one opening: decides on the password prompt, fills or empties the
    // fields and derives the provider from the stored address. The result is false when the user
    // declines the SFTP warning, so the caller has to check it.
    bool ergebnis = true;
    DokuEinstellungen.Geaendert = false;
    // Opening the settings is neither a deletion nor a key's confirmation.
    m_PasswortAbfrageFuerLoeschen = false;
    m_PasswortAbfrageFuerSchluessel = false;
    // True once the club has at least one document not marked as deleted. The fields that define
    // the store are then locked further down, since those documents lie in the present store.
    const bool dokumente = Form_DataCon->FDConnection
                               .scalar(QStringLiteral("SELECT dokumente.id FROM dokumente INNER JOIN vereinsstamm ON "
                                                      "dokumente.vereinsstamm_id = vereinsstamm.id WHERE "
                                                      "dokumente.actionflag <> 'D' AND vereinsstamm.vereinsnummer = ? "
                                                      "LIMIT 5"),
                                       {Form_DataCon->GetVereinsNummer(AktVereinsstammID)})
                               .isValid();
    // A confirmation counts for one opening; the next one has to earn it again.
    m_bAdministratorBestaetigt = false;
    // Offline a club that keeps a local administrator guards its store and
    // its delete protection with that password, as the deletion does.
    if (OnlineModus == 1 || AdministratorVorhanden())
        PasswortabfrageZeigen(this);
    else
        TabControl1->setActiveTab(aTab == TStartTab::tFTP ? TabItemFTPVerbindung : TabItemLoeschSchutz);
    // Remembered because the password prompt may stand in between: CornerButtonPWDOkClick uses it
    // to go on to the page asked for.
    m_StartTab = aTab;
    TabControl_Doku_Einstellungen->setActiveTab(TabItem_DokuEinstStart);
    m_Modus = aMod;
    Text_Warnung->clear();

    TForm_DataCon& dc = *Form_DataCon;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, k); };
    const QString host = lesen(DokuSchluessel::Host);
    // The password fields are left out on purpose, so that a changed password can still be entered
    // when documents lock the rest.
    QList<QWidget*> stammfelder = {EditFTPHost, EditFTPVerzeichnis, EditFTPPort, EditFTPBenutzer, EditBenutzername,
                                   EditAndererWebDAV};
    for (TRadioButton* r : anbieter())
        stammfelder << r;
    // Password fields are never filled with the stored password.
    EditFTPPasswort->clear();
    EditPasswort->clear();
    // Without a stored host, and for a move to another store, the form starts empty. In a move the
    // fields are enabled even though documents exist, because the address of the new store has to
    // be entered.
    if (host.isEmpty() || m_Modus == TModusEinstellungen::mServerUmzug) {
        for (TEdit* e : {EditFTPHost, EditFTPVerzeichnis, EditFTPBenutzer, EditBenutzername})
            e->clear();
        // 22 is the standard port of SSH and thus of SFTP; choosing a WebDAV provider replaces it
        // with 443.
        EditFTPPort->setText(QStringLiteral("22"));
        cbFTPLoeschSchutz->setChecked(false);
        anbieterAbwaehlen();
        for (QWidget* w : stammfelder)
            w->setEnabled(true);
        CornerButtonSelbstKonfig->show();
        CornerButtonZurück->show();
        CornerButtonVerbBlockieren->setEnabled(false);
        CornerButtonBlockierenAusStart->setEnabled(false);
        // Keeps FTPPasswort from falling back to the stored password, which in a move belongs to
        // the old store.
        m_bGespeichertesPasswort = false;
        EditFTPPasswort->setPlaceholderText(QString());
        EditPasswort->setPlaceholderText(QString());
        m_EditFTPHostText.clear();
        m_EditFTPVerzeichnisText.clear();
        m_EditFTPPortText = EditFTPPort->text();
        m_EditFTPBenutzerText.clear();
        m_cbFTPLoeschSchutz = false;
    } else {
        EditFTPHost->setText(host);
        m_EditFTPHostText = host;
        if (DokuEinstellungen.WebDAV || IstWebDAV(host))
            EditAndererWebDAV->setText(host);
        EditFTPPort->setText(lesen(DokuSchluessel::Port));
        EditFTPVerzeichnis->setText(lesen(DokuSchluessel::Verzeichnis));
        EditFTPBenutzer->setText(lesen(DokuSchluessel::Benutzer));
        m_EditFTPPortText = EditFTPPort->text();
        m_EditFTPVerzeichnisText = EditFTPVerzeichnis->text();
        m_EditFTPBenutzerText = EditFTPBenutzer->text();
        // From here on an empty password field means "unchanged"; the placeholder shows the user
        // that a password is stored.
        m_bGespeichertesPasswort = true;
        EditFTPPasswort->setPlaceholderText(PasswortPlatzhalter);
        EditPasswort->setPlaceholderText(PasswortPlatzhalter);
        // Exactly "1" switches the protection on; a missing or different entry counts as off.
        cbFTPLoeschSchutz->setChecked(lesen(DokuSchluessel::LoeschSchutz) == QLatin1String("1"));
        // The state at opening, against which loeschSchutzAenderungErlaubt recognises a change.
        m_cbFTPLoeschSchutz = cbFTPLoeschSchutz->isChecked();
        EditBenutzername->setText(EditFTPBenutzer->text());
        // With documents stored the store may no longer change; only the
        // password and the delete protection can.
        for (QWidget* w : stammfelder)
            w->setEnabled(!dokumente);
        CornerButtonSelbstKonfig->setVisible(!dokumente);
        CornerButtonZurück->setVisible(!dokumente);
        CornerButtonVerbBlockieren->setEnabled(true);
        CornerButtonBlockierenAusStart->setEnabled(true);

        // The chosen provider is not stored as such; it is found again from host and port.
        anbieterAbwaehlen();
        const bool port443 = EditFTPPort->text() == QLatin1String("443");
        const QList<TRadioButton*> vorgegeben = {RadioButtonStratoHighDrive, RadioButton1Und1, RadioButtonMagentaCloud,
                                                 RadioButtonGMX};
        TRadioButton* treffer = nullptr;
        // Position i belongs to endpoint i + 1, so the order of vorgegeben has to follow the
        // numbers in AnbieterUebernehmen: i = 2 compares with DokuEndpunkt(3) and finds
        // RadioButtonMagentaCloud. With a port other than 443 nothing matches.
        for (int i = 0; i < 4 && !treffer; ++i)
            if (port443 && EditFTPHost->text() == DokuEndpunkt(i + 1))
                treffer = vorgegeben[i];
        // Any other WebDAV address counts as the user's own. The two fields agree because the
        // stored host was copied into both above.
        if (!treffer && EditFTPHost->text() == EditAndererWebDAV->text() && IstWebDAV(EditFTPHost->text()) && port443)
            treffer = RadioButtonAndererWebDAV;
        if (treffer) {
            treffer->setChecked(true);
        } else if (aTab == TStartTab::tFTP) {
            // No provider fits, so the details page is needed. The question comes only when the
            // connection was asked for; opening the delete protection skips it.
            const auto antwort = messages().ask(SftpWarnung(), MessageService::Kind::Question,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (antwort == QMessageBox::Yes)
                TabControl_Doku_Einstellungen->setActiveTab(TabItem_Doku_EinstDetails);
            else
                ergebnis = false;
        }
    }
    m_bPasswordChanged = false;
    // Must follow the filling of the fields, as a refused key is shown only if it belongs to the
    // host and port entered there.
    HostschluesselAnzeigen();
    return ergebnis;
}

// One prompt serves three purposes, and the flags choose its wording. They have to be set before
// the call, and the deletion flag takes precedence over the key flag, here as in
// CornerButtonPWDOkClick.
void PasswortabfrageZeigen(TFrame_Doku_Einstellungen* frame)
{
    QString nurAdmin = QStringLiteral("Die Einstellungen können nur durch den Administrator geändert werden.");
    QString hinweis = QStringLiteral("Bitte geben Sie das Administrator Passwort ein:");
    if (frame->m_PasswortAbfrageFuerLoeschen) {
        nurAdmin = QStringLiteral("Für die Belegablage ist der Löschschutz aktiviert: Belege können nur mit dem Passwort "
                                  "des Administrators gelöscht werden.");
        hinweis = QStringLiteral("Bitte geben Sie das Administrator Passwort ein, um den ausgewählten Beleg zu löschen:");
    } else if (frame->m_PasswortAbfrageFuerSchluessel) {
        nurAdmin = QStringLiteral("Einen neuen Schlüssel des Onlinespeichers kann nur der Administrator bestätigen.");
        hinweis = QStringLiteral("Bitte geben Sie das Administrator Passwort ein, um den neuen Schlüssel zu bestätigen:");
    }
    frame->Text_Admin->setText(QStringLiteral("Administratorpasswort"));
    frame->Text_NurAdmin->setText(nurAdmin);
    frame->Label_AdminHinweis->setText(hinweis);
    frame->TabControl1->setActiveTab(frame->TabItemPasswortabfrage);
    frame->Edit_Auswahl_Nutzerverw_Start_Passwort->clear();
    frame->Edit_Auswahl_Nutzerverw_Start_Passwort->setFocus();
    // CornerButtonPWDOkClick multiplies its waiting time by this counter, so the first check after
    // the prompt appears runs without delay.
    frame->m_iIntegerdurchlauf = 0;
    QCoreApplication::processEvents();
}

bool AdministratorVorhanden()
{
    return Form_DataCon->FDConnection
        .scalar(QStringLiteral("select 1 from nutzer where nutzer = 'Administrator' and vereinsnummer = ?"),
                {Form_DataCon->GetVereinsNummer(AktVereinsstammID)})
        .isValid();
}

// Returns 0 for the right password and 1 for everything else: no administrator row, a wrong entry,
// or a stored value that cannot be checked. An error thus never counts as a match.
int AdministratorPasswortPruefen(TFrame_Doku_Einstellungen*, const QString& eingabe)
{
    const QString nummer = doku_einst_detail::clubNummer();
    const QVariant gespeichert = Form_DataCon->FDConnection.scalar(
        QStringLiteral("SELECT PASSWORT FROM NUTZER WHERE NUTZER = 'Administrator' AND VEREINSNUMMER = ?"),
        {nummer.toLongLong()});
    if (!gespeichert.isValid())
        return 1;
    // A salted hash, or the enciphered form of a row no login has
    // replaced yet.
    try {
        return AnmeldpasswortPruefen(gespeichert.toString(), eingabe, nummer) == Anmeldpasswort::Falsch ? 1 : 0;
    } catch (const std::exception&) {
        return 1;
    }
}

// ---- administrator prompt

void TFrame_Doku_Einstellungen::CornerButtonPWDOkClick()
{
    feldinhalteMerken();
    QString eingabe = Edit_Auswahl_Nutzerverw_Start_Passwort->text();
    crypto::SecretWipe wipe(eingabe);
    // Trailing blanks and control characters are cut, so "abc \r" is checked as "abc"; leading
    // blanks stay. The test for empty text must come first, as back() needs a character.
    while (!eingabe.isEmpty() && (eingabe.back() == u' ' || eingabe.back().unicode() < 0x20))
        eingabe.chop(1);
    Edit_Auswahl_Nutzerverw_Start_Passwort->setText(eingabe);
    // Every wrong attempt makes the next check wait longer.
    waitWithBusyIndication(2000 * m_iIntegerdurchlauf);
    const int ergebnis = AdministratorPasswortPruefen(this, eingabe);
    if (ergebnis == 0) {
        Edit_Auswahl_Nutzerverw_Start_Passwort->clear();
        // Lets loeschSchutzAenderungErlaubt accept a change without asking for the password a
        // second time.
        m_bAdministratorBestaetigt = true;
        if (m_PasswortAbfrageFuerLoeschen) {
            // Cleared before the deletion starts, so that a later prompt is not taken for a
            // deletion again.
            m_PasswortAbfrageFuerLoeschen = false;
            if (Frame_Doku_Master)
                Frame_Doku_Master->m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
            // The settings leave the screen before the deletion runs in the archive view.
            hide();
            RectangleDialog->hide();
            if (Frame_Doku_Master) {
                RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
                Frame_Doku_Master->_DoLoeschen();
            }
        } else if (m_PasswortAbfrageFuerSchluessel) {
            m_PasswortAbfrageFuerSchluessel = false;
            TabControl1->setActiveTab(TabItemFTPVerbindung);
            // The settings page is shown first, since the outcome appears in its key box.
            neuenSchluesselUebernehmen();
        } else {
            TabControl1->setActiveTab(m_StartTab == TStartTab::tFTP ? TabItemFTPVerbindung : TabItemLoeschSchutz);
        }
        return;
    }
    showMessageFor(Edit_Auswahl_Nutzerverw_Start_Passwort,
                   QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt."));
    ++m_iIntegerdurchlauf;
}

void TFrame_Doku_Einstellungen::Edit_Auswahl_Nutzerverw_Start_PasswortKeyDown(int key)
{
    // 13 is the code of the Return key, which acts like the OK button.
    if (key == 13)
        CornerButtonPWDOkClick();
}

void TFrame_Doku_Einstellungen::EditPasswortKeyDown()
{
    m_bPasswordChanged = true;
}

void TFrame_Doku_Einstellungen::EditFTPPasswortKeyDown()
{
    m_bPasswordChanged = true;
}

// ---- provider and pages

bool AnbieterUebernehmen(TFrame_Doku_Einstellungen* f, bool uebernehmen)
{
    // Carries the start page over to the details page, from which testing and saving read. Empty
    // start fields do not overwrite what is entered there. With uebernehmen false only name and
    // password are copied; true is returned only if a provider was checked and its address filled
    // in.
    if (!f->EditBenutzername->text().isEmpty())
        f->EditFTPBenutzer->setText(f->EditBenutzername->text());
    if (!f->EditPasswort->text().isEmpty())
        f->EditFTPPasswort->setText(f->EditPasswort->text());
    if (!uebernehmen)
        return false;
    // The numbers are those DokuEndpunkt expects; 0 stands for the address typed by the user.
    const std::pair<TRadioButton*, int> liste[] = {{f->RadioButtonStratoHighDrive, 1},
                                                   {f->RadioButton1Und1, 2},
                                                   {f->RadioButtonMagentaCloud, 3},
                                                   {f->RadioButtonGMX, 4},
                                                   {f->RadioButtonAndererWebDAV, 0}};
    for (const auto& [radio, nummer] : liste) {
        if (!radio->isChecked())
            continue;
        f->EditFTPHost->setText(nummer == 0 ? f->EditAndererWebDAV->text() : DokuEndpunkt(nummer));
        // The standard HTTPS port. Init requires this value to recognise the provider again.
        f->EditFTPPort->setText(QStringLiteral("443"));
        // These two providers get a directory per user: the name "muster" gives "/users/muster".
        // It is read from EditFTPBenutzer, which the lines above have already brought up to date.
        // For the others the directory field keeps its content.
        if (nummer == 1 || nummer == 2)
            f->EditFTPVerzeichnis->setText(QStringLiteral("/users/") + f->EditFTPBenutzer->text());
        return true;
    }
    return false;
}

void TFrame_Doku_Einstellungen::CornerButtonZurückClick()
{
    TabControl_Doku_Einstellungen->setActiveTab(TabItem_DokuEinstStart);
}

void TFrame_Doku_Einstellungen::RadioButtonSelbstKonfClick()
{
    TabControl_Doku_Einstellungen->setActiveTab(TabItem_Doku_EinstDetails);
}

void TFrame_Doku_Einstellungen::CornerButton_FTPClick()
{
    TabControl1->setActiveTab(TabItemFTPVerbindung);
}

void TFrame_Doku_Einstellungen::CornerButtonSelbstKonfigClick()
{
    // The notice and the question come before any change, so declining leaves page and fields
    // untouched.
    MeldungAnzeigen(QStringLiteral("Achtung wichtig: Sie sollten keinen Webserver für die Dokumentenablage verwenden!"));
    if (messages().ask(SftpWarnung(), MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No)
        != QMessageBox::Yes)
        return;
    Text_Warnung->setTextCR(QStringLiteral(
        "Achtung wichtig: Sie sollten keinen Webserver für die Dokumentenablage verwenden!\r\rWenn Sie den Zugriff "
        "auf ein Onlinelaufwerk per SFTP einrichten, müssen Sie unbedingt darauf achten, dass das entsprechende "
        "Verzeichnis mit einem Leseschutz versehen ist. \rAnsonsten ist es eventuell für Dritte möglich die "
        "Dokumente über das Internet einzusehen.\rSofern Sie keine detaillierten Erfahrungen mit der Rechtevergabe auf "
        "Webservern haben, raten wir von einer Ablage der Dokumente auf einem Webserver dringend ab!"));
    TabControl_Doku_Einstellungen->setActiveTab(TabItem_Doku_EinstDetails);
    EditFTPBenutzer->setText(EditBenutzername->text());
    EditFTPPasswort->setText(EditPasswort->text());
    // Address and directory of a WebDAV provider are of no use for SFTP, so they are emptied and
    // the port returns to 22. This has to happen before the providers are unchecked below. Without
    // a checked provider, details entered earlier stay.
    if (angekreuzterAnbieter()) {
        EditFTPHost->clear();
        EditFTPVerzeichnis->clear();
        EditFTPPort->setText(QStringLiteral("22"));
    }
    anbieterAbwaehlen();
    AnbieterUebernehmen(this, false);
}

// ---- test, save, block

void TFrame_Doku_Einstellungen::CornerButtonVerbTestenClick()
{
    bool portOk = false;
    // portOk is false for an empty or non-numeric field; the connection is then not attempted and
    // the field gets the message.
    const int port = EditFTPPort->text().trimmed().toInt(&portOk);
    QString meldung;
    if (!portOk)
        meldung = QStringLiteral("Bitte geben Sie als Port eine Zahl an.");
    else if (VerbindungTesten(EditFTPHost->text().trimmed(), port, VerzeichnisMitKlubordner(), EditFTPBenutzer->text(),
                              FTPPasswort(), meldung)) {
        // The test can change which key counts as refused, so the box is refreshed after a success
        // as well as after a failure.
        HostschluesselAnzeigen();
        MeldungAnzeigen(QStringLiteral("Die Verbindung zum Server konnte erfolgreich hergestellt werden."));
        return;
    }
    HostschluesselAnzeigen();
    // A port that is no number is corrected in its field.
    showMessageFor(portOk ? nullptr : EditFTPPort,
                   QStringLiteral("Bei der Verbindung zum Server ist folgender Fehler aufgetreten: \n") + meldung
                       + QStringLiteral("\n\nWeitere Informationen zum Einrichten des Onlinespeichers erhalten Sie, "
                                        "wenn Sie auf den Button \"Info zur Einrichtung der Speicherorte\" klicken."));
}

void TFrame_Doku_Einstellungen::ButtonVerbTestenAusStartClick()
{
    feldinhalteMerken();
    // The result is not needed: without a checked provider the test uses the details page as it
    // stands.
    AnbieterUebernehmen(this, true);
    CornerButtonVerbTestenClick();
}

void TFrame_Doku_Einstellungen::ButtonOk1Click()
{
    feldinhalteMerken();
    // Copied even when empty, unlike in AnbieterUebernehmen. An emptied password field therefore
    // leads FTPPasswort back to the stored password instead of leaving an older entry in force.
    EditFTPBenutzer->setText(EditBenutzername->text());
    EditFTPPasswort->setText(EditPasswort->text());
    if (AnbieterUebernehmen(this, true)) {
        // The full path stands in the field just for the way through ButtonOKClick;
        // EinstellungenSpeichern cuts the club folder off again.
        EditFTPVerzeichnis->setText(VerzeichnisMitKlubordner());
        ButtonOKClick();
        return;
    }
    // The delete protection of an SFTP store is saved with that store.
    if (TabControl1->activeTab() == TabItemLoeschSchutz && !EditFTPHost->text().isEmpty()
        && !IstWebDAV(EditFTPHost->text())) {
        ButtonOKClick();
        return;
    }
    MeldungAnzeigen(QStringLiteral("Bitte wählen Sie einen Anbieter aus."));
}

// Decides whether the check box may be saved as it stands. An unchanged state or a confirmed
// administrator passes at once. Switching on needs an administrator to exist, switching off needs
// his password. On false the caller has to stop, as a message or the prompt has been shown.
bool TFrame_Doku_Einstellungen::loeschSchutzAenderungErlaubt()
{
    const bool an = cbFTPLoeschSchutz->isChecked();
    if (an == m_cbFTPLoeschSchutz || m_bAdministratorBestaetigt)
        return true;
    const QString anlegen = QStringLiteral("Für diesen Verein ist noch kein Nutzer \"Administrator\" angelegt. Bitte "
                                           "legen Sie ihn auf dem Startbildschirm unter \"Nutzer und Passwörter\" an.");
    if (an && (OnlineModus == 1 || AdministratorVorhanden()))
        return true;
    // With the case above settled, a wish to switch on arrives here only if the club is not online
    // and has no administrator.
    if (an) {
        MeldungAnzeigen(QStringLiteral("Der Löschschutz kann erst aktiviert werden, wenn es einen Nutzer "
                                       "\"Administrator\" gibt: Nur mit dessen Passwort lassen sich geschützte Belege "
                                       "löschen und der Löschschutz wieder ausschalten.\n\n")
                        + anlegen + QStringLiteral(" Der Löschschutz bleibt ausgeschaltet."));
    } else if (OnlineModus != 1 && !AdministratorVorhanden()) {
        MeldungAnzeigen(QStringLiteral("Der Löschschutz kann nur mit dem Passwort des Nutzers \"Administrator\" "
                                       "ausgeschaltet werden.\n\n")
                        + anlegen + QStringLiteral(" Der Löschschutz bleibt aktiviert."));
    } else {
        // The administrator came after the screen opened: his password
        // first, then OK again.
        m_StartTab = TStartTab::tLoeschSchutz;
        PasswortabfrageZeigen(this);
        return false;
    }
    // Reached by the two refusals with a message: the box returns to the state at opening.
    cbFTPLoeschSchutz->setChecked(m_cbFTPLoeschSchutz);
    return false;
}

// The single way to save, used by both pages and by blocking. Write access, delete protection and
// the kind of address are checked first, then the connection is tested, and settings are taken
// over only if that succeeds. A move hands over to the archive view instead of saving.
void TFrame_Doku_Einstellungen::ButtonOKClick()
{
    if (!SchreibrechtePruefen())
        return;
    // Settings that the data file does not take leave the store in use and
    // the fields as they were.
    feldinhalteMerken();
    // Remembers the settings record before anything below writes to it.
    DokuEinstellungenMerken();
    if (!loeschSchutzAenderungErlaubt())
        return;
    namespace d = doku_einst_detail;
    // A WebDAV address has to come from the start page, where choosing a provider also sets the
    // port; typed into the details page it is refused.
    if (!angekreuzterAnbieter() && d::enthaeltHttp(EditFTPHost->text())) {
        MeldungAnzeigen(QStringLiteral("Bitte tragen Sie FTP- Verbindungsdaten ein. WebDAV / Http ist nur auf der "
                                       "Startseite erlaubt."));
        return;
    }
    const QString verzeichnis = VerzeichnisMitKlubordner();
    bool portOk = false;
    const int port = EditFTPPort->text().trimmed().toInt(&portOk);
    QString passwort = FTPPasswort();
    crypto::SecretWipe wipe(passwort);
    QString meldung;
    bool bestanden = false;
    if (!portOk)
        meldung = QStringLiteral("Bitte geben Sie als Port eine Zahl an.");
    else if (passwort == DokuSperrKennwort())
        bestanden = true;
    else
        bestanden = VerbindungTesten(EditFTPHost->text().trimmed(), port, verzeichnis, EditFTPBenutzer->text(), passwort,
                                     meldung);
    if (bestanden) {
        // During a move the settings record keeps pointing to the old store at this point;
        // ServerUmziehen takes over from here.
        if (m_Modus != TModusEinstellungen::mServerUmzug) {
            TDokuEinstellungen& e = DokuEinstellungen;
            e.Host = EditFTPHost->text().trimmed();
            e.WebDAV = IstWebDAV(e.Host);
            e.Port = port;
            // The record holds the path with the club folder, whereas EinstellungenSpeichern
            // writes it without.
            e.ServerVerzeichnis = verzeichnis;
            e.Benutzer = EditFTPBenutzer->text();
            e.Passwort = passwort;
            EinstellungenSpeichern();
        }
        zurArchivansicht();
        if (m_Modus == TModusEinstellungen::mServerUmzug && Frame_Doku_Master)
            Frame_Doku_Master->ServerUmziehen();
        // Reset only after the checks above, which still need to know that a move was requested.
        m_Modus = TModusEinstellungen::mNormal;
    } else {
        HostschluesselAnzeigen();
        showMessageFor(portOk ? nullptr : EditFTPPort, d::FehlerAnfang + meldung + d::FehlerEnde);
    }
    // Set when host, directory, user or port differ from the stored values, or by blocking from
    // the start page. A new password or delete protection alone does not end the program.
    if (DokuEinstellungen.Geaendert) {
        MeldungAnzeigen(QStringLiteral("Die Zugangsdaten zur Belegablage wurden geändert.\r\rDas Programm wird daher "
                                       "einmalig beendet.\r\rBitte starten Sie es anschließend neu um "
                                       "weiterzuarbeiten."));
        ProzessSignalSenden(QStringLiteral("Close_Application"));
    }
}

// Writes the fields to the data file and lets the archive view read them back. With one of the
// five entries missing nothing is written and the user is told. An empty password field is no gap
// as long as FTPPasswort finds a stored one.
void TFrame_Doku_Einstellungen::EinstellungenSpeichern()
{
    namespace d = doku_einst_detail;
    QString passwort = FTPPasswort();
    crypto::SecretWipe wipe(passwort);
    if (EditFTPVerzeichnis->text().isEmpty() || EditFTPHost->text().trimmed().isEmpty()
        || EditFTPBenutzer->text().isEmpty() || passwort.isEmpty() || EditFTPPort->text().trimmed().isEmpty()) {
        MeldungAnzeigen(QStringLiteral("Es sind nicht alle Server-Einstellungen angegeben. Bitte vervollständigen Sie "
                                       "alle Angaben."));
        return;
    }
    // Has to come before the comparison below: the stored directory has no club folder, so the
    // full path would look like a change each time.
    EditFTPVerzeichnis->setText(d::ohneKlubordner(EditFTPVerzeichnis->text()));
    TForm_DataCon& dc = *Form_DataCon;
    const qint64 p = AktVereinsstammID;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(p, k); };
    const QString host = EditFTPHost->text().trimmed();
    const QString port = EditFTPPort->text().trimmed();
    // Compared before writing, since afterwards the stored values would equal the fields. The
    // password is not part of the comparison.
    if (lesen(DokuSchluessel::Host) != host || lesen(DokuSchluessel::Verzeichnis) != EditFTPVerzeichnis->text()
        || lesen(DokuSchluessel::Benutzer) != EditFTPBenutzer->text() || lesen(DokuSchluessel::Port) != port)
        DokuEinstellungen.Geaendert = true;
    const QString verschluesselt = DokuPasswortVerschluesseln(passwort, 0);
    // Without an enciphered password the method ends before the transaction, and the stored
    // settings stay as they were.
    if (verschluesselt.isEmpty())
        return;
    qint64 haltend = 0;
    // One more than the higher of the stored number and the one in memory: 4 and 6 give 7. The new
    // number is thus greater than both.
    const int generation = std::max(EinstellungsGenerationLesen(haltend), DokuEinstellungen.EinstMaxNr) + 1;
    {
        // The seven entries belong together, so they share one transaction; a new host must not
        // end up beside the old user name or password.
        Transaction t(dc.FDConnection);
        const auto schreiben = [&](const QString& k, const QString& v) { dc.Schreiben_sonstige_angaben(p, k, QString(), v); };
        schreiben(DokuSchluessel::Host, host);
        schreiben(DokuSchluessel::Verzeichnis, EditFTPVerzeichnis->text());
        schreiben(DokuSchluessel::Benutzer, EditFTPBenutzer->text());
        schreiben(DokuSchluessel::Passwort, verschluesselt);
        schreiben(DokuSchluessel::Port, port);
        schreiben(DokuSchluessel::LoeschSchutz, cbFTPLoeschSchutz->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        schreiben(DokuSchluessel::EinstMaxNr, QString::number(generation));
        t.commit();
    }
    // After a first setup an empty password field may now stand for the stored password.
    m_bGespeichertesPasswort = true;
    if (Frame_Doku_Master)
        Frame_Doku_Master->EinstellungenEinlesen();
}

void TFrame_Doku_Einstellungen::CornerButtonVerbBlockierenClick()
{
    feldinhalteMerken();
    // Blocking is saving with a special password, which ButtonOKClick recognises and accepts
    // without a test.
    EditFTPPasswort->setText(DokuSperrKennwort());
    ButtonOKClick();
}

void TFrame_Doku_Einstellungen::CornerButtonBlockierenAusStartClick()
{
    feldinhalteMerken();
    DokuEinstellungenMerken();
    // ButtonOKClick and EinstellungenSpeichern need a host and port. If nothing is chosen, one
    // provider is checked so that AnbieterUebernehmen can supply them.
    if (!angekreuzterAnbieter())
        RadioButton1Und1->setChecked(true);
    // Goes into the start page's field too, because AnbieterUebernehmen copies that field over the
    // details page when it is not empty.
    EditPasswort->setText(DokuSperrKennwort());
    EditFTPBenutzer->setText(EditBenutzername->text());
    EditFTPPasswort->setText(EditPasswort->text());
    AnbieterUebernehmen(this, true);
    EditFTPVerzeichnis->setText(VerzeichnisMitKlubordner());
    // Set by hand because blocking may leave host, directory, user and port unchanged; this way
    // the program still ends afterwards.
    DokuEinstellungen.Geaendert = true;
    CornerButtonVerbBlockierenClick();
}

// ---- the changed key of an SFTP store

const SftpHostKeyChange* TFrame_Doku_Einstellungen::abgelehnterSchluessel() const
{
    if (!Form_Doku_Datacon)
        return nullptr;
    // The result points into the SFTP client's own record of the refused key. It must not be kept
    // across a call that connects or confirms a key; neuenSchluesselUebernehmen makes a copy for
    // that reason.
    const auto& abgelehnt = Form_Doku_Datacon->ScSFTPClient.refusedHostKey();
    bool portOk = false;
    const int port = EditFTPPort->text().trimmed().toInt(&portOk);
    const QString host = EditFTPHost->text().trimmed();
    // A refused key is offered only for the server now entered, so a confirmation cannot concern a
    // different host or port. A WebDAV address has no such key, and an unreadable port counts as
    // no match.
    if (!abgelehnt || !portOk || IstWebDAV(host) || !abgelehnt->concerns(host, port))
        return nullptr;
    return &*abgelehnt;
}

void TFrame_Doku_Einstellungen::HostschluesselAnzeigen()
{
    const SftpHostKeyChange* a = abgelehnterSchluessel();
    if (a) {
        QStringList bisher;
        // The text box shows HTML, so fingerprints are escaped. Several confirmed ones stand below
        // each other, and an empty list shows "(nicht lesbar)".
        for (const QString& fp : a->confirmed)
            bisher << fp.toHtmlEscaped();
        // A fingerprint broken into two lines could not be compared sign by
        // sign; the fixed font is a little smaller than the text so that a
        // SHA-256 fingerprint stands beside its label in the box.
        Text_HostschluesselWerte->setText(
            QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">"
                           "<tr><td style=\"white-space:nowrap\">Bisher bestätigt:&nbsp;&nbsp;</td>"
                           "<td style=\"white-space:nowrap; font-family:monospace; font-size:10pt\">%1</td></tr>"
                           "<tr><td style=\"white-space:nowrap\">Jetzt gemeldet:</td>"
                           "<td style=\"white-space:nowrap; font-family:monospace; font-size:10pt\"><b>%2</b></td></tr>"
                           "</table>")
                .arg(bisher.isEmpty() ? QStringLiteral("(nicht lesbar)") : bisher.join(QStringLiteral("<br>")),
                     a->offered.toHtmlEscaped()));
    }
    // Box and warning exclude each other: one of them is visible, depending on whether there is a
    // key to decide on.
    Rect_Hostschluessel->setVisible(a != nullptr);
    Text_Warnung->setVisible(a == nullptr);
    // Comes after the change of visibility, because the position of the buttons depends on it.
    hostschluesselPlatzieren();
}

void TFrame_Doku_Einstellungen::hostschluesselPlatzieren()
{
    int knopfzeile = KnopfzeileOben;
    // isHidden asks for the box's own state. isVisible would also be false while the page around
    // it is not shown, and the buttons would then be placed without regard to the box.
    if (!Rect_Hostschluessel->isHidden()) {
        const int breite = Rect_Hostschluessel->width();
        // The width is fixed and the height follows from it, as wrapped text needs more lines in a
        // larger font.
        Rect_Hostschluessel->resize(breite, Rect_Hostschluessel->layout()->totalHeightForWidth(breite));
        // The buttons move down only if the box needs it: a bottom edge at 300 asks for at least
        // 307, and KnopfzeileOben remains the upper limit of their position.
        knopfzeile = std::max(knopfzeile, Rect_Hostschluessel->geometry().bottom() + 7);
    }
    ButtonOK->move(ButtonOK->x(), knopfzeile);
    ButtonSchliessen->move(ButtonSchliessen->x(), knopfzeile);
}

bool TFrame_Doku_Einstellungen::eventFilter(QObject* o, QEvent* e)
{
    // The box's text or font changed (a larger font of the window).
    if (o == Rect_Hostschluessel && e->type() == QEvent::LayoutRequest)
        hostschluesselPlatzieren();
    // The event is only observed here; whether it goes on is left to the base class.
    return TFrame::eventFilter(o, e);
}

void TFrame_Doku_Einstellungen::CornerButtonSchluesselBestaetigenClick()
{
    // Host or port may have been edited since the box appeared. Then there is nothing to confirm,
    // and the box is brought up to date instead.
    if (!abgelehnterSchluessel()) {
        HostschluesselAnzeigen();
        return;
    }
    // Only the administrator's password stands for the store's new key;
    // without an administrator nobody confirms it.
    if (OnlineModus != 1 && !AdministratorVorhanden()) {
        MeldungAnzeigen(QStringLiteral("Einen neuen Schlüssel des Onlinespeichers kann nur der Administrator mit seinem "
                                       "Passwort bestätigen.\n\nFür diesen Verein ist noch kein Nutzer "
                                       "\"Administrator\" angelegt. Bitte legen Sie ihn auf dem Startbildschirm unter "
                                       "\"Nutzer und Passwörter\" an. Der neue Schlüssel ist nicht bestätigt."));
        return;
    }
    // Both flags are set before the prompt: a leftover deletion flag would win over the key flag
    // and start a deletion after the password.
    m_PasswortAbfrageFuerLoeschen = false;
    m_PasswortAbfrageFuerSchluessel = true;
    PasswortabfrageZeigen(this);
}

void TFrame_Doku_Einstellungen::neuenSchluesselUebernehmen()
{
    // Looked up again, because the password prompt lay between the click and this point.
    const SftpHostKeyChange* a = abgelehnterSchluessel();
    if (!a) {
        HostschluesselAnzeigen();
        return;
    }
    // A copy, since confirming can alter the client's record while host, port and fingerprint are
    // still needed for the message.
    const SftpHostKeyChange aenderung = *a;
    SftpClient& c = Form_Doku_Datacon->ScSFTPClient;
    try {
        // Names the file before confirming, so the key is stored where FTPVerbinden looks for it.
        c.setKnownHostsFile(TForm_Doku_Datacon::KnownHostsDatei());
        // Passes on the fingerprint the user has seen. If the server now presents a different key,
        // the first handler below shows that one for a new decision.
        c.confirmChangedHostKey(aenderung.host, aenderung.port, aenderung.offered);
        HostschluesselAnzeigen();
        MeldungAnzeigen(QStringLiteral("Der neue Schlüssel des SFTP-Servers %1 (Port %2) ist bestätigt und gespeichert:"
                                       "\n\n%3\n\nDas Programm verbindet sich wieder mit dem Onlinespeicher.")
                            .arg(aenderung.host)
                            .arg(aenderung.port)
                            .arg(aenderung.offered));
    } catch (const SftpHostKeyChanged& e) {
        HostschluesselAnzeigen();
        MeldungAnzeigen(QStringLiteral("Der neue Schlüssel wurde nicht gespeichert: Der Server weist sich inzwischen mit "
                                       "einem anderen Schlüssel aus als dem angezeigten. Bitte prüfen Sie den nun "
                                       "angezeigten Schlüssel.\n\n")
                        + HostschluesselGeaendertText(e.change()));
    } catch (const std::exception& e) {
        MeldungAnzeigen(QStringLiteral("Der neue Schlüssel wurde nicht gespeichert: ") + DokuFehlerText(e));
    }
}

// ---- closing and help

void TFrame_Doku_Einstellungen::ButtonSchliessenClick()
{
    // Closing also gives up a pending move and a pending deletion, so neither resumes at a later
    // opening.
    if (Frame_Doku_Master)
        Frame_Doku_Master->m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
    m_PasswortAbfrageFuerLoeschen = false;
    zurArchivansicht();
}

void TFrame_Doku_Einstellungen::CornerButtonAbbrechenClick()
{
    zurArchivansicht();
}

void TFrame_Doku_Einstellungen::ButtonPWDAbbrechenClick()
{
    // Leaving the key's confirmation returns to the settings.
    if (m_PasswortAbfrageFuerSchluessel) {
        m_PasswortAbfrageFuerSchluessel = false;
        // The half-typed password does not stay in the field when the settings reappear.
        Edit_Auswahl_Nutzerverw_Start_Passwort->clear();
        TabControl1->setActiveTab(TabItemFTPVerbindung);
        return;
    }
    if (Frame_Doku_Master)
        Frame_Doku_Master->m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
    m_PasswortAbfrageFuerLoeschen = false;
    ButtonSchliessenClick();
}

void TFrame_Doku_Einstellungen::SP_Hilfe1Click()
{
    // Read before the change: a hidden help is to be shown, and the button's text then names the
    // opposite action.
    const bool zeigen = ScrollBox_1->isHidden();
    ScrollBox_1->setVisible(zeigen);
    SP_Hilfe1->setText(zeigen ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
}

void TFrame_Doku_Einstellungen::SpeedButton1Click()
{
    const bool zeigen = ScrollBox1->isHidden();
    ScrollBox1->setVisible(zeigen);
    SpeedButton1->setText(zeigen ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
}

void TFrame_Doku_Einstellungen::SpeedButton_HilfeClick()
{
    // Without the help frame the click has no effect.
    if (!Frame_Sys_Hilfe)
        return;
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TabItem_Doku_Speicherort);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Doku_Einstellungen::SpeedButton_Info_Speicherort1Click()
{
    // Through the open service, never a shell command line.
    openHelpDocument(QStringLiteral("KVR_Einrichtung_Onlinespeicher.pdf"));
}
