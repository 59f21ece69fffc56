#include "costs/Unit_Kosten_Manuell.h"

#include "costs/KstAbleitung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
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

void TFrame_Kosten_Manuell::FibuKStBuchungenAUfbereiten()
{
    // The derivation reads the VAT columns the statistics rebuild completes.
    if (Form_Buch_Berechnung)
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    rebuildDerivedCostRows(Form_DataCon->FDConnection, AktVereinsstammID,
                           Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID), AnzahlVerBereiche);
    Edit_Such_Kto->setText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
}
void TFrame_Kosten_Manuell::BuchungsGridfuellen() {}
void TFrame_Kosten_Manuell::KostenstellenDatenAufBuchungstabelleZurueckschreiben(qint64) {}

void KstBuchungenAusFibuErzeugen(qint64 vereinsstammId)
{
    Dataset& buchung = Form_DataCon->Qu_Help2;
    Dataset& kst = Form_DataCon->Qu_Help;
    const CostBookingValues b = costBookingValuesOf(buchung);
    const CostShares s = deriveCostShares(b, AnzahlVerBereiche);
    buchung.edit();
    buchung.fieldByName(QStringLiteral("kst_zuordnung_prozent")).setValue(s.summeProzent.toDouble());
    buchung.post();
    for (int k = 0; k < 5; ++k) {
        if (!b.kstId[k])
            continue;
        kst.append();
        auto setze = [&kst](const char* spalte, const QVariant& wert) {
            kst.fieldByName(QString::fromLatin1(spalte)).setValue(wert);
        };
        setze("vereinsstamm_id", vereinsstammId);
        setze("datum", buchung.fieldByName(QStringLiteral("datum")).value());
        setze("buch_man_budget", 1);
        setze("buchungen_id", buchung.fieldByName(QStringLiteral("id")).value());
        setze("kto_ktoplan_id", buchung.fieldByName(QStringLiteral("gegenkto_ktoplan_id")).value());
        setze("bemerkung", buchung.fieldByName(QStringLiteral("bemerkung")).value());
        setze("belegnummer", buchung.fieldByName(QStringLiteral("belegnummer")).value());
        setze("einnahme_ausgabe", s.einnahmeAusgabe());
        setze("prozent_aus_buchh", b.kstProzent[k].toDouble());
        setze("wert_ist_brutto", s.bruttoAnteil[k].toDouble());
        setze("wert_ist_netto", s.nettoAnteil[k].toDouble());
        setze("kst_kstplan_id", *b.kstId[k]);
        kst.post();
    }
}
