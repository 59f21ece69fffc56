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

// Checks run before the asset reports open. Until they are built, no
// problem is found: every class counts as assigned, no period difference.
bool AnlageklassenEuerCheck(qint64 vereinsstammId);
bool AnlagenPeriodenCheck();
