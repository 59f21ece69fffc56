#include "costs/Unit_Kosten_Manuell.h"

#include "shell/Placeholders.h"

TFrame_Kosten_Manuell* Frame_Kosten_Manuell = nullptr;

TFrame_Kosten_Manuell::TFrame_Kosten_Manuell(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Manuell"));
    makeFrameTitle(this, QStringLiteral("Übersicht Kostenstellen"));
    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->resize(100, 40);
    setMargins(Layout_Buttons, QMargins(16, 0, 16, 0));
    setAlign(Layout_Buttons, TAlignLayout::Top);
    const struct { TSpeedButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&SB_Kst_Manuell, "SB_Kst_Manuell", "Kostenbuchung erfassen"},
        {&SB_Kst_Budget, "SB_Kst_Budget", "Budget erfassen"},
        {&SB_KstBuch_aendern, "SB_KstBuch_aendern", "Ändern"},
        {&SB_KstBuch_loeschen, "SB_KstBuch_loeschen", "Löschen"},
        {&SB_Kst_Verwalten, "SB_Kst_Verwalten", "Kostenstellen verwalten"},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Buttons, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize((*k.knopf)->sizeHint().width(), 36);
        setAlign(*k.knopf, TAlignLayout::Left);
    }
    TextUeberschr = makeControl<TText>(this, "TextUeberschr", QStringLiteral("Kostenbuchungen"));
    TextUeberschr->setFontColor(Farbe::Dunkelrot);
    TextUeberschr->setGeometry(0, 108, 400, 28);
    Edit_Such_Kto = makeControl<TEdit>(this, "Edit_Such_Kto");
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Suchen"));
    Edit_Such_Kto->setGeometry(900, 108, 280, 28);
    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 52, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_Kostenbuchungen = makeControl<TStringGrid>(Layout_Grid, "StringGrid_Kostenbuchungen", 9);
    StringGrid_Kostenbuchungen->resize(1180, 300);
    setAlign(StringGrid_Kostenbuchungen, TAlignLayout::Left);
}

void TFrame_Kosten_Manuell::FibuKStBuchungenAUfbereiten() {}
void TFrame_Kosten_Manuell::BuchungsGridfuellen() {}
void TFrame_Kosten_Manuell::KostenstellenDatenAufBuchungstabelleZurueckschreiben(qint64) {}

void KstBuchungenAusFibuErzeugen(qint64) {}
