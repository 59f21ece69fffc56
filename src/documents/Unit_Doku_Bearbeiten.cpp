#include "documents/Unit_Doku_Bearbeiten.h"

#include "shell/Placeholders.h"

TFrame_Doku_Bearbeiten* Frame_Doku_Bearbeiten = nullptr;

TFrame_Doku_Bearbeiten::TFrame_Doku_Bearbeiten(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Bearbeiten"));
    RectangleDialog = makePanel(this, "RectangleDialog", 640, 360);
    RectangleDialog->hide();
}
