#include "services/BusyWait.h"

#include "data/Unit_DataCon.h"
#include "platform/Seams.h"

void waitWithBusyIndication(int millisekunden)
{
    Form_DataCon->CallSubroutine(10001);
    seams().wait(millisekunden);
    Form_DataCon->CallSubroutine(10000);
}
