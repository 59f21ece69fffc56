#pragma once

// Bank statement import and matching.

#include "platform/ui/Controls.h"

class TFrame_Buch_Bank : public TFrame {
public:
    explicit TFrame_Buch_Bank(QWidget* parent = nullptr);
    // Reconciles the bank lines of the current financial account.
    void Bank_Finkto_Aktualisieren();

    TRectangle* Rect_Bank_Import_start;
    TRectangle* Rect_Bank_CSV;
    TRectangle* Rect_Import_CSV_Spalten;
    TRectangle* Rect_Bank_loesch;
};

extern TFrame_Buch_Bank* Frame_Buch_Bank;
