#pragma once

// Cost-centre picker, plan maintenance, distribution of a booking over
// cost centres, and the entry of manual cost rows and budget values: four
// panels of one frame, shown one at a time over the dimmed window.

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <array>

class TFrame_Kosten_Auswahl : public TFrame {
public:
    explicit TFrame_Kosten_Auswahl(QWidget* parent = nullptr);

    // ---- picker and plan maintenance
    void BildschirmKStAuswahl(int mitVerteilung);
    // Prepares the split dialog for the booking under entry (document
    // number, amount, date, contra account) with the pairs of KstVerteilung.
    void BildschirmKStVerteilung(const QString& beleg, const QString& betrag, const QString& datum,
                                 const QString& gegenkonto);
    void KStBetrag_Beenden();
    void EB_2BClick(QObject* sender);
    void BildschirmKStbearbeiten();
    void CB_Kst_UebernehmenClick(QObject* sender);
    void CB_KSt_verteilenClick(QObject* sender);
    void CB_KSt_bearbeitenClick(QObject* sender);
    void CB_Kst_AbbrechenClick(QObject* sender);
    void CB_KSt_anlegenClick(QObject* sender);
    void CB_KST_aendernClick(QObject* sender);
    void CB_kst_loeschenClick(QObject* sender);
    void CB_KST_bearb_beendenClick(QObject* sender);
    void CB_Kst_bearb_SpeichernClick(QObject* sender);
    void CB_Kst_bearb_AbbrechenClick(QObject* sender);
    void SearchEditButton_KstClick(QObject* sender);
    void SearchEditButtonkstbearbClick(QObject* sender);
    void SB_Hilfe_ErfassenClick(QObject* sender);

    // ---- distribution
    void EditKst1Exit(QObject* sender);
    void EditProz1Exit(QObject* sender);
    void SearchEditButtonKst1Click(QObject* sender);
    void EB_2RClick(QObject* sender);
    void CB_VerteilungSpeichernClick(QObject* sender);

    // ---- manual rows and budget values
    void BildschirmBereiten_ManuelleKStBuchung();
    qint64 GetBelegnummer();
    bool ManuelleKStBuchungPruefen();
    void ManuelleKStBuchungSpeichern();
    void Edit_Kst_Man_DatumEnter();
    void Edit_Kst_Man_DatumExit();
    void Edit_Kst_Man_BetragExit();
    void Edit_Kst_Man_KtoExit();
    void BT_Such_GegenKtoClick(QObject* sender);
    void CB_Manuell_SPeichernClick(QObject* sender);

    // picker
    TRectangle* Rect_Kst_Auswaehlen;
    TText* Text_Kst_Auswahl_Hilfe;
    TEdit* Edit_Such_Kst;
    TSpeedButton* SearchEditButton_Kst;
    TStringGrid* StringGridKostenstelle;
    TCornerButton* CB_Kst_Uebernehmen;
    TCornerButton* CB_KSt_verteilen;
    TText* Text_KSt_verteilen;
    TCornerButton* CB_KSt_bearbeiten;
    TCornerButton* CB_Kst_Abbrechen;
    TSpeedButton* SB_Hilfe_Auswahl;
    // plan maintenance
    TRectangle* Rect_Kst_Anpassen;
    TEdit* EditKst_bearb_such;
    TSpeedButton* SearchEditButtonkstbearb;
    TStringGrid* StringGridKstbearbeiten;
    TCornerButton* CB_KSt_anlegen;
    TCornerButton* CB_KST_aendern;
    TCornerButton* CB_kst_loeschen;
    TCornerButton* CB_KST_bearb_beenden;
    TSpeedButton* SB_Hilfe_Anpassen;
    TRectangle* Rect_Kst_bearb;
    TEdit* EditKst;
    TEdit* KstBezeichnung;
    TCornerButton* CB_Kst_bearb_Speichern;
    TCornerButton* CB_Kst_bearb_Abbrechen;
    // distribution
    TRectangle* Rect_Kst_Verteilen;
    TEdit* EditBeleg;
    TEdit* EditBetrag;
    TEdit* EditDatum;
    TEdit* EditGegenkonto;
    std::array<TEdit*, 5> EditKst_{};
    std::array<TSpeedButton*, 5> SearchEditButtonKst_{};
    std::array<TText*, 5> TextBezKst_{};
    std::array<TEdit*, 5> EditProz_{};
    std::array<TSpeedButton*, 5> EB_B{};
    std::array<TSpeedButton*, 5> EB_R{};
    TCornerButton* CB_VerteilungSpeichern;
    TCornerButton* CB_Verteilung_Abbrechen;
    TSpeedButton* SB_Hilfe_Verteilung;
    // manual entry
    TRectangle* Rect_Kst_Budget_Erfassen;
    TText* Text_Kst_Man_Titel;
    TText* Text_Kst_man_Kstnum;
    TText* Text_Kst_man_KstBez;
    TEdit* Edit_Kst_Man_Beleg;
    TEdit* Edit_Kst_Man_Datum;
    TEdit* Edit_Kst_Man_Betrag;
    TEdit* Edit_Kst_Man_Kto;
    TSpeedButton* BT_Such_GegenKto;
    TText* Text_Kst_Man_Kto;
    TEdit* Edit_Kst_Man_Bemerkung;
    TRectangle* Rect_Hilfe_man_kosten;
    TRectangle* Rect_Hilfe_Budget;
    TCornerButton* CB_Manuell_SPeichern;
    TCornerButton* CB_Manuell_Abbrechen;
    TSpeedButton* SB_Hilfe_Manuell;
    TSpeedButton* SB_Hilfe_Budget;

private:
    int zeileVon(QObject* sender, const std::array<TEdit*, 5>& felder) const;
    template <typename T>
    int zeileVon(QObject* sender, const std::array<T*, 5>& knoepfe) const;
    void planLesen(TStringGrid* grid);
    // The checks on leaving a percent field; false when the value was refused.
    bool prozentFeldPruefen(int i);
    void verteilungZeigen();
};

extern FrameZeiger<TFrame_Kosten_Auswahl> Frame_Kosten_Auswahl;

// A booking's split over up to five cost centres: numbers (0 = row empty)
// and percentages.
struct TKstVerteilung {
    qint32 KstNr1 = 0, KstNr2 = 0, KstNr3 = 0, KstNr4 = 0, KstNr5 = 0;
    Money KstProz1, KstProz2, KstProz3, KstProz4, KstProz5;
};

// The split the picker, the distribution dialog and booking entry share.
extern TKstVerteilung KstVerteilung;
// Who opened the distribution dialog: 1 booking entry, 2 cost ledger,
// 3 coverage list.
extern int KstVerteilungAufrufer;
// Distribution row whose search button opened the picker (1..5).
extern int KstVerteilungZeile;

// What the picker is opened for: "KST aus Buchhaltung", "KST aus
// Verteilung", "Aufruf Kostenstellenrechnung" or "Beenden".
extern QString KstAuswahlModus;
// "Auswahl" once plan maintenance was entered from the picker.
extern QString KstVerwaltungAufruf;
// kstplan id of the cost centre the ledger works on; 0 = none chosen.
extern qint64 AktKstID;
// Row of kstbuchungen being changed; 999999 while a new row is entered.
extern int KstBuchungRowID;
// Manual entry: 1 new manual row, 2 change manual, 3 new budget, 4 change budget.
extern int KstBuchungsModus;

// The command a saved distribution posts for its opener; empty for none.
QString distributionCommand(int aufrufer);
