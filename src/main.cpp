#include "platform/ui/Application.h"
#include "shell/Unit_Sys_Start_Programm.h"

#include <fontconfig/fontconfig.h>
#include <thread>

int main(int argc, char** argv)
{
    // Reading the system's font configuration is the larger part of the
    // first text the splash shows; it needs nothing of the toolkit, so it
    // runs while the application object connects to the display.
    std::thread schriftenEinrichten([] { FcInit(); });
    Application app(argc, argv);
    schriftenEinrichten.join();
    return ProgrammAusfuehren(app);
}
