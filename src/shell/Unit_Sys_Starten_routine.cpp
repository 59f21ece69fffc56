#include "shell/Unit_Sys_Starten_routine.h"

bool StartmeldungPruefen()
{
    // No start page is asked yet: every start goes on, as after an empty
    // reply.
    return true;
}
