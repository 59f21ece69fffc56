#pragma once

// Income statement with Anlage EÜR and AVEÜR.

#include "platform/ui/Controls.h"

class TFrame_Buch_EUER : public TFrame {
public:
    explicit TFrame_Buch_EUER(QWidget* parent = nullptr);

    // Runs the balances report. Until the income statement is built it
    // shows nothing and only ends the busy indication the menu started.
    void SB_EUER_SaldenClick(QObject* sender);

    TRectangle* Rect_Print_Back;
};

extern TFrame_Buch_EUER* Frame_Buch_EUER;
