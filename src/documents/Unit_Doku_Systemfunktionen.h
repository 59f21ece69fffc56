#pragma once

// System functions of the document archive (audit, server move, backup).
// Created the first time it is needed, not at start.

#include "platform/ui/Controls.h"

class TFrame_Doku_Systemfunktionen : public TFrame {
public:
    explicit TFrame_Doku_Systemfunktionen(QWidget* parent = nullptr);

    TRectangle* RectangleDialog;
};

extern TFrame_Doku_Systemfunktionen* Frame_Doku_Systemfunktionen;
