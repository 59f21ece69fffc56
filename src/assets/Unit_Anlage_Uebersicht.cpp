#include "assets/Unit_Anlage_Uebersicht.h"

#include "shell/Placeholders.h"

TFrame_Anlage_Uebersicht* Frame_Anlage_Uebersicht = nullptr;
QString UebersichtModus;

TFrame_Anlage_Uebersicht::TFrame_Anlage_Uebersicht(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Uebersicht"));
    Rect_Neue_Zuakt = makePlaceholderPanel(this, "Rect_Neue_Zuakt", QStringLiteral("Zugang auf Anlagenkonto"));
    CK_Anlage_Ueber_Neue_Anlage = makeControl<TCornerButton>(Rect_Neue_Zuakt, "CK_Anlage_Ueber_Neue_Anlage",
                                                             QStringLiteral("Neue Anlage anlegen"));
    CK_Anlage_Ueber_Neue_Anlage->setGeometry(24, 80, 240, 36);
    Rect_Anlagenliste = makePlaceholderPanel(this, "Rect_Anlagenliste", QStringLiteral("Anlage auswählen"), 900, 560);
    Rect_NochKeineAnlageVorhanden = makePlaceholderPanel(this, "Rect_NochKeineAnlageVorhanden",
                                                         QStringLiteral("Noch keine Anlage vorhanden"));
    CB_AlteAnlage = makeControl<TCornerButton>(Rect_NochKeineAnlageVorhanden, "CB_AlteAnlage",
                                               QStringLiteral("Anlage anlegen"));
    CB_AlteAnlage->setGeometry(24, 360 - 64, 200, 36);
    Rect_Umbuchung = makePlaceholderPanel(this, "Rect_Umbuchung", QStringLiteral("Umbuchung zwischen Anlagen"));
}

bool TFrame_Anlage_Uebersicht::BildschirmBereitenUebersicht()
{
    return false;
}
