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
    auto* auswahl = makeControl<TLayout>(this, "USTAuswahl");
    auswahl->resize(100, 32);
    setAlign(auswahl, TAlignLayout::Top);
    RadioButton_UST_REGEL = makeControl<TRadioButton>(auswahl, "RadioButton_UST_REGEL",
                                                      QStringLiteral("Umsatzsteuer - Regelbesteuerung (Nettowerte)"));
    RadioButton_UST_REGEL->setGeometry(16, 4, 330, 24);
    RadioButton_UST_KLEIN = makeControl<TRadioButton>(auswahl, "RadioButton_UST_KLEIN",
                                                      QStringLiteral("Umsatzsteuer - Kleinunternehmer (Bruttowerte)"));
    RadioButton_UST_KLEIN->setGeometry(356, 4, 340, 24);
    RadioButton_UST_REGEL->setChecked(true);
    // The choice is laid out with the income-statement screen.
    auswahl->hide();
}

void TFrame_Buch_EUER::SB_EUER_SaldenClick(QObject*)
{
    Form_DataCon->CallSubroutine(10000);
}
