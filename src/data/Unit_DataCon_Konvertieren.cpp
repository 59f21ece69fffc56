#include "data/Unit_DataCon.h"

void TForm_DataCon::DatenbankKonvertieren()
{
    KonvertierungFehlgeschlagen = false;
}
