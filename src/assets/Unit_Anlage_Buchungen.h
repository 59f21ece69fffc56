#pragma once

// Dialogs of the asset bookings (acquisition, depreciation, disposal ...).

#include "platform/ui/Controls.h"

class TFrame_Anlage_Buchungen : public TFrame {
public:
    explicit TFrame_Anlage_Buchungen(QWidget* parent = nullptr);

    // The shell already calls it; it prepares the dialog once the asset
    // bookings are built.
    void BildschirmbereitenAlteAnlage();

    TRectangle* Rect_Alte_Anlage;
    TRectangle* Rect_Anlagenklasse;
    TRectangle* Rect_Sonderabschreibung;
    TRectangle* Rect_Manuelle_Afa;
    TRectangle* Rect_Anlage_Aendern;
    TRectangle* Rect_Abgang;
    TRectangle* Rect_PerEroeffKorrektur;
};

extern TFrame_Anlage_Buchungen* Frame_Anlage_Buchungen;
