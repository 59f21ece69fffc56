#pragma once

// Asset ledger: master data and booking rows of one asset.

#include "platform/ui/Controls.h"

class TFrame_Anlage_Master : public TFrame {
public:
    explicit TFrame_Anlage_Master(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the asset
    // ledger is built.
    void AnlageDatenEintragen(qint64 anlageId);
    void PrepareGrid_Anlage(qint64 anlageId);
    void DegressiveAfa();

    TRectangle* RectTop;
    TText* TextUeber;
    TLayout* Layout_Buttons;
    TSpeedButton* SB_Anlage_Anlegen;
    TSpeedButton* SB_Anlage_Aendern;
    TSpeedButton* SB_loeschen;
    TSpeedButton* SB_Abgang;
    TSpeedButton* SB_Sonder_Afa;
    TSpeedButton* SB_Manuel_Afa;
    TSpeedButton* SB_Umbuchen;
    TSpeedButton* SB_Buch_loesch;
    TSpeedButton* SB_Eroeffnung_Korreg;
    TLayout* Layout_Grid;
    TStringGrid* SG_Anlag_Buchungen;
};

extern TFrame_Anlage_Master* Frame_Anlage_Master;
