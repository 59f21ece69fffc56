#include "assets/Unit_Anlage_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"

void AlleAnlagenNeuBerechnen(qint64 vereinsstammId)
{
    VerwaisteUmbuchungenBereinigen(vereinsstammId);
    // The recalculation of each asset's depreciation rows comes with the
    // asset engine; until then the stored rows stay as they are.
}

void VerwaisteUmbuchungenBereinigen(qint64 vereinsstammId)
{
    Database& db = Form_DataCon->FDConnection;
    const QString jetzt = currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // One statement: the partner count is taken before any row changes.
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? "
                           "where vereinsstamm_id = ? and geloescht = 2 and buchungsart = 'Umbuchung' and "
                           "umbuchungs_id in (select umbuchungs_id from anlagenbuchungen "
                           "where vereinsstamm_id = ? and geloescht = 2 and umbuchungs_id is not null "
                           "group by umbuchungs_id having count(umbuchungs_id) = 1)"),
            {jetzt, AktNutzer, vereinsstammId, vereinsstammId});
}
