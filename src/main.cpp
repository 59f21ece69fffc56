#include "platform/ui/Application.h"
#include "shell/Unit_Sys_Start_Programm.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    return ProgrammAusfuehren(app);
}
