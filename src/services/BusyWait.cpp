/*
 * Keeps a Beschaeftigt object alive for exactly the length of the wait.
 */
#include "services/BusyWait.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "platform/Seams.h"

void waitWithBusyIndication(int millisekunden)
{
    const Beschaeftigt beschaeftigt;
    seams().wait(millisekunden);
}
