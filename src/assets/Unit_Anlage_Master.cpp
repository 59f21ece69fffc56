#include "assets/Unit_Anlage_Master.h"

#include "shell/Placeholders.h"

TFrame_Anlage_Master* Frame_Anlage_Master = nullptr;

TFrame_Anlage_Master::TFrame_Anlage_Master(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Master"));
    makeFrameTitle(this, QStringLiteral("Anlagen anlegen und verwalten"));
    TextUeber = makeControl<TText>(this, "TextUeber", QStringLiteral("Stammdaten der Anlage"));
    TextUeber->setFontColor(Farbe::Dunkelrot);
    TextUeber->setGeometry(24, 60, 400, 24);
    RectTop = makeControl<TRectangle>(this, "RectTop");
    RectTop->setFillColor(Farbe::Schneeweiss);
    RectTop->setGeometry(24, 86, 1349, 70);

    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->setGeometry(24, 160, 1349, 40);
    const struct { TSpeedButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&SB_Anlage_Anlegen, "SB_Anlage_Anlegen", "Anlage anlegen"},
        {&SB_Anlage_Aendern, "SB_Anlage_Aendern", "Anlage ändern"},
        {&SB_loeschen, "SB_loeschen", "Anlage löschen"},
        {&SB_Abgang, "SB_Abgang", "Abgang"},
        {&SB_Sonder_Afa, "SB_Sonder_Afa", "Sonderabschreibung"},
        {&SB_Manuel_Afa, "SB_Manuel_Afa", "Manuelle Abschreibung"},
        {&SB_Umbuchen, "SB_Umbuchen", "Umbuchen"},
        {&SB_Buch_loesch, "SB_Buch_loesch", "Buchung löschen"},
        {&SB_Eroeffnung_Korreg, "SB_Eroeffnung_Korreg", "Eröffnung korrigieren"},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Buttons, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize((*k.knopf)->sizeHint().width(), 36);
        setAlign(*k.knopf, TAlignLayout::Left);
    }

    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 150, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    SG_Anlag_Buchungen = makeControl<TStringGrid>(Layout_Grid, "SG_Anlag_Buchungen", 10);
    SG_Anlag_Buchungen->resize(1349, 300);
    setAlign(SG_Anlag_Buchungen, TAlignLayout::Left);
}

void TFrame_Anlage_Master::AnlageDatenEintragen(qint64) {}
void TFrame_Anlage_Master::PrepareGrid_Anlage(qint64) {}
void TFrame_Anlage_Master::DegressiveAfa() {}
