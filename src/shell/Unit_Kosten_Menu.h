#pragma once

// Area menu of the cost accounting: cost ledger, financial bookings, reports.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Kosten_Menu : public TFrame {
public:
    explicit TFrame_Kosten_Menu(QWidget* parent = nullptr);
    void TabControlChange(QObject* sender);

    TRectangle* Recht_Menu_Back;
    TSpeedButton* SB_Menu;
    TTabControl* TabControl;
    TTabItem* TI_1;
    TTabItem* TI_2;
    TTabItem* TI_3;
    TTabItem* TI_5;
    TRectangle* Rec_MenuBot;
};

extern FrameZeiger<TFrame_Kosten_Menu> Frame_Kosten_Menu;
