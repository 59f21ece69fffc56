#include "donations/Unit_Spenden_Master.h"

#include "data/Unit_DataCon.h"
#include "shell/Placeholders.h"

TFrame_Spenden_Master* Frame_Spenden_Master = nullptr;
const QString KeinSpenderAusgewaehlt = QStringLiteral("Kein Spender ausgewählt");
qint64 ErfassungBuchungenID = 0;

TFrame_Spenden_Master::TFrame_Spenden_Master(QWidget* parent)
    : TFrame(parent), Q_Spenden(Form_DataCon->FDConnection, QStringLiteral("Q_Spenden"))
{
    setObjectName(QStringLiteral("Frame_Spenden_Master"));
    makeFrameTitle(this, QStringLiteral("Spenden verwalten"));
    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->resize(100, 40);
    setMargins(Layout_Buttons, QMargins(16, 0, 16, 0));
    setAlign(Layout_Buttons, TAlignLayout::Top);
    SB_Spender_verwalten = makeControl<TSpeedButton>(Layout_Buttons, "SB_Spender_verwalten",
                                                     QStringLiteral("Spender verwalten"));
    SB_Spender_verwalten->resize(180, 36);
    setAlign(SB_Spender_verwalten, TAlignLayout::Left);
    SB_STammdaten = makeControl<TSpeedButton>(Layout_Buttons, "SB_STammdaten", QStringLiteral("Stammdaten"));
    SB_STammdaten->resize(140, 36);
    setAlign(SB_STammdaten, TAlignLayout::Left);

    LAY_Data = makeControl<TLayout>(this, "LAY_Data");
    LAY_Data->setGeometry(0, 112, 1300, 120);
    L_Spender = makeControl<TText>(LAY_Data, "L_Spender", KeinSpenderAusgewaehlt);
    L_Spender->setGeometry(16, 0, 400, 24);
    auto* betrag = makeControl<TText>(LAY_Data, "Text_Betrag", QStringLiteral("Betrag"));
    betrag->setGeometry(16, 30, 120, 20);
    E_betrag = makeControl<TEdit>(LAY_Data, "E_betrag");
    E_betrag->setGeometry(16, 52, 140, 28);
    auto* datum = makeControl<TText>(LAY_Data, "Text_Datum", QStringLiteral("Datum"));
    datum->setGeometry(170, 30, 120, 20);
    DE_Datum = makeControl<TDateEdit>(LAY_Data, "DE_Datum");
    DE_Datum->setGeometry(170, 52, 140, 28);
    TabButton = makeControl<TTabControl>(LAY_Data, "TabButton", false);
    TabButton->setGeometry(330, 44, 600, 44);
    TabButton_Insert = TabButton->addTab(QStringLiteral("TabButton_Insert"));
    TabButton_Save = TabButton->addTab(QStringLiteral("TabButton_Save"));
    const struct { TSpeedButton** knopf; const char* name; const char* text; } knoepfe[] = {
        {&BT_Insert, "BT_Insert", "Neue Spende"},
        {&BT_Konto, "BT_Konto", "Spende aus Buchhaltung"},
        {&BT_Update, "BT_Update", "Ändern"},
        {&BT_Delete, "BT_Delete", "Löschen"},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(TabButton_Insert, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize((*k.knopf)->sizeHint().width(), 36);
        setAlign(*k.knopf, TAlignLayout::Left);
    }

    Edit_Such_Spende = makeControl<TEdit>(this, "Edit_Such_Spende");
    Edit_Such_Spende->setPlaceholderText(QStringLiteral("Suchen"));
    Edit_Such_Spende->setGeometry(0, 240, 280, 28);
    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 176, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    G_Spenden = makeControl<TStringGrid>(Layout_Grid, "G_Spenden", 8);
    G_Spenden->resize(1300, 300);
    setAlign(G_Spenden, TAlignLayout::Left);
}

void TFrame_Spenden_Master::Bildschirmbereiten() {}
void TFrame_Spenden_Master::SpendenDatenFill() {}
void TFrame_Spenden_Master::SpendenDatenReset() {}
void TFrame_Spenden_Master::E_betragChange(QObject*) {}
