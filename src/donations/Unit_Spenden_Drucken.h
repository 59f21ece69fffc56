#pragma once

// Printing of single and collective donation receipts.

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"

class TFrame_Spenden_Drucken : public TFrame {
public:
    explicit TFrame_Spenden_Drucken(QWidget* parent = nullptr);

    // The shell already calls it; it prepares the screen once receipt
    // printing is built.
    void Bildschirmbereiten();
    // Shows the launcher of the layout editor over the window.
    void SB_Layout_bearbeitenClick(QObject* sender);

    QList<Dataset*> ownedQueries() { return {}; }

    TSpeedButton* SB_Layout_bearbeiten;
    TSpeedButton* SB_Standard_Layout;
};

extern TFrame_Spenden_Drucken* Frame_Spenden_Drucken;
