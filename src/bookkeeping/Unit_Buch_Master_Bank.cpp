// Bank-assisted entry.

#include "bookkeeping/Unit_Buch_Master.h"

#include "data/Unit_DataCon.h"
#include "evaluation/Unit_Buch_Bank.h"

void TFrame_Buch_Master::SB_Bank_UmsatzClick(QObject*)
{
    Frame_Buch_Bank->Bildschirmbereiten_Start();
    RechteckSignalSenden(Frame_Buch_Bank->Rect_Bank_Import_start, 0.5);
}

void TFrame_Buch_Master::BankGridfuellen() {}
void TFrame_Buch_Master::BildschirmBereitenStartBank() {}
void TFrame_Buch_Master::Bankimport_BankZeileAktualisieren_NeueBuchung() {}
