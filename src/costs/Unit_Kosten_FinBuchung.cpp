#include "costs/Unit_Kosten_FinBuchung.h"

#include "shell/Placeholders.h"

TFrame_Kosten_FinBuchung* Frame_Kosten_FinBuchung = nullptr;

TFrame_Kosten_FinBuchung::TFrame_Kosten_FinBuchung(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_FinBuchung"));
    makeFrameTitle(this, QStringLiteral("Übersicht Finanzbuchungen"));
    GroupBoxAnsicht = makeControl<TGroupBox>(this, "GroupBoxAnsicht", QStringLiteral("Ansicht"));
    GroupBoxAnsicht->setGeometry(7, 64, 420, 44);
    SB_KstBuch_aendern = makeControl<TSpeedButton>(this, "SB_KstBuch_aendern", QStringLiteral("Kostenstellen ändern"));
    SB_KstBuch_aendern->setGeometry(440, 68, 200, 36);
    TextUeberschr = makeControl<TText>(this, "TextUeberschr", QStringLiteral("Finanzbuchungen"));
    TextUeberschr->setFontColor(Farbe::Dunkelrot);
    TextUeberschr->setGeometry(0, 116, 400, 28);
    Edit_Such_Kto = makeControl<TEdit>(this, "Edit_Such_Kto");
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Suchen"));
    Edit_Such_Kto->setGeometry(1186, 116, 280, 28);
    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 92, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_KostenbuchungenFibu = makeControl<TStringGrid>(Layout_Grid, "StringGrid_KostenbuchungenFibu", 18);
    StringGrid_KostenbuchungenFibu->resize(1466, 300);
    setAlign(StringGrid_KostenbuchungenFibu, TAlignLayout::Left);
}

void TFrame_Kosten_FinBuchung::Bildschirmbereiten() {}
void TFrame_Kosten_FinBuchung::BuchungsGridfuellen() {}
