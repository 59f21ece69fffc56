#include "data/Startvorrat.h"

#include "data/Datenstand.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_Jaehrlich_Allgemein.h"

void StartvorratAnlegen() noexcept
{
    try {
        const QString datei = TForm_DataCon::StartDatenbank();
        if (datei.isEmpty())
            return;
        Datenstand::vorratAnlegen(datei, [](Database& db) {
            TForm_DataCon::SchemastandVorausberechnen(db);
            ReferenzstandVorausberechnen(db);
        });
    } catch (const std::exception&) {
        // The data module finds the same fault and reports it.
    }
}
