#pragma once

// Journals, lists and the exports started from them.

#include "platform/ui/Controls.h"

class TFrame_Buch_Journale : public TFrame {
public:
    explicit TFrame_Buch_Journale(QWidget* parent = nullptr);

    // Selects the income-statement report. Until the journals are built it
    // shows no report and only ends the busy indication the menu started.
    void SB_EUERClick(QObject* sender);

    TRectangle* Rec_Abschluss;
    TSpeedButton* SpeedButtonGuV;
    TSpeedButton* SB_EUER;
    TText* TextEuer1;
    TSpeedButton* SB_EUER2;
    TSpeedButton* SB_Datev_1;
    TRectangle* Rect_Print_Back;
};

extern TFrame_Buch_Journale* Frame_Buch_Journale;
