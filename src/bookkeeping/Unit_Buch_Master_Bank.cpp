// Bank-assisted entry.

#include "bookkeeping/Unit_Buch_Master.h"

void TFrame_Buch_Master::BankGridfuellen() {}
void TFrame_Buch_Master::BildschirmBereitenStartBank() {}
void TFrame_Buch_Master::Bankimport_BankZeileAktualisieren_NeueBuchung() {}
