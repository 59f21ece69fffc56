#pragma once

// Help page: a help text per area, the manual, the learning videos, the
// change history of the versions and, behind an access code, the service
// tool of the maker's support staff.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Sys_Hilfe : public TFrame {
public:
    explicit TFrame_Sys_Hilfe(QWidget* parent = nullptr);

    // "Hilfe schließen": back to where the help was opened, told by the
    // opacity it was shown with (1.0 side menu, 0.99 start screen, else
    // the work screen beneath).
    void CornerButton7Click(QObject* Sender);
    // "Anwenderhandbuch"
    void CornerButton5Click(QObject* Sender);
    // "Gesamte Video- Lernplattform"
    void CB_Video_1Click(QObject* Sender);
    void CB_VersionsinfoClick(QObject* Sender);
    // Double click on the change history's heading: the access code prompt.
    void Text50DblClick(QObject* Sender);
    // Opens the service tool when the code is right; silent otherwise.
    void ServicetoolZugangPruefen(const QString& Eingabe);

    TRectangle* Rect_Hilfe;
    TTabControl* TabControl_Hilfe;
    TTabItem* TI_leer;
    TTabItem* TI_USt;
    TTabItem* TI_UST_S_VZ;
    TTabItem* TI_Buchhaltung;
    TTabItem* TI_Kostenrechnunung;
    TTabItem* TI_Spendenmodul;
    TTabItem* TI_Analgenverwaltung;
    TTabItem* TI_Versionen;
    TTabItem* TabItem_Doku_Alle_Herunterladen;
    TTabItem* TabItem_Doku_Allgemein;
    TTabItem* TabItem_Doku_auf_Server_pruefen;
    TTabItem* TabItem_Doku_Loeschen;
    TTabItem* TabItem_Doku_Passwort_Aendern;
    TTabItem* TabItem_Doku_Serverumzug;
    TTabItem* TabItem_Doku_Speicherort;
    TText* Text50;
    TMemo* Memo_Versionen;
    TRectangle* Rect_Help_Menu;
    TCornerButton* CB_Video_1;
    TCornerButton* CornerButton5;
    TCornerButton* CornerButton7;
    TCornerButton* CB_Versionsinfo;
};

extern FrameZeiger<TFrame_Sys_Hilfe> Frame_Sys_Hilfe;

// The change history, newest version first: "Version 30.100", one line
// "- ..." per change, then an empty line.
QString Versionshistorie();
// The help text of a topic page (by the page's name); empty for none.
QString Hilfetext(const QString& Seite);
