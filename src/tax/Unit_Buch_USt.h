#pragma once

// VAT advance return and special prepayment.

#include "platform/ui/Controls.h"

class TFrame_Buch_USt : public TFrame {
public:
    explicit TFrame_Buch_USt(QWidget* parent = nullptr);

    // Shows the VAT-return form. Until the VAT return is built it shows
    // nothing and only ends the busy indication the menu started.
    void SB_Voranmeld_FormularClick(QObject* sender);

    TSpeedButton* SB_Voranmeld_Formular;
    TSpeedButton* SB_USTSteuerbreich;
};

extern TFrame_Buch_USt* Frame_Buch_USt;
