#pragma once

// Document archive of the club period.
// Created the first time it is needed, not at start.

#include "platform/ui/Controls.h"

class TFrame_Doku_Master : public TFrame {
public:
    explicit TFrame_Doku_Master(QWidget* parent = nullptr);

    TRectangle* RectangleDialog;
};

extern TFrame_Doku_Master* Frame_Doku_Master;
