#pragma once

// Chart of accounts with its choosers (financial account, contra account,
// VAT key, key figure, income-statement line, tax area).

#include "platform/Money.h"
#include "platform/ui/Controls.h"

#include <QDate>

class TFrame_Buch_Ktoplan : public TFrame {
public:
    explicit TFrame_Buch_Ktoplan(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the chart of
    // accounts screen is built.
    void BildschirmFinKtoBereiten();
    void BildschirmGegenktoBereiten(bool ausKostenrechnung);
    void BildschirmVerwaltenBereiten();
    // The VAT key picker with the keys valid at the date.
    void BildschirmUST(const QDate& datum);
    // The tax-area picker preselected with the area code.
    void SteuerbereichSetzen(const QString& bereich);
    // Writes the opening booking of a financial account of the current
    // period against its balance-carried-forward account, at once. Asks and
    // checks nothing; an error of the database reaches the caller.
    void EroeffnungsbuchungErstellen(qint64 finKtoId, Money betrag, qint64 belegnummer, const QDate& datum);

    TStringGrid* StringGrid_KontenVerwalten;
    TRectangle* Rect_GegenKontoAuswahl;
    TStringGrid* StringGridGegenkto;
    TRectangle* Rect_KontoAnpassen;
    TRectangle* Rect_FinktoAUswahl;
    TStringGrid* StringGridFinanzktos2;
    TCornerButton* CB_Finkto_Eroeffnen;
    TCornerButton* CB_Finkto_Anapssen;
    TRectangle* Rect_NeuesKto;
    TRectangle* Rect_FinKtoEroeff;
    TRectangle* Rect_USt_Ausw;
    TStringGrid* StringGrid_USt;
    TRectangle* Rect_EUER_Auswahl;
    TStringGrid* StringGridEuer;
    TRectangle* Rect_USt_Kennz_auswahl;
    TStringGrid* StringGridUSTKZ;
    TRectangle* Rect_Eroeffn_korrigieren;
    TRectangle* Rect__Bereich_SKR42;
    TRadioButton* RadioButton_Bereich_1;
    TRadioButton* RadioButton_Bereich_2;
    TRadioButton* RadioButton_Bereich_3;
    TRadioButton* RadioButton_Bereich_4;
    TRadioButton* RadioButton_Bereich_9;
};

extern TFrame_Buch_Ktoplan* Frame_Buch_Ktoplan;
// Who opened a panel of the chart screen; its buttons return by them.
extern QString KontenplanAufrufer;
extern QString AuswahlAufrufer;
extern QString EroeffnungAufrufer;
