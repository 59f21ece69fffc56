/*
 * The parts are held as pointers that the constructor takes over from buildAreaMenu;
 * TabControlChange compares the active tab with the three item pointers.
 */
#pragma once

// Area menu of the donations: donations and receipts.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Spenden_Menu : public TFrame {
public:
    explicit TFrame_Spenden_Menu(QWidget* parent = nullptr);
    void TabControlChange(QObject* sender);

    TRectangle* Recht_Menu_Back;
    TSpeedButton* SB_Menu;
    TTabControl* TabControl;
    TTabItem* TI_1;
    TTabItem* TI_2;
    TTabItem* TI_5;
    TRectangle* Rec_MenuBot;
};

extern FrameZeiger<TFrame_Spenden_Menu> Frame_Spenden_Menu;
