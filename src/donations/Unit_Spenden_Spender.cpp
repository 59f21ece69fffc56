#include "donations/Unit_Spenden_Spender.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Spenden_Spender* Frame_Spenden_Spender = nullptr;

TFrame_Spenden_Spender::TFrame_Spenden_Spender(QWidget* parent)
    : TFrame(parent), Q_Spender(Form_DataCon->FDConnection, QStringLiteral("Q_Spender"))
{
    setObjectName(QStringLiteral("Frame_Spenden_Spender"));
    Rect_Spender_Back = makePlaceholderPanel(this, "Rect_Spender_Back", QStringLiteral("Spender auswählen"), 700, 560);
    LV_Spender = makeControl<TListView>(Rect_Spender_Back, "LV_Spender", true);
    LV_Spender->setGeometry(24, 72, 652, 400);
    BT_Spender_select = makeControl<TCornerButton>(Rect_Spender_Back, "BT_Spender_select", QStringLiteral("Auswählen"));
    BT_Spender_select->setGeometry(24, 560 - 64, 160, 36);
    BT_Spender_Cancle = makeControl<TCornerButton>(Rect_Spender_Back, "BT_Spender_Cancle", QStringLiteral("Schließen"));
    BT_Spender_Cancle->setGeometry(196, 560 - 64, 160, 36);
    Rect_Manager = makePlaceholderPanel(this, "Rect_Manager", QStringLiteral("Spender verwalten"));
    Rect_Spender_TV_Loesch = makePlaceholderPanel(this, "Rect_Spender_TV_Loesch", QStringLiteral("Spender löschen"));
}

void TFrame_Spenden_Spender::Bildschirmbereiten() {}
void TFrame_Spenden_Spender::LV_SpenderItemClick(QObject*, QListWidgetItem*) {}
