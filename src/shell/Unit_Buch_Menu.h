#pragma once

// Area menu of the bookkeeping: bookings, journals, VAT return, Anlage EÜR.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Buch_Menu : public TFrame {
public:
    explicit TFrame_Buch_Menu(QWidget* parent = nullptr);
    void TabControlChange(QObject* sender);

    TRectangle* Recht_Menu_Back;
    TSpeedButton* SB_Menu;
    TTabControl* TabControl;
    TTabItem* TI_1;
    TTabItem* TI_2;
    TTabItem* TI_3;
    TTabItem* TI_4;
    TTabItem* TI_6;
    TRectangle* Rec_MenuBot;
};

extern FrameZeiger<TFrame_Buch_Menu> Frame_Buch_Menu;

struct Plausibilitaetsbefund;

// Message 145: the plausibility checks found differences. Openings that
// differ from the closing balances they were taken from are named with
// their mend; anything else goes to the hotline.
QString Meldung145(const Plausibilitaetsbefund& befund);
