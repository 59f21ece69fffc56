#include "data/Datenstand.h"
#include "data/Startvorrat.h"
#include "platform/Seams.h"
#include "platform/ui/Application.h"
#include "shell/Unit_Sys_Start_Programm.h"

#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

int main(int argc, char** argv)
{
    // Reading the system's font configuration is the larger part of the
    // first text the splash shows, the crypto library's set-up the larger
    // part of the data module's first check sum, the hashes of the schema
    // and the reference tables most of the data module's start, and the
    // process list is what the data module looks for a second instance in.
    // None needs the toolkit, so they are done while the application object
    // connects to the display.
    const auto lesen = seams().runningPrograms;
    QList<RunningProgram> laufende;
    std::thread vorbereiten([&laufende, &lesen] {
        FcInit();
        Datenstand::vorbereiten();
        laufende = lesen();
        StartvorratAnlegen(laufende);
    });
    Application app(argc, argv);
    vorbereiten.join();
    // The first look at the running programs takes the list read above;
    // every later one reads it anew.
    Seams s = seams();
    s.runningPrograms = [vorab = std::make_shared<std::optional<QList<RunningProgram>>>(std::move(laufende)),
                         lesen] {
        if (std::optional<QList<RunningProgram>> liste = std::exchange(*vorab, std::nullopt))
            return std::move(*liste);
        return lesen();
    };
    setSeams(std::move(s));
    // The toolkit's list of installed fonts is read on a helper thread too
    // (its font database may be used from any thread) while the splash
    // window is made; the splash's first text waits for it only if it is
    // not done by then.
    std::jthread schriftenLesen([] { QFontDatabase::families(); });
    return ProgrammAusfuehren(app);
}
