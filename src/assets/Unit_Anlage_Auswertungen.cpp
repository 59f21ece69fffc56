#include "assets/Unit_Anlage_Auswertungen.h"

#include "shell/Placeholders.h"

TFrame_Anlage_Auswertungen* Frame_Anlage_Auswertungen = nullptr;

TFrame_Anlage_Auswertungen::TFrame_Anlage_Auswertungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Auswertungen"));
    makeFrameTitle(this, QStringLiteral("Anlagespiegel und Auswertungen"));
}

void TFrame_Anlage_Auswertungen::VereinsdatenLaden() {}
void TFrame_Anlage_Auswertungen::SB_Spiegel_UebersichtClick(QObject*) {}
void TFrame_Anlage_Auswertungen::BasisSQLVorbereiten() {}

bool AnlageklassenEuerCheck(qint64)
{
    return true;
}

bool AnlagenPeriodenCheck()
{
    return false;
}
