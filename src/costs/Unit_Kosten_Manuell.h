#pragma once

// Cost-booking ledger: every cost row of one cost centre with its actual and
// budget totals; entry of manual rows and budget values, changes, deletes,
// and the write-back of a changed distribution into its booking.

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QVariantList>

class TFrame_Kosten_Manuell : public TFrame {
public:
    explicit TFrame_Kosten_Manuell(QWidget* parent = nullptr);

    // Columns of the ledger grid.
    enum Spalte { S_Art, S_Datum, S_Ist, S_Budget, S_Konto, S_KontoName, S_Bemerkung, S_Beleg, S_BuchungId, S_RowId };

    void FibuKStBuchungenAUfbereiten();
    void BuchungsGridfuellen();
    void BuchungHeraussuchenUndKStBearbeitungVorbereiten(qint64 buchungId);
    void KostenstellenDatenAufBuchungstabelleZurueckschreiben(qint64 buchungId);

    void SB_Kst_ManuellClick(QObject* sender);
    void SB_Kst_BudgetClick(QObject* sender);
    void SB_Kst_WechselnClick(QObject* sender);
    void SB_KstBuch_aendernClick(QObject* sender);
    void SB_KstBuch_loeschenClick(QObject* sender);
    void SB_HilfeClick(QObject* sender);
    void Edit_Such_KtoEnter();
    void Edit_Such_KtoKeyDown(int key);
    void SearchEditButton_Such_ktoClick(QObject* sender);

    TText* TextUeberschr;
    TRectangle* RectSaldeninfo;
    TText* TextSaldoIst;
    TText* TextSaldoBudget;
    TEdit* Edit_Such_Kto;
    TSpeedButton* SearchEditButton_Such_kto;
    TLayout* Layout_Buttons;
    TSpeedButton* SB_Kst_Manuell;
    TSpeedButton* SB_Kst_Budget;
    TSpeedButton* SB_Kst_Wechseln;
    TSpeedButton* SB_KstBuch_aendern;
    TSpeedButton* SB_KstBuch_loeschen;
    TSpeedButton* SB_Kst_Verwalten;
    TSpeedButton* SB_Hilfe;
    TLayout* Layout_Grid;
    // Column 8 holds the booking id of a derived row, column 9 the rowid.
    TStringGrid* StringGrid_Kostenbuchungen;
};

extern FrameZeiger<TFrame_Kosten_Manuell> Frame_Kosten_Manuell;

// Derives the cost rows of the booking open in the data module's Qu_Help2
// and appends them to Qu_Help; the caller applies both queries.
void KstBuchungenAusFibuErzeugen(qint64 vereinsstammId);

// The percent of a booking that its slots distribute: the sum of the
// percentages that are set, rounded to hundredths with ties to even.
Money distributedPercent(const QVariantList& prozente);
