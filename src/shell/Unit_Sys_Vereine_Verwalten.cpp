#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include "shell/Placeholders.h"

TFrame_Sys_Vereine_Verwalten* Frame_Sys_Vereine_Verwalten = nullptr;

TFrame_Sys_Vereine_Verwalten::TFrame_Sys_Vereine_Verwalten(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Vereine_Verwalten"));
    TabControl_Back = makeControl<TTabControl>(this, "TabControl_Back", false);
    TabControl_Back->addTab(QStringLiteral("TI_Back"));
    setAlign(TabControl_Back, TAlignLayout::Client);
    Rect_Jahre_verwalten = makePlaceholderPanel(this, "Rect_Jahre_verwalten", QStringLiteral("Buchungsjahre verwalten"), 640, 400);
    const struct { TCornerButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&CB_aktualisieren, "CB_aktualisieren", "Buchungsjahr wechseln"},
        {&CB_Neues_Jahr, "CB_Neues_Jahr", "Neues Buchungsjahr anlegen"},
        {&CB_loeschen, "CB_loeschen", "Buchungsjahr oder Mandant löschen"},
        {&CB_USt_Einstell, "CB_USt_Einstell", "Umsatzsteuerfunktion in aktueller Periode aktivieren"},
    };
    int y = 76;
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TCornerButton>(Rect_Jahre_verwalten, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->setGeometry(24, y, 420, 38);
        y += 48;
    }
    Rect_Jahre_wechseln = makePlaceholderPanel(this, "Rect_Jahre_wechseln", QStringLiteral("Buchungsjahr wechseln"));
    Rect_Verein_loeschen = makePlaceholderPanel(this, "Rect_Verein_loeschen", QStringLiteral("Mandant löschen"));
    Rect_Buchungsjahr_loeschen = makePlaceholderPanel(this, "Rect_Buchungsjahr_loeschen", QStringLiteral("Buchungsjahr löschen"));
    Rect_Verein_loesch_ausw = makePlaceholderPanel(this, "Rect_Verein_loesch_ausw",
                                                   QStringLiteral("Mandant zum Löschen auswählen"));
}
