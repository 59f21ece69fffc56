#pragma once

// Cost-centre reports.

#include "platform/ui/Controls.h"

class TFrame_Kosten_Auswertungen : public TFrame {
public:
    explicit TFrame_Kosten_Auswertungen(QWidget* parent = nullptr);

    // Shows the budget-versus-actual report. Until the cost reports are
    // built it shows nothing.
    void SB_KST_BUDGETClick(QObject* sender);

    TRadioButton* RB_Brutto;
    TRadioButton* RB_Netto;
    TRectangle* Rect_Print_Back;
};

extern TFrame_Kosten_Auswertungen* Frame_Kosten_Auswertungen;
