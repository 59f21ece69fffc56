#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include "shell/Placeholders.h"

TFrame_Buch_Elster_Stammdaten* Frame_Buch_Elster_Stammdaten = nullptr;

TFrame_Buch_Elster_Stammdaten::TFrame_Buch_Elster_Stammdaten(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Elster_Stammdaten"));
    Rect_Elster_Stamm_Back = makePlaceholderPanel(this, "Rect_Elster_Stamm_Back", QStringLiteral("ELSTER Stammdaten"));
}
