#pragma once

// Cost-centre picker, plan maintenance, distribution and cost-booking entry.

#include "platform/Money.h"
#include "platform/ui/Controls.h"

class TFrame_Kosten_Auswahl : public TFrame {
public:
    explicit TFrame_Kosten_Auswahl(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the cost-centre
    // picker is built.
    void BildschirmKStAuswahl(int mitVerteilung);
    // Prepares the split dialog for the booking under entry (document
    // number, amount, date, contra account) with the pairs of KstVerteilung.
    void BildschirmKStVerteilung(const QString& beleg, const QString& betrag, const QString& datum,
                                 const QString& gegenkonto);
    void KStBetrag_Beenden();
    void EB_2BClick(QObject* sender);

    TRectangle* Rect_Kst_Auswaehlen;
    TStringGrid* StringGridKostenstelle;
    TCornerButton* CB_KSt_bearbeiten;
    TRectangle* Rect_Kst_bearb;
    TStringGrid* StringGridKstbearbeiten;
    TRectangle* Rect_Kst_Anpassen;
    TRectangle* Rect_Kst_Verteilen;
    TRectangle* Rect_Kst_Budget_Erfassen;
    TEdit* Edit_Kst_Man_Kto;
    TText* Text_Kst_Man_Kto;
};

extern TFrame_Kosten_Auswahl* Frame_Kosten_Auswahl;

// A booking's split over up to five cost centres: numbers (0 = row empty)
// and percentages.
struct TKstVerteilung {
    qint32 KstNr1 = 0, KstNr2 = 0, KstNr3 = 0, KstNr4 = 0, KstNr5 = 0;
    Money KstProz1, KstProz2, KstProz3, KstProz4, KstProz5;
};

// The split the picker, the distribution dialog and booking entry share.
extern TKstVerteilung KstVerteilung;
// Who opened the distribution dialog (1 booking entry).
extern int KstVerteilungAufrufer;

// What the picker is opened for ("Aufruf Kostenstellenrechnung" and others).
extern QString KstAuswahlModus;
// kstplan id of the cost centre the ledger works on; 0 = none chosen.
extern qint64 AktKstID;
// Row of kstbuchungen being changed; 999999 while a new row is entered.
extern int KstBuchungRowID;
