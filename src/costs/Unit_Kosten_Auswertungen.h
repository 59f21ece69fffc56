#pragma once

// Cost-centre reports: journal, balances, budget against actual, prior-year
// comparison and the plan; the year's cost rows to the clipboard.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QList>

class Dataset;

class TFrame_Kosten_Auswertungen : public TFrame {
public:
    explicit TFrame_Kosten_Auswertungen(QWidget* parent = nullptr);

    enum AuswahlSpalte { Col_Checkbox = 0, Col_KstNum = 1, Col_KSt_Bezeichnung = 2 };

    void SB_KST_JOURNALClick(QObject* sender);
    void SB_KST_SALDENClick(QObject* sender);
    void SB_KST_BUDGETClick(QObject* sender);
    void SB_KST_VORJAHRClick(QObject* sender);
    void SB_KST_PLANClick(QObject* sender);
    void SB_KST_EXPORTClick(QObject* sender);
    void CornerButton_KSt_SummeClick(QObject* sender);
    void CornerButton_Alle_MarkierenClick(QObject* sender);
    void CornerButton_Alle_Markierungen_EntfernenClick(QObject* sender);
    void DateEdit_vonExit(QObject* sender);

    void KstAuswahlZeileFuellen(int zeile, const QString& haken, const QString& nummer, const QString& bezeichnung);
    // The ticked cost-centre numbers; the report reads them as bound values.
    QList<int> KstNummernBedingung();
    // Fills the report frame's Qu_frei: quelle 0 kstbuchungen, 1 the
    // prior-year work table; ordnung 1, 2, 5 or 6. False (after the message)
    // when no cost centre is ticked.
    bool KstBerichtsdatenLaden(int quelle, int ordnung);
    void KstBerichtszeitraumSetzen();
    // "Kostenstelle: 10 Fußball" or "Kostenstellen: 10 Fußball, 11 Tennis".
    QString KstAuswahlText();
    void KstAuswahlInBericht();
    // The template of the kind, the sender and the net or gross choice.
    static QString vorlagenName(const QString& art, bool summe, bool netto);

    TLayout* Layout_Buttons;
    TSpeedButton* SB_KST_JOURNAL;
    TSpeedButton* SB_KST_SALDEN;
    TSpeedButton* SB_KST_BUDGET;
    TSpeedButton* SB_KST_VORJAHR;
    TSpeedButton* SB_KST_PLAN;
    TSpeedButton* SB_KST_EXPORT;
    TRectangle* Rect_Finanzleft;
    TText* TextZeitraumTopic;
    TDateEdit* DateEdit_von;
    TDateEdit* DateEdit_bis;
    TText* TextKontenAuswahlTopic;
    TStringGrid* StringGrid_KontenAuswahlKSt;
    TCornerButton* CornerButton_Alle_Markieren;
    TCornerButton* CornerButton_Alle_Markierungen_Entfernen;
    TCornerButton* CornerButton_KSt_Summe;
    TCornerButton* CornerButton_KSt_einzel;
    TText* TextDetailsOPtionen;
    TRadioButton* RB_Brutto;
    TRadioButton* RB_Netto;
    TRectangle* Rect_Print_Back;

private:
    void berichtsschirm(const QString& art);
};

extern FrameZeiger<TFrame_Kosten_Auswertungen> Frame_Kosten_Auswertungen;
// Kind of the last report button: "KST_Journal", "KST_Salden",
// "KST_Budget_Ist" or "KST_VJ_Ist".
extern QString KstBerichtsart;

// The tab-separated text of the cost rows a report query holds (all
// columns of kstbuchungen, kstplan and ktoplan), header line first.
QString costRowsClipboardText(Dataset& rows);
