/*
 * Runs the scripts that add the chart 40 rows; nothing is deleted here, so the loaders rely on
 * their caller having emptied the table.
 */
#include "data/Unit_Jaehrlich_SKR42.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"

namespace jaehrlich_skr42_detail {

// Called while a loader of the other charts still has its transaction open, so Transaction must
// allow nesting here.
void Anhaengen(const QString& skript)
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::SkriptAusfuehren(skript);
    t.commit();
}

} // namespace jaehrlich_skr42_detail

void VereinsartSKR42Eintragen()
{
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("vereinsart_skr42"));
}

void MwstSchluesselSKR42Laden()
{
    jaehrlich_skr42_detail::Anhaengen(QStringLiteral("mwstschluessel_skr42"));
}

void MwstSperrungenSKR42Laden()
{
    jaehrlich_skr42_detail::Anhaengen(QStringLiteral("mwstsperrungen_skr42"));
}

void KontenklassenSKR42Laden()
{
    jaehrlich_skr42_detail::Anhaengen(QStringLiteral("kontenklassen_skr42"));
}

void KtoplanVorlageSKR42Laden()
{
    jaehrlich_skr42_detail::Anhaengen(QStringLiteral("ktoplan_vorlage_skr42"));
}
