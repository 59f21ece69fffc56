#include "bookkeeping/Unit_Buch_Ktoplan.h"

#include "shell/Placeholders.h"

TFrame_Buch_Ktoplan* Frame_Buch_Ktoplan = nullptr;

namespace buch_ktoplan_detail {

TStringGrid* auswahlGrid(TRectangle* panel, const char* name)
{
    auto* g = makeControl<TStringGrid>(panel, name, 7);
    g->setGeometry(24, 72, panel->width() - 48, panel->height() - 150);
    return g;
}

} // namespace buch_ktoplan_detail

TFrame_Buch_Ktoplan::TFrame_Buch_Ktoplan(QWidget* parent) : TFrame(parent)
{
    using buch_ktoplan_detail::auswahlGrid;
    setObjectName(QStringLiteral("Frame_Buch_Ktoplan"));
    makeFrameTitle(this, QStringLiteral("Kontenplan verwalten"));
    StringGrid_KontenVerwalten = makeControl<TStringGrid>(this, "StringGrid_KontenVerwalten", 7);
    setMargins(StringGrid_KontenVerwalten, QMargins(24, 8, 24, 24));
    setAlign(StringGrid_KontenVerwalten, TAlignLayout::Client);

    Rect_GegenKontoAuswahl = makePlaceholderPanel(this, "Rect_GegenKontoAuswahl", QStringLiteral("Gegenkonto auswählen"), 900, 560);
    StringGridGegenkto = auswahlGrid(Rect_GegenKontoAuswahl, "StringGridGegenkto");
    Rect_KontoAnpassen = makePlaceholderPanel(this, "Rect_KontoAnpassen", QStringLiteral("Kontenplan anpassen"));
    Rect_FinktoAUswahl = makePlaceholderPanel(this, "Rect_FinktoAUswahl", QStringLiteral("Finanzkonto auswählen"), 900, 560);
    StringGridFinanzktos2 = auswahlGrid(Rect_FinktoAUswahl, "StringGridFinanzktos2");
    CB_Finkto_Eroeffnen = makeControl<TCornerButton>(Rect_FinktoAUswahl, "CB_Finkto_Eroeffnen", QStringLiteral("Finanzkonto eröffnen"));
    CB_Finkto_Eroeffnen->setGeometry(24, 560 - 64, 200, 36);
    CB_Finkto_Anapssen = makeControl<TCornerButton>(Rect_FinktoAUswahl, "CB_Finkto_Anapssen", QStringLiteral("Kontenplan anpassen"));
    CB_Finkto_Anapssen->setGeometry(236, 560 - 64, 200, 36);
    Rect_NeuesKto = makePlaceholderPanel(this, "Rect_NeuesKto", QStringLiteral("Neues Konto anlegen"));
    Rect_FinKtoEroeff = makePlaceholderPanel(this, "Rect_FinKtoEroeff", QStringLiteral("Finanzkonto eröffnen"));
    Rect_USt_Ausw = makePlaceholderPanel(this, "Rect_USt_Ausw", QStringLiteral("Umsatzsteuerschlüssel auswählen"), 800, 500);
    StringGrid_USt = auswahlGrid(Rect_USt_Ausw, "StringGrid_USt");
    Rect_EUER_Auswahl = makePlaceholderPanel(this, "Rect_EUER_Auswahl", QStringLiteral("EÜR Position auswählen"), 800, 500);
    StringGridEuer = auswahlGrid(Rect_EUER_Auswahl, "StringGridEuer");
    Rect_USt_Kennz_auswahl = makePlaceholderPanel(this, "Rect_USt_Kennz_auswahl", QStringLiteral("Kennzahl auswählen"), 800, 500);
    StringGridUSTKZ = auswahlGrid(Rect_USt_Kennz_auswahl, "StringGridUSTKZ");
    Rect_Eroeffn_korrigieren = makePlaceholderPanel(this, "Rect_Eroeffn_korrigieren", QStringLiteral("Eröffnungsbuchung korrigieren"));
    Rect__Bereich_SKR42 = makePlaceholderPanel(this, "Rect__Bereich_SKR42", QStringLiteral("Vereinsbereich auswählen"));
    const struct { TRadioButton** feld; const char* name; const char* text; } bereiche[] = {
        {&RadioButton_Bereich_1, "RadioButton_Bereich_1", "ideeller Bereich"},
        {&RadioButton_Bereich_2, "RadioButton_Bereich_2", "Vermögensverwaltung"},
        {&RadioButton_Bereich_3, "RadioButton_Bereich_3", "Zweckbetrieb"},
        {&RadioButton_Bereich_4, "RadioButton_Bereich_4", "wirtschaftlicher Geschäftsbetrieb"},
        {&RadioButton_Bereich_9, "RadioButton_Bereich_9", "Sammelposten"},
    };
    int y = 80;
    for (const auto& b : bereiche) {
        *b.feld = makeControl<TRadioButton>(Rect__Bereich_SKR42, b.name, QString::fromUtf8(b.text));
        (*b.feld)->setGeometry(32, y, 400, 26);
        y += 32;
    }
}

void TFrame_Buch_Ktoplan::BildschirmFinKtoBereiten() {}
void TFrame_Buch_Ktoplan::BildschirmGegenktoBereiten(bool) {}
void TFrame_Buch_Ktoplan::EroeffnungsbuchungErstellen(qint64, Money, int, const QDate&) {}
