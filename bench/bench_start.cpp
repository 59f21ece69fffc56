// Start of the program: as a process from its start to the first paint of
// the main window, both editions, each run beside a bare Qt window started
// the same way (on the platform the benchmark runs on: under xvfb-run the
// X11 one, else offscreen); in this process from the splash window to the
// first paint (the forms in their order, the main window's show steps);
// and the creation of the main window alone (the areas' frames come at
// their first use).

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

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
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

// The platform the benchmark was started on, for the started processes.
QByteArray& startPlattform()
{
    static QByteArray p;
    return p;
}

// Wall time of one start until the process ends after the first paint, in
// seconds; negative when it failed or did not paint within a minute.
double startBisMalung(const QString& programm, const QString& heim)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), heim);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), heim);
    env.insert(QStringLiteral("KVR_ENDE_NACH_ERSTER_MALUNG"), QStringLiteral("1"));
    if (startPlattform().isEmpty())
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(startPlattform()));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer uhr;
    uhr.start();
    p.start(programm, {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? uhr.nsecsElapsed() / 1e9 : -1;
}

// Both editions and the bare window in turn, each on a home folder with
// freshly installed data folders (removed afterwards). The first start
// after the installation sets up the club database and is counted apart.
// A start right after another one is slower, the bare window's most (its
// application object takes about twice as long to connect to the display);
// the argument is a pause before each start, 0 for starts back to back.
// The editions take turns in following each other, as one start slows the
// next.
void StartAlsProzessNebenLeeremFenster(benchmark::State& state)
{
    const auto pause = static_cast<unsigned long>(state.range(0));
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir heim;
    QProcess install;
    install.start(bin + QStringLiteral("/kvr_install"),
                  {QStringLiteral("--prefix"), bin + QStringLiteral("/.."), QStringLiteral("--home"), heim.path()});
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        state.SkipWithError("kvr_install ist gescheitert.");
        return;
    }
    const QString kasimo = bin + QStringLiteral("/KVRKasimo");
    const QString lumeno = bin + QStringLiteral("/KVRLumeno");
    const QString leer = bin + QStringLiteral("/bench_leeres_fenster");
    const double ersterKasimo = startBisMalung(kasimo, heim.path());
    const double ersterLumeno = startBisMalung(lumeno, heim.path());
    double summeLeer = 0, summeKasimo = 0, summeLumeno = 0;
    bool kasimoZuerst = true;
    const auto nachPause = [&](const QString& programm) {
        QThread::msleep(pause);
        return startBisMalung(programm, heim.path());
    };
    for (auto _ : state) {
        const double l = nachPause(leer);
        double k = 0, e = 0;
        if (kasimoZuerst) {
            k = nachPause(kasimo);
            e = nachPause(lumeno);
        } else {
            e = nachPause(lumeno);
            k = nachPause(kasimo);
        }
        kasimoZuerst = !kasimoZuerst;
        if (l < 0 || k < 0 || e < 0 || ersterKasimo < 0 || ersterLumeno < 0) {
            state.SkipWithError("Ein Start ist gescheitert oder hat nicht gemalt (läuft das Programm schon?).");
            return;
        }
        summeLeer += l;
        summeKasimo += k;
        summeLumeno += e;
        state.SetIterationTime(k);
    }
    const auto mittel = [](double summe) { return benchmark::Counter(summe * 1e3, benchmark::Counter::kAvgIterations); };
    state.counters["leer_ms"] = mittel(summeLeer);
    state.counters["kasimo_ms"] = mittel(summeKasimo);
    state.counters["lumeno_ms"] = mittel(summeLumeno);
    state.counters["kasimo_zu_leer"] = summeKasimo / summeLeer;
    state.counters["lumeno_zu_leer"] = summeLumeno / summeLeer;
    state.counters["erster_kasimo_ms"] = ersterKasimo * 1e3;
    state.counters["erster_lumeno_ms"] = ersterLumeno * 1e3;
    state.SetLabel(startPlattform().isEmpty() ? "xcb" : startPlattform().toStdString());
}
BENCHMARK(StartAlsProzessNebenLeeremFenster)
    ->Arg(0)
    ->Arg(300)
    ->ArgName("pause_ms")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void HauptfensterErzeugen(benchmark::State& state)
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
BENCHMARK(HauptfensterErzeugen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Started processes use the platform given, X11 with a display, else offscreen.
    startPlattform() = qgetenv("QT_QPA_PLATFORM");
    if (startPlattform().isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
        startPlattform() = "offscreen";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    SystemFontServiceRegistrieren();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
