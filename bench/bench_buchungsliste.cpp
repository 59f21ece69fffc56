// The booking screen on an account with 20,000 bookings: routine code 1101
// to the first paint of the list, scrolling the list from top to bottom
// (with the number of SQL statements it ran), and a search through the
// whole list for a text that only the last line holds.

#include "ProgramEnvironment.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Start_Programm.h"
#include "shell/Unit_Sys_Verein_anlegen.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Also the row index that the search benchmark expects for its hit, so both follow when this
// number changes.
constexpr int kBuchungen = 20000;

// Notes the first paint of a widget.
class ListenMalung : public QObject {
public:
    bool gemalt = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A filter sees the event before the widget handles it. Returning false lets the painting
        // go on, so the flag is set just before the list is drawn.
        if (e->type() == QEvent::Paint)
            gemalt = true;
        return false;
    }
};

// Has the signature sqlite3_trace_v2 asks for; the second argument is the context pointer given at
// registration, here the counter. SQLite may also report the start of trigger programs, so the
// count can exceed the statements issued by the program.
int zaehleAnweisung(unsigned, void* zaehler, void*, void*)
{
    ++*static_cast<int*>(zaehler);
    return 0;
}

// A started program with a club period of chart 10, the cash account
// opened and 20,000 bookings on it.
struct Buchhaltung {
    std::unique_ptr<ProgramEnvironment> env = std::make_unique<ProgramEnvironment>();
    ProgramForms forms;

    Buchhaltung()
    {
        env->installDatabase();
        forms.create();
        // Must be set before show(). The fixed size below keeps the visible rows, and with them
        // the page step of the scroll benchmark, independent of the screen.
        Form_Master->maximizeOnShow = false;
        forms.show();
        Form_Master->resize(1280, 800);
        Form_DataCon->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();
        AktNutzer = QStringLiteral("bench");
        Database& db = env->db();
        const qint64 periode = Q_INT64_C(2401000004711);
        // One transaction covers the club, the chart and the bookings, which spares a commit for
        // each of the 20,000 inserts.
        Transaction t(db);
        db.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) values (4711, "
                               "'offline', 0)"));
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                               "vereinsart_id, anzahl_ver_bereiche, ust_an_aus, sort_finkto_dat_bel_eing, "
                               "belegnr_auto_manuell, hilfe_An_aus) values (?, 4711, 202401, 'TSV Musterstadt', "
                               "'2024-01-01', '2024-12-31', 10, 4, 1, 1, 1, 1)"),
                {periode});
        Form_DataCon->VariablenSetzen(periode, false);
        Frame_Sys_Verein_anlegen->KontenplanAusVorlageAnlegen();
        KontenklassenIDNachtragen();
        Form_DataCon->DatMaxBuch_lesen();
        // The account lookups here and below need the chart of accounts, so they come after it has
        // been created from the template.
        const qint64 kasse = Form_DataCon->GetKtoPlanID(100);
        Frame_Buch_Ktoplan->EroeffnungsbuchungErstellen(kasse, Money::fromUnits(500), 1000001, BeginnWJ);
        AktFinanzkontoID = kasse;
        const qint64 gegen[] = {Form_DataCon->GetKtoPlanID(205), Form_DataCon->GetKtoPlanID(600)};
        for (int i = 0; i < kBuchungen; ++i) {
            // The numbers run from 10 to 20009, and the receipt numbers start at 1000002, right
            // after the opening booking's 1000001.
            const qint64 zaehler = 10 + i;
            // The integer division spreads the dates in rising order over the leap year: i = 54 is
            // still 1 January, i = 55 is 2 January and i = 19999 is 31 December. Amounts alternate
            // in sign, from -10.00 for i = 0 and 10.37 for i = 1 up to 378.52 in size. Only the
            // last row gets the text the search looks for.
            db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                                   "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, "
                                   "bank_man_uebern, erstell_zeit, erstell_user, geloescht, art, prozent_i) values "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '2024-01-01 10:00:00', 'bench', 2, "
                                   "'Sachkontenbuchung', 100)"),
                    {periode, zaehler, Form_DataCon->GetBuchungenID(zaehler), 1000002 + i,
                     QDate(2024, 1, 1).addDays(i * 366 / kBuchungen).toString(Qt::ISODate),
                     (i % 2 ? 1 : -1) * (10 + i % 997 * 0.37), kasse, gegen[i % 2],
                     i == kBuchungen - 1 ? QStringLiteral("Schlussrechnung Platzwart")
                                         : QStringLiteral("Beitrag Mitglied %1").arg(i % 500)});
        }
        t.commit();
        // The rows went in by plain SQL, past the booking writer, so the account's running balance
        // is worked out here once for all of them.
        Form_DataCon->FloatFinKoTotBerechnenSetzen(kasse, false);
    }
    // The forms work on the database of env, so they are freed before it.
    ~Buchhaltung()
    {
        forms.free();
        env.reset();
    }
};

// A plain pointer instead of a static object, so that main can delete the forms while the
// Application still exists; a static would be destroyed only after main has returned.
Buchhaltung* buchhaltung = nullptr;

Buchhaltung& umgebung()
{
    // Built on first use, when main has already created the Application. The benchmarks share the
    // one instance, so what one leaves on the screen is what the next one finds.
    if (!buchhaltung)
        buchhaltung = new Buchhaltung();
    return *buchhaltung;
}

void Routine1101BisErsteMalungDerListe(benchmark::State& state)
{
    umgebung();
    TGridView* liste = Frame_Buch_Master->StringGrid_Buchungen2;
    for (auto _ : state) {
        ListenMalung malung;
        liste->viewport()->installEventFilter(&malung);
        QElapsedTimer uhr;
        uhr.start();
        Form_DataCon->CallSubroutine(1101);
        // The loop ends only with a paint event, so the list has to become visible. When
        // processEvents returns with the flag set, the painting itself is done and included in the
        // time.
        while (!malung.gemalt)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The library expects seconds: 12,000,000 ns become 0.012 and are shown as 12 ms.
        // UseManualTime below makes it take this value.
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
        liste->viewport()->removeEventFilter(&malung);
    }
    state.counters["Zeilen"] = liste->rowCount();
}
BENCHMARK(Routine1101BisErsteMalungDerListe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Does not call routine 1101 itself but takes the list as the benchmark registered before it left
// it, so the order of registration matters.
void ListeSeitenweiseDurchblaettern(benchmark::State& state)
{
    Buchhaltung& u = umgebung();
    TGridView* liste = Frame_Buch_Master->StringGrid_Buchungen2;
    QScrollBar* leiste = liste->verticalScrollBar();
    int anweisungen = 0;
    int seiten = 0;
    sqlite3_trace_v2(u.env->db().handle(), SQLITE_TRACE_STMT, zaehleAnweisung, &anweisungen);
    for (auto _ : state) {
        for (int wert = leiste->minimum(); wert <= leiste->maximum(); wert += leiste->pageStep()) {
            leiste->setValue(wert);
            // repaint() draws at once, whereas update() would merge the requests until the event
            // loop runs and pages would go unpainted.
            liste->viewport()->repaint();
            ++seiten;
        }
    }
    // The trace holds the address of a local variable, so it must be switched off before the
    // function returns.
    sqlite3_trace_v2(u.env->db().handle(), 0, nullptr, nullptr);
    // Pages are divided by the number of rounds, while the statement count below is the sum over
    // all rounds.
    state.counters["Seiten"] = benchmark::Counter(seiten, benchmark::Counter::kAvgIterations);
    state.counters["SQL_Anweisungen"] = anweisungen;
}
BENCHMARK(ListeSeitenweiseDurchblaettern)->Unit(benchmark::kMillisecond)->Iterations(3);

void SucheDurchDieGanzeListe(benchmark::State& state)
{
    umgebung();
    TFrame_Buch_Master* b = Frame_Buch_Master;
    for (auto _ : state) {
        // Selection and start row go back to the top in each round; otherwise a later round could
        // start at the previous hit and measure almost nothing.
        b->StringGrid_Buchungen2->selectRow(0);
        Form_DataCon->GridsucheStartzeile = 0;
        // The stored text begins with a capital letter, so the hit also depends on the search
        // ignoring case.
        b->Edit_Such_Kto->setText(QStringLiteral("schlussrechnung"));
        b->Edit_Such_KtoKeyDown(13);
    }
    // The opening booking adds one line to the 20,000, so counted from 0 the last row is 20000,
    // not 19999.
    if (b->StringGrid_Buchungen2->selectedRow() != kBuchungen)
        state.SkipWithError("Die Suche hat die letzte Zeile nicht gefunden.");
}
BENCHMARK(SucheDurchDieGanzeListe)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    SystemFontServiceRegistrieren();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Has to happen before app goes out of scope, since widgets may not outlive it. If no
    // benchmark built the fixture the pointer is null and delete does nothing.
    delete buchhaltung;
    benchmark::Shutdown();
    return 0;
}
