#include "documents/Unit_Doku_Einstellungen.h"

#include "shell/Placeholders.h"

TFrame_Doku_Einstellungen* Frame_Doku_Einstellungen = nullptr;

TFrame_Doku_Einstellungen::TFrame_Doku_Einstellungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Einstellungen"));
    RectangleDialog = makePanel(this, "RectangleDialog", 640, 360);
    RectangleDialog->hide();
}
