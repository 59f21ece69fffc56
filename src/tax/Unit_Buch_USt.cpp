#include "tax/Unit_Buch_USt.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Buch_USt* Frame_Buch_USt = nullptr;

TFrame_Buch_USt::TFrame_Buch_USt(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Buch_USt"));
    makeFrameTitle(this, QStringLiteral("Umsatzsteuer / Voranmeldung"));
    auto* knoepfe = makeControl<TLayout>(this, "Layout_Buttons");
    knoepfe->resize(100, 40);
    setMargins(knoepfe, QMargins(16, 0, 16, 0));
    setAlign(knoepfe, TAlignLayout::Top);
    SB_Voranmeld_Formular = makeControl<TSpeedButton>(knoepfe, "SB_Voranmeld_Formular",
                                                      QStringLiteral("Umsatzsteuervoranmeldung"));
    SB_Voranmeld_Formular->resize(220, 36);
    setAlign(SB_Voranmeld_Formular, TAlignLayout::Left);
    SB_USTSteuerbreich = makeControl<TSpeedButton>(knoepfe, "SB_USTSteuerbreich",
                                                   QStringLiteral("Umsatzsteuer nach Steuerbereichen"));
    SB_USTSteuerbreich->resize(260, 36);
    setAlign(SB_USTSteuerbreich, TAlignLayout::Left);

    auto* zeitraum = makeControl<TLayout>(this, "Layout_Zeitraum");
    zeitraum->resize(100, 40);
    setMargins(zeitraum, QMargins(16, 0, 16, 0));
    setAlign(zeitraum, TAlignLayout::Top);
    CB_Jahr = makeControl<TComboBox>(zeitraum, "CB_Jahr");
    CB_Jahr->setGeometry(0, 6, 90, 28);
    RB_Jaehrlich = makeControl<TRadioButton>(zeitraum, "RB_Jaehrlich", QStringLiteral("jährlich"));
    RB_Jaehrlich->setGeometry(100, 6, 90, 28);
    RB_Quartal = makeControl<TRadioButton>(zeitraum, "RB_Quartal", QStringLiteral("Quartal"));
    RB_Quartal->setGeometry(190, 6, 90, 28);
    RB_Monat = makeControl<TRadioButton>(zeitraum, "RB_Monat", QStringLiteral("Monat"));
    RB_Monat->setGeometry(280, 6, 80, 28);
    CB_Quartal = makeControl<TComboBox>(zeitraum, "CB_Quartal");
    CB_Quartal->setGeometry(370, 6, 120, 28);
    for (int q = 1; q <= 4; ++q)
        CB_Quartal->addItem(QString::number(q) + QStringLiteral(".Quartal"));
    CB_Monat = makeControl<TComboBox>(zeitraum, "CB_Monat");
    CB_Monat->setGeometry(500, 6, 130, 28);
    CB_Monat->addItems({QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                        QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
                        QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"),
                        QStringLiteral("November"), QStringLiteral("Dezember")});
    // The choice is laid out with the VAT return screen.
    zeitraum->hide();
}

void TFrame_Buch_USt::SB_Voranmeld_FormularClick(QObject*)
{
    Form_DataCon->CallSubroutine(10000);
}
