/*
 * Holds the single hooks object, created at the first call.
 */
#include "services/ShellHooks.h"

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}
