#include "documents/Unit_Doku_Systemfunktionen.h"

#include "shell/Placeholders.h"

TFrame_Doku_Systemfunktionen* Frame_Doku_Systemfunktionen = nullptr;

TFrame_Doku_Systemfunktionen::TFrame_Doku_Systemfunktionen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Systemfunktionen"));
    RectangleDialog = makePanel(this, "RectangleDialog", 640, 360);
    RectangleDialog->hide();
}
