#include "data/Datenstand.h"
#include "platform/ui/Application.h"
#include "shell/Unit_Sys_Start_Programm.h"

#include <fontconfig/fontconfig.h>
#include <thread>

int main(int argc, char** argv)
{
    // Reading the system's font configuration is the larger part of the
    // first text the splash shows, and the crypto library's set-up the
    // larger part of the first check sum of the data module; neither needs
    // the toolkit, so both run while the application object connects to the
    // display.
    std::thread vorbereiten([] {
        FcInit();
        Datenstand::vorbereiten();
    });
    Application app(argc, argv);
    vorbereiten.join();
    return ProgrammAusfuehren(app);
}
