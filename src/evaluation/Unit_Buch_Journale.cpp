#include "evaluation/Unit_Buch_Journale.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Buch_Journale* Frame_Buch_Journale = nullptr;

TFrame_Buch_Journale::TFrame_Buch_Journale(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_Journale"));
    makeFrameTitle(this, QStringLiteral("Journale / Berichte und Datenexport"));
    auto* links = makeControl<TLayout>(this, "Layout_Berichte");
    links->resize(360, 400);
    setMargins(links, QMargins(16, 8, 8, 16));
    setAlign(links, TAlignLayout::Left);
    Rec_Abschluss = makeControl<TRectangle>(links, "Rec_Abschluss");
    Rec_Abschluss->setFillColor(Farbe::Schneeweiss);
    Rec_Abschluss->setGeometry(0, 0, 341, 120);
    SpeedButtonGuV = makeControl<TSpeedButton>(Rec_Abschluss, "SpeedButtonGuV", QStringLiteral("Überschussrechnung"));
    SpeedButtonGuV->setGeometry(0, 8, 160, 36);
    SB_EUER = makeControl<TSpeedButton>(Rec_Abschluss, "SB_EUER");
    SB_EUER->setGeometry(0, 52, 160, 48);
    TextEuer1 = makeControl<TText>(SB_EUER, "TextEuer1", QStringLiteral("EÜR (Einn. Überschuss)"));
    TextEuer1->setAlignment(Qt::AlignCenter);
    setAlign(TextEuer1, TAlignLayout::Client);
    SB_EUER2 = makeControl<TSpeedButton>(Rec_Abschluss, "SB_EUER2", QStringLiteral("EÜR 2 (Bereiche)"));
    SB_EUER2->setGeometry(170, 52, 160, 48);
    SB_Datev_1 = makeControl<TSpeedButton>(links, "SB_Datev_1", QStringLiteral("DATEV Export"));
    SB_Datev_1->setGeometry(0, 132, 160, 36);
    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(8, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);
}

void TFrame_Buch_Journale::SB_EUERClick(QObject*)
{
    Form_DataCon->CallSubroutine(10000);
}
