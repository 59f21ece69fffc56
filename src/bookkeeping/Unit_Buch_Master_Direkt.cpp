// Direct entry of VAT-return key figures with VAT key 880.

#include "bookkeeping/Unit_Buch_Master.h"

void TFrame_Buch_Master::DirectUStBemErgaenzen() {}
void TFrame_Buch_Master::DirectVorsteuerErgaenzen() {}
void TFrame_Buch_Master::Edit_MWSTBemUstKZExit() {}
void TFrame_Buch_Master::Edit_MWSTBemUstBetragExit() {}
void TFrame_Buch_Master::Edit_MWSTUstBetragExit() {}
void TFrame_Buch_Master::Edit_MWSTVstKZExit() {}
