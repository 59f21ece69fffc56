#pragma once

// Printing of single and collective donation receipts.

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"

class TFrame_Spenden_Drucken : public TFrame {
public:
    explicit TFrame_Spenden_Drucken(QWidget* parent = nullptr);

    // The shell already calls it; it prepares the screen once receipt
    // printing is built.
    void Bildschirmbereiten();
    // Shows the launcher of the layout editor over the window.
    void SB_Layout_bearbeitenClick(QObject* sender);
    // Asks whether the loaded club layout is to be replaced by the program's
    // original and continues with the answer.
    void SB_Standard_LayoutClick(QObject* sender);
    // On Yes: the program's layout of the same name replaces the club's copy,
    // which is loaded, prepared and shown again. Says why when it cannot;
    // the club's copy then stays as it was.
    void StandardLayoutLadenAusfuehren(MessageService::Button answer);

    QList<Dataset*> ownedQueries() { return {}; }

    TSpeedButton* SB_Layout_bearbeiten;
    TSpeedButton* SB_Standard_Layout;
};

extern TFrame_Spenden_Drucken* Frame_Spenden_Drucken;
