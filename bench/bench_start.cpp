// Start of the program on the offscreen platform: from the splash window
// to the first paint of the main window (the forms in their order, the
// main window's show steps), and the creation of the main window with its
// frames alone.

#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Start_Programm.h"
#include "shell/Unit_Sys_Starten_anzeigen.h"
#include "shell/Unit_Sys_Starten_routine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Nothing the start shows may wait for a person.
class StilleMeldungen : public MessageService {
public:
    void showMessage(const QString&) override {}
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

// A home folder with an installed club edition.
struct Installation {
    QTemporaryDir home;

    Installation()
    {
        const QString daten = home.path() + QStringLiteral("/KVR_KS_Data/");
        for (const char* sub : {"Reports", "Reports_Anp", "Backup", "Tmp", "Hilfe"})
            QDir().mkpath(daten + QString::fromLatin1(sub));
        Database db;
        db.open(daten + QStringLiteral("KVR_KS.DB"), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        Seams s = Seams::real();
        const QString h = home.path();
        s.homeFolder = [h] { return h; };
        s.executablePath = [h] { return h + QStringLiteral("/prefix/bin/KVRKasimo"); };
        s.runningPrograms = [] { return QList<RunningProgram>{{QStringLiteral("KVRKasimo")}}; };
        setSeams(s);
        setMessageService(std::make_unique<StilleMeldungen>());
    }
};

// Notes the first paint of a widget.
class ErsteMalung : public QObject {
public:
    bool gemalt = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            gemalt = true;
        return false;
    }
};

void StartBisZurErstenMalung(benchmark::State& state)
{
    Installation inst;
    double erster = -1;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        Form_Sys_Starten_anzeigen = new TForm_Sys_Starten_anzeigen();
        Form_Sys_Starten_anzeigen->show();
        QApplication::processEvents();
        StartEinstellungenLaden();
        if (!StartmeldungPruefen())
            state.SkipWithError("Die Startmeldung hat den Start beendet.");
        ProgramForms forms;
        if (!forms.create())
            state.SkipWithError("Die Formulare konnten nicht erzeugt werden.");
        Form_Master->maximizeOnShow = false;
        ErsteMalung malung;
        Form_Master->installEventFilter(&malung);
        forms.show();
        while (!malung.gemalt)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
        if (erster < 0)
            erster = uhr.nsecsElapsed() / 1e6; // the first start of the process: nothing cached yet
        Form_Master->removeEventFilter(&malung);
        forms.free();
    }
    state.counters["erster_Start_ms"] = erster;
}
BENCHMARK(StartBisZurErstenMalung)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The start notice alone: with no hosts set, and with both hosts set to
// loopback ports where nothing listens (every request refused).
void Startmeldung(benchmark::State& state)
{
    Installation inst;
    if (state.range(0) == 1) {
        QTcpServer frei;
        frei.listen(QHostAddress::LocalHost, 0);
        const QString zu = QStringLiteral("127.0.0.1:%1").arg(frei.serverPort());
        frei.close();
        QFile f(inst.home.path() + QStringLiteral("/KVR_KS_Data/KVR_Einstellungen.ini"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("[Startmeldung]\nHost_A=%1\nHost_B=%1\n").arg(zu).toUtf8());
    }
    double erster = -1;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        StartEinstellungenLaden();
        benchmark::DoNotOptimize(StartmeldungPruefen());
        if (erster < 0)
            erster = uhr.nsecsElapsed() / 1e6; // the first in the process loads the network and TLS libraries
    }
    state.counters["erster_ms"] = erster;
}
BENCHMARK(Startmeldung)->Arg(0)->Arg(1)->ArgName("hosts_abweisend")->Unit(benchmark::kMillisecond)->Iterations(20);

void HauptfensterMitAllenFrames(benchmark::State& state)
{
    Installation inst;
    Form_DataCon = new TForm_DataCon();
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        auto* master = new TForm_Master();
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
        delete master;
    }
    delete Form_DataCon;
    Form_DataCon = nullptr;
}
BENCHMARK(HauptfensterMitAllenFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SystemFontServiceRegistrieren();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
