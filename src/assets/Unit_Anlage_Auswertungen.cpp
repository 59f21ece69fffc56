#include "assets/Unit_Anlage_Auswertungen.h"

#include "data/Unit_DataCon.h"
#include "platform/ui/MessageService.h"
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

bool AnlageklassenEuerCheck()
{
    Database& db = Form_DataCon->FDConnection;
    // Every class of the table, whatever its chart variant or validity.
    const qint64 klassen =
        db.scalar(QStringLiteral("select count(*) from anlagenklassen where id <> 9911990")).toLongLong();
    const qint64 zugeordnet =
        db.scalar(QStringLiteral("select count(*) from anlagenklassen inner join euerschluessel_av on "
                                 "euerschluessel_av.id = anlagenklassen.euerschlussel_av_id"))
            .toLongLong();
    if (klassen == zugeordnet)
        return true;
    messages().showMessage(QStringLiteral(
        "Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte kontaktieren Sie unsere Hotline und teilen Sie "
        "folgenden Fehlercode mit: Es existiert eine Anlagenklasse ohne Zuordnung zu einer EÜR Position."));
    return false;
}

bool AnlagenPeriodenCheck()
{
    return false;
}
