// The list of the account's bookings.

#include "bookkeeping/Unit_Buch_Master.h"

void TFrame_Buch_Master::AenderungVerbuchen() {}
void TFrame_Buch_Master::BuchungsGridfuellen() {}
void TFrame_Buch_Master::StringGrid_Buchungen2SelChanged(QObject*) {}
