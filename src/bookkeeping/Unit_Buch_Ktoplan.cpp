#include "bookkeeping/Unit_Buch_Ktoplan.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "shell/Placeholders.h"

TFrame_Buch_Ktoplan* Frame_Buch_Ktoplan = nullptr;
QString KontenplanAufrufer;
QString AuswahlAufrufer;
QString EroeffnungAufrufer;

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
void TFrame_Buch_Ktoplan::BildschirmVerwaltenBereiten() {}
void TFrame_Buch_Ktoplan::BildschirmUST(const QDate&) {}
void TFrame_Buch_Ktoplan::SteuerbereichSetzen(const QString&) {}

void TFrame_Buch_Ktoplan::EroeffnungsbuchungErstellen(qint64 finKtoId, Money betrag, qint64 belegnummer,
                                                      const QDate& datum)
{
    TForm_DataCon* dc = Form_DataCon;
    const qint64 gegenkonto = dc->GetEroeffnungsKto();
    const qint64 zaehler = dc->GetZaehlerBuchung();
    const qint64 id = dc->GetBuchungenID(zaehler);
    Dataset& q = dc->Qu_buchungen;
    dc->TabOeffnen(q, QStringLiteral("select * from buchungen where id = ?"), {id});
    q.append();
    const auto setzen = [&q](const char* feld, const QVariant& wert) {
        q.fieldByName(QString::fromLatin1(feld)).setValue(wert);
    };
    setzen("vereinsstamm_id", AktVereinsstammID);
    setzen("zaehler_verein_per", zaehler);
    setzen("id", id);
    setzen("art", QStringLiteral("Finanzkonteneröffnung"));
    setzen("belegnummer", belegnummer);
    setzen("datum", datum.toString(QStringLiteral("yyyy-MM-dd")));
    setzen("betrag_eingabe", QVariant::fromValue(DezimalRunden(betrag, 2)));
    setzen("finkto_ktoplan_id", finKtoId);
    setzen("gegenkto_ktoplan_id", gegenkonto);
    setzen("bemerkung", QStringLiteral("Kontoeröffnung"));
    for (const char* feld : {"prozent_i", "prozent_v", "prozent_z", "prozent_w", "mwst_beruecks_i", "mwst_beruecks_v",
                             "mwst_beruecks_z", "mwst_beruecks_w", "vst_steuer_wert"})
        setzen(feld, 0);
    setzen("bank_man_uebern", 1);
    setzen("geloescht", 2);
    setzen("haupt_sort_kennz", 5);
    setzen("erstell_zeit", currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    setzen("erstell_user", AktNutzer);
    q.post();
    dc->Tabschreiben(q, true);
}
