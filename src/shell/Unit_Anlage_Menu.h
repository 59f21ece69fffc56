/*
 * The constructor fills the pointers from the shared menu parts, and TabControlChange compares the
 * active tab with them to choose the screen.
 */
#pragma once

// Area menu of the asset administration: ledger and reports.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Anlage_Menu : public TFrame {
public:
    explicit TFrame_Anlage_Menu(QWidget* parent = nullptr);
    void TabControlChange(QObject* sender);

    TRectangle* Recht_Menu_Back;
    TSpeedButton* SB_Menu;
    TTabControl* TabControl;
    TTabItem* TI_1;
    TTabItem* TI_2;
    TTabItem* TI_4;
    TRectangle* Rec_MenuBot;
};

extern FrameZeiger<TFrame_Anlage_Menu> Frame_Anlage_Menu;
