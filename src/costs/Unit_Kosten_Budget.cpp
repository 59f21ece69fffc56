/*
 * Builds the budget frame of the cost centres, which consists of its object name and title.
 */
#include "costs/Unit_Kosten_Budget.h"

#include "services/FrameTitle.h"

FrameZeiger<TFrame_Kosten_Budget> Frame_Kosten_Budget;

TFrame_Kosten_Budget::TFrame_Kosten_Budget(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Budget"));
    makeFrameTitle(this, QStringLiteral("Budget der Kostenstellen"));
}
