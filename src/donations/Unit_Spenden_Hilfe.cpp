/*
 * Builds the titled help frame of the donations area and defines the global pointer that leads to
 * it.
 */
#include "donations/Unit_Spenden_Hilfe.h"

#include "services/FrameTitle.h"

FrameZeiger<TFrame_Spenden_Hilfe> Frame_Spenden_Hilfe;

TFrame_Spenden_Hilfe::TFrame_Spenden_Hilfe(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Spenden_Hilfe"));
    makeFrameTitle(this, QStringLiteral("Hilfe zur Spendenverwaltung"));
}
