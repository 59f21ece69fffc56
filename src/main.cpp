#include "data/Datenstand.h"
#include "data/Startvorrat.h"
#include "platform/ui/Application.h"
#include "shell/Unit_Sys_Start_Programm.h"

#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <thread>

int main(int argc, char** argv)
{
    // Reading the system's font configuration is the larger part of the
    // first text the splash shows, the crypto library's set-up the larger
    // part of the data module's first check sum, and the hashes of the
    // schema and the reference tables most of the data module's start; the
    // same helper takes the data folder's lock, before anything of the
    // folder is read. None needs the toolkit, so they are done while the
    // application object connects to the display.
    std::thread vorbereiten([] {
        FcInit();
        Datenstand::vorbereiten();
        StartvorratAnlegen();
    });
    Application app(argc, argv);
    vorbereiten.join();
    // The toolkit's list of installed fonts is read on a helper thread too
    // (its font database may be used from any thread) while the splash
    // window is made; the splash's first text waits for it only if it is
    // not done by then.
    std::jthread schriftenLesen([] { QFontDatabase::families(); });
    return ProgrammAusfuehren(app);
}
