#pragma once

// Asset reports: asset schedule and asset lists.

#include "platform/ui/Controls.h"

class TFrame_Anlage_Auswertungen : public TFrame {
public:
    explicit TFrame_Anlage_Auswertungen(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the asset
    // reports are built.
    void VereinsdatenLaden();
    void SB_Spiegel_UebersichtClick(QObject* sender);
    void BasisSQLVorbereiten();
};

extern TFrame_Anlage_Auswertungen* Frame_Anlage_Auswertungen;

// True when every asset class but the reserved pool-item class has its line
// of the income statement's asset schedule; shows why not otherwise.
bool AnlageklassenEuerCheck();
// Run before the asset reports open. Until the period check is built, no
// period difference is found.
bool AnlagenPeriodenCheck();
