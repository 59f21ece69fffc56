#pragma once

// Settings of the online document store.
// Created the first time it is needed, not at start.

#include "platform/ui/Controls.h"

class TFrame_Doku_Einstellungen : public TFrame {
public:
    explicit TFrame_Doku_Einstellungen(QWidget* parent = nullptr);

    TRectangle* RectangleDialog;
};

extern TFrame_Doku_Einstellungen* Frame_Doku_Einstellungen;
