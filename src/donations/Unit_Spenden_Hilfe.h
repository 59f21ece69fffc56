#pragma once

// Help page of the donations area.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Spenden_Hilfe : public TFrame {
public:
    explicit TFrame_Spenden_Hilfe(QWidget* parent = nullptr);
};

extern FrameZeiger<TFrame_Spenden_Hilfe> Frame_Spenden_Hilfe;
