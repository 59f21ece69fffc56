#pragma once

// ELSTER master data of the club.

#include "platform/ui/Controls.h"

class TFrame_Buch_Elster_Stammdaten : public TFrame {
public:
    explicit TFrame_Buch_Elster_Stammdaten(QWidget* parent = nullptr);

    TRectangle* Rect_Elster_Stamm_Back;
};

extern TFrame_Buch_Elster_Stammdaten* Frame_Buch_Elster_Stammdaten;
