#include "tax/Unit_Buch_EUER.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Buch_EUER* Frame_Buch_EUER = nullptr;

TFrame_Buch_EUER::TFrame_Buch_EUER(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_EUER"));
    makeFrameTitle(this, QStringLiteral("Anlage EÜR (nur wirtschaftlicher Bereich)"));
    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(16, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);
}

void TFrame_Buch_EUER::SB_EUER_SaldenClick(QObject*)
{
    Form_DataCon->CallSubroutine(10000);
}
