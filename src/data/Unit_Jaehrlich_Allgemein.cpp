#include "data/Unit_Jaehrlich_Allgemein.h"

void ReferenzdatenAktualisieren()
{
}
