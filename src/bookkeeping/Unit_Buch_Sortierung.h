#pragma once

// Booking settings: sorting of the booking list and document numbers.

#include "platform/ui/Controls.h"

class TFrame_Buch_Sortierung : public TFrame {
public:
    explicit TFrame_Buch_Sortierung(QWidget* parent = nullptr);
    // Prepares the settings panel; the caller shows it.
    void Bildschirmbereiten_Sortieren();

    TRectangle* Rect_Buch_Einstellungen;
};

extern TFrame_Buch_Sortierung* Frame_Buch_Sortierung;
