#include "data/Unit_DataCon.h"

bool SchreibrechtePruefen()
{
    return true;
}
