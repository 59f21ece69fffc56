// The ELSTER check and transmission of the Anlage EÜR with the asset
// schedule: master data, both forms, the file, the driver, and the
// protocol the user keeps.

#include "tax/Unit_Buch_EUER.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Elster_EUER.h"
#include "tax/Unit_Elster_Eric.h"

#include <QFile>

QString TFrame_Buch_EUER::EuerProtokollVorschlag(int modus) const
{
    return (modus == 5 ? QStringLiteral("Pruefung_EUER_") : QStringLiteral("Versand_EUER_"))
           + UStBisDatum.toString(QStringLiteral("MM_yyyy")) + QStringLiteral("_vom_")
           + currentDate().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".pdf");
}

void TFrame_Buch_EUER::RunEuerElster(int modus)
{
    TFrame_Buch_Elster_Stammdaten* stamm = Frame_Buch_Elster_Stammdaten;
    if (!stamm || !stamm->ElsterSTammDatenPruefen(false, true) || !stamm->ElsterEUERStammdatenPruefen(false)) {
        showMessage(QStringLiteral("In Ihren Elster Stammdaten befinden sich Fehler.\r\r"
                                   "Bitte rufen Sie die Elster Stammdaten auf und klicken Sie dort auf den Button "
                                   "\"Daten prüfen (Anlage EÜR)\" um eine Fehlerprüfung zu starten."));
        return;
    }
    // The Anlage EÜR renews the line values, the schedule appends its own.
    CB_ANLAGE_EUER_1Click(nullptr);
    CB_ANLAGE_AVEUER_1Click(nullptr);
    const QStringList werte = EuerLineValues ? *EuerLineValues : QStringList();
    if (BeginnWJ < QDate(2021, 1, 1))
        WriteEuerXmlV2(werte);
    else
        WriteEuerXmlE77(werte);
    if (!ProcessElsterCase(modus))
        return;
    Form_DataCon->CallSubroutine(10000);
    if (modus == 5)
        CB_ANLAGE_EUER_Versenden->setEnabled(true);
    ElsterProtokollSpeichern(SaveDialog, modus, modus == 5, EuerProtokollVorschlag(modus));
}
