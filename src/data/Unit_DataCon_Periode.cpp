#include "data/Unit_DataCon.h"

bool TForm_DataCon::VariablenSetzen(qint64 UebergInt64VereinsStammID, bool Bo_VereinNeuEinrichten)
{
    (void)UebergInt64VereinsStammID;
    (void)Bo_VereinNeuEinrichten;
    return true;
}

void TForm_DataCon::DatMaxBuch_lesen()
{
}
