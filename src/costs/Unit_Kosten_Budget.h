/*
 * Declares the budget frame, a TFrame with just a constructor, and its shared pointer.
 */
#pragma once

// Budgets of the cost centres.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

class TFrame_Kosten_Budget : public TFrame {
public:
    explicit TFrame_Kosten_Budget(QWidget* parent = nullptr);
};

extern FrameZeiger<TFrame_Kosten_Budget> Frame_Kosten_Budget;
