#include "documents/Unit_Doku_Master.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Utils.h"
#include "shell/Placeholders.h"

TFrame_Doku_Master* Frame_Doku_Master = nullptr;

TFrame_Doku_Master::TFrame_Doku_Master(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Doku_Master"));
    RectangleDialog = makePlaceholderPanel(this, "RectangleDialog", QStringLiteral("Belege zur Buchung"), 640, 360);
    RectangleDialog->hide();
}

TFrame_Doku_Master::~TFrame_Doku_Master()
{
    // The frame goes with the screen that hosts it.
    if (Frame_Doku_Master == this)
        Frame_Doku_Master = nullptr;
}

void TFrame_Doku_Master::EinstellungenEinlesen() {}

void TFrame_Doku_Master::Init(int bankZeile, int buchungsZeile)
{
    BankZeile = bankZeile;
    BuchungsZeile = buchungsZeile;
}

bool TFrame_Doku_Master::TempModulIDErsetzen(const QString& NeueModulID)
{
    try {
        Form_DataCon->FDConnection.exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where "
                                                       "actionflag = 'T' and vereinsstamm_id = ?"),
                                        {NeueModulID, AktVereinsstammID});
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7788, QStringLiteral("Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TFrame_Doku_Master::AlteModulIDErsetzen(const QString& AlteModulID, const QString& NeueModulID)
{
    try {
        Form_DataCon->FDConnection.exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where "
                                                       "actionflag != 'D' and modul_id=?"),
                                        {NeueModulID, AlteModulID});
    } catch (const std::exception& e) {
        FehlermeldungAnzeigen(7787, QStringLiteral("Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TFrame_Doku_Master::TempModulIDLoeschen(bool)
{
    // Documents are captured only by the document store; until it keeps
    // files, no document is temporary and there is nothing to remove.
    const QVariant temporaer = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select count(*) from dokumente where actionflag = 'T' and vereinsstamm_id = ?"),
        {AktVereinsstammID});
    return temporaer.toLongLong() == 0;
}
