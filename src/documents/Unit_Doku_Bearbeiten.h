#pragma once

// Editing of one document and its attachment to bookings.
// Created the first time it is needed, not at start.

#include "platform/ui/Controls.h"

class TFrame_Doku_Bearbeiten : public TFrame {
public:
    explicit TFrame_Doku_Bearbeiten(QWidget* parent = nullptr);

    TRectangle* RectangleDialog;
};

extern TFrame_Doku_Bearbeiten* Frame_Doku_Bearbeiten;
