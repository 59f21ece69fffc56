#include "data/Unit_DataCon.h"

void TForm_DataCon::DatenbankKonvertieren()
{
    KonvertierungFehlgeschlagen = false;
}

bool TForm_DataCon::SwitschOnForeignKeyAndCheck()
{
    return true;
}
