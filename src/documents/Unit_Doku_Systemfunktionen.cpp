/*
 * Builds a panel with a column of function buttons and help buttons beside them, and passes each
 * click to the part of the program that does the work. The function handlers hide the frame and
 * its panel first, then call the master frame or open the settings frame on a chosen tab.
 * Cancelling leads back to the master frame's panel, and a failed start of the settings leads back
 * to this one. The help buttons pick a page in the shared help frame. HostName_Anpassen stands
 * apart from the panel and works directly on the database.
 */
#include "documents/Unit_Doku_Systemfunktionen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Hilfe.h"

// The constructor does not set this pointer; the destructor resets it to null when it points to
// the frame being destroyed.
TFrame_Doku_Systemfunktionen* Frame_Doku_Systemfunktionen = nullptr;

// The settings entry wins over the built-in address, so another outdated address can be
// configured. HostName_Anpassen looks for exactly this text.
QString MagentaAlteAdresse()
{
    return Settings::value(QStringLiteral("Dokumente/Magenta_alt"), QStringLiteral("https://webdav.magentacloud.de"));
}

QString MagentaNeueAdresse()
{
    return DokuEndpunkt(3);
}

TFrame_Doku_Systemfunktionen::TFrame_Doku_Systemfunktionen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Systemfunktionen"));
    RectangleDialog = makePanel(this, "RectangleDialog", 720, 470);
    TRectangle* r = RectangleDialog;
    makeHeading(r, "Text_Titel", QStringLiteral("Systemfunktionen"))->move(28, 18);
    int y = 76;
    // Adds one row and moves y on by 58, so the five rows start at 76, 134, 192, 250 and 308. The
    // help button is returned through the reference parameter, and only when a name for it is
    // given. It is 30 high beside a button of 42, so the offset of 6 centres it.
    const auto zeile = [&](const char* name, const QString& text, const char* hilfeName, TSpeedButton*& hilfe) {
        auto* b = makeControl<TCornerButton>(r, name, text);
        b->setGeometry(28, y, 520, 42);
        if (hilfeName) {
            hilfe = makeControl<TSpeedButton>(r, hilfeName, QStringLiteral("Hilfe"));
            hilfe->setGeometry(560, y + 6, 130, 30);
        }
        y += 58;
        return b;
    };
    // Fills the reference parameter for the row without a help button and stays null.
    TSpeedButton* ohne = nullptr;
    CornerButton_Audit = zeile("CornerButton_Audit", QStringLiteral("Dokumente auf Server prüfen"),
                               "SpeedButton_Server_pruefen", SpeedButton_Server_pruefen);
    CornerButton_ServerUmzug = zeile("CornerButton_ServerUmzug", QStringLiteral("Serverumzug (Onlinespeicher umziehen)"),
                                     "SpeedButton_Serverumzug", SpeedButton_Serverumzug);
    CornerButton_BackUpLokal = zeile("CornerButton_BackUpLokal", QStringLiteral("Alle Dokumente herunterladen (Sichern)"),
                                     "SpeedButton_Herunterladen", SpeedButton_Herunterladen);
    CornerButton_PasswortOnlineÄndern = zeile("CornerButton_PasswortOnlineÄndern",
                                              QStringLiteral("Passwort für Onlinespeicher ändern"),
                                              "SpeedButton_Passwort", SpeedButton_Passwort);
    CornerButton_Loeschschutz = zeile("CornerButton_Loeschschutz", QStringLiteral("Löschschutz"), nullptr, ohne);
    ButtonAbbrechen = makeControl<TCornerButton>(r, "ButtonAbbrechen", QStringLiteral("Abbrechen"));
    ButtonAbbrechen->setGeometry(510, 400, 180, 42);
    RectangleDialog->hide();

    // The frame is the context object of the connection, so Qt drops it when the frame is
    // destroyed. The buttons must exist before this point, as their pointers are used at once.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Doku_Systemfunktionen::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { (this->*h)(); });
    };
    klick(CornerButton_Audit, &TFrame_Doku_Systemfunktionen::CornerButton_AuditClick);
    klick(CornerButton_ServerUmzug, &TFrame_Doku_Systemfunktionen::CornerButton_ServerUmzugClick);
    klick(CornerButton_BackUpLokal, &TFrame_Doku_Systemfunktionen::CornerButton_BackUpLokalClick);
    klick(CornerButton_PasswortOnlineÄndern, &TFrame_Doku_Systemfunktionen::CornerButton_PasswortOnlineÄndernClick);
    klick(CornerButton_Loeschschutz, &TFrame_Doku_Systemfunktionen::CornerButton_LoeschschutzClick);
    klick(ButtonAbbrechen, &TFrame_Doku_Systemfunktionen::ButtonAbbrechenClick);
    klick(SpeedButton_Server_pruefen, &TFrame_Doku_Systemfunktionen::SpeedButton_Server_pruefenClick);
    klick(SpeedButton_Serverumzug, &TFrame_Doku_Systemfunktionen::SpeedButton_ServerumzugClick);
    klick(SpeedButton_Herunterladen, &TFrame_Doku_Systemfunktionen::SpeedButton_HerunterladenClick);
    klick(SpeedButton_Passwort, &TFrame_Doku_Systemfunktionen::SpeedButton_PasswortClick);
}

TFrame_Doku_Systemfunktionen::~TFrame_Doku_Systemfunktionen()
{
    // A panel that still belongs to this frame is deleted by Qt with its parent. One that was
    // moved under another widget has to be deleted here.
    if (RectangleDialog && RectangleDialog->parentWidget() != this)
        delete RectangleDialog;
    // Another frame may be registered by now, and its pointer must stay.
    if (Frame_Doku_Systemfunktionen == this)
        Frame_Doku_Systemfunktionen = nullptr;
}

void TFrame_Doku_Systemfunktionen::CornerButton_AuditClick()
{
    // The panel is hidden separately because it can have a parent other than this frame. Both are
    // hidden before the check starts.
    FrameAusblenden(this);
    RectangleDialog->hide();
    if (Frame_Doku_Master)
        Frame_Doku_Master->AuditDurchführen();
}

void TFrame_Doku_Systemfunktionen::CornerButton_ServerUmzugClick()
{
    FrameAusblenden(this);
    RectangleDialog->hide();
    if (Frame_Doku_Master)
        Frame_Doku_Master->ServerUmzugDurchführen();
}

void TFrame_Doku_Systemfunktionen::CornerButton_BackUpLokalClick()
{
    FrameAusblenden(this);
    RectangleDialog->hide();
    if (Frame_Doku_Master)
        Frame_Doku_Master->BackUpLokalDurchführen();
}

// Both settings buttons end here and differ only in the tab the settings frame starts on: delete
// protection for true, FTP for false.
void TFrame_Doku_Systemfunktionen::einstellungenOeffnen(bool loeschschutz)
{
    FrameAusblenden(this);
    RectangleDialog->hide();
    // Created at the first use and then kept; Init runs at every opening and chooses the tab anew.
    // The new frame stays hidden until Init has succeeded.
    if (!Frame_Doku_Einstellungen) {
        Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
        Frame_Doku_Einstellungen->hide();
    }
    if (Frame_Doku_Einstellungen->Init(TModusEinstellungen::mNormal,
                                       loeschschutz ? TStartTab::tLoeschSchutz : TStartTab::tFTP)) {
        FrameEinblenden(Frame_Doku_Einstellungen);
        RechteckSignalSenden(Frame_Doku_Einstellungen->RectangleDialog, 0.5);
    } else {
        // Init refused, so the user returns to the panel just hidden instead of facing an empty
        // screen.
        FrameEinblenden(this);
        RechteckSignalSenden(RectangleDialog, 0.5);
    }
}

void TFrame_Doku_Systemfunktionen::CornerButton_PasswortOnlineÄndernClick()
{
    einstellungenOeffnen(false);
}

void TFrame_Doku_Systemfunktionen::CornerButton_LoeschschutzClick()
{
    einstellungenOeffnen(true);
}

void TFrame_Doku_Systemfunktionen::ButtonAbbrechenClick()
{
    FrameAusblenden(this);
    RectangleDialog->hide();
    if (Frame_Doku_Master)
        RechteckSignalSenden(Frame_Doku_Master->RectangleDialog, 0.5);
}

void TFrame_Doku_Systemfunktionen::hilfeZeigen(TTabItem* seite)
{
    if (!Frame_Sys_Hilfe)
        return;
    // The page is chosen before the help panel is signalled, so it comes up on the right topic.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(seite);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Doku_Systemfunktionen::SpeedButton_Server_pruefenClick()
{
    // Checked here as well as in hilfeZeigen, because the page is read from the help frame before
    // that call is made.
    if (Frame_Sys_Hilfe)
        hilfeZeigen(Frame_Sys_Hilfe->TabItem_Doku_auf_Server_pruefen);
}

void TFrame_Doku_Systemfunktionen::SpeedButton_ServerumzugClick()
{
    if (Frame_Sys_Hilfe)
        hilfeZeigen(Frame_Sys_Hilfe->TabItem_Doku_Serverumzug);
}

void TFrame_Doku_Systemfunktionen::SpeedButton_HerunterladenClick()
{
    if (Frame_Sys_Hilfe)
        hilfeZeigen(Frame_Sys_Hilfe->TabItem_Doku_Alle_Herunterladen);
}

void TFrame_Doku_Systemfunktionen::SpeedButton_PasswortClick()
{
    if (Frame_Sys_Hilfe)
        hilfeZeigen(Frame_Sys_Hilfe->TabItem_Doku_Passwort_Aendern);
}

void TFrame_Doku_Systemfunktionen::HostName_Anpassen()
{
    // The old address is part of the condition, so a host the user entered himself is left alone.
    // The values are bound in the order of the question marks: new address, period, entry, old
    // address.
    const int geaendert = Form_DataCon->FDConnection.exec(
        QStringLiteral("update sonstige_angaben set inhalt = ? where vereinsstamm_id = ? and referenz = ? and inhalt = ?"),
        {MagentaNeueAdresse(), AktVereinsstammID, DokuSchluessel::Host, MagentaAlteAdresse()});
    // With no row changed the method stays silent. Once an entry has been switched to a different
    // address, a later call no longer finds the old one, so the message does not come again.
    if (geaendert > 0)
        MeldungAnzeigen(QStringLiteral("Es wurde eine Umstellung des Magenta Cloud Zugangs vorgenommen.\n\nBitte "
                                       "beenden Sie den KVR Tarvik einmalig und starten Sie ihn danach neu damit die "
                                       "neuen Einstellungen gültig werden."));
}
