#include "documents/Unit_Doku_Master.h"

#include "shell/Placeholders.h"

TFrame_Doku_Master* Frame_Doku_Master = nullptr;

TFrame_Doku_Master::TFrame_Doku_Master(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Master"));
    RectangleDialog = makePanel(this, "RectangleDialog", 640, 360);
    RectangleDialog->hide();
}
