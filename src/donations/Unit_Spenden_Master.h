#pragma once

// Donations of the club period: list, detail view and capture.

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"

class TFrame_Spenden_Master : public TFrame {
public:
    explicit TFrame_Spenden_Master(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the donations
    // screen is built.
    void Bildschirmbereiten();
    void SpendenDatenFill();
    void SpendenDatenReset();
    void E_betragChange(QObject* sender);

    QList<Dataset*> ownedQueries() { return {&Q_Spenden}; }

    Dataset Q_Spenden;
    TLayout* Layout_Buttons;
    TSpeedButton* SB_Spender_verwalten;
    TSpeedButton* SB_STammdaten;
    TEdit* Edit_Such_Spende;
    TLayout* Layout_Grid;
    TStringGrid* G_Spenden;
    TLayout* LAY_Data;
    TText* L_Spender;
    TEdit* E_betrag;
    TDateEdit* DE_Datum;
    TTabControl* TabButton;
    TTabItem* TabButton_Insert;
    TTabItem* TabButton_Save;
    TSpeedButton* BT_Konto;
    TSpeedButton* BT_Insert;
    TSpeedButton* BT_Delete;
    TSpeedButton* BT_Update;
};

extern TFrame_Spenden_Master* Frame_Spenden_Master;
// Shown in L_Spender while no donor is chosen.
extern const QString KeinSpenderAusgewaehlt;
// Booking a donation being entered is taken from; 0 = none.
extern qint64 ErfassungBuchungenID;
