#pragma once

// Asset chooser and the transfer between assets.

#include "platform/ui/Controls.h"

class TFrame_Anlage_Uebersicht : public TFrame {
public:
    explicit TFrame_Anlage_Uebersicht(QWidget* parent = nullptr);

    // True when there are assets to list. The shell already calls it; it
    // lists assets once the asset chooser is built (until then: none).
    bool BildschirmBereitenUebersicht();

    TRectangle* Rect_Neue_Zuakt;
    TCornerButton* CK_Anlage_Ueber_Neue_Anlage;
    TRectangle* Rect_Anlagenliste;
    TRectangle* Rect_NochKeineAnlageVorhanden;
    TCornerButton* CB_AlteAnlage;
    TRectangle* Rect_Umbuchung;
};

extern TFrame_Anlage_Uebersicht* Frame_Anlage_Uebersicht;
// What the chooser is opened for: "Auswahl", "Zugang", "Umbuchung1", "Umbuchung2".
extern QString UebersichtModus;
