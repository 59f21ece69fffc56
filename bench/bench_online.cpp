// The online mode against kvr_server on loopback: reading the write lock
// (the connection test and the read, as every lock operation does), a
// 40 MB blob posted and read back, and a club of three periods with 20,000
// bookings each switched to the server and downloaded again, with the peak
// memory each takes beyond what the process held before.
//
// It starts a throwaway cluster and server with the tests' fixture script
// (tests/server/kvr_server_fixture.sh beside the build folder), or uses the
// one the file KVR_SERVER_UMGEBUNG names.

#include "OnlineFixture.h"

#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/sql/MemTable.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

class LauteMeldungen : public MessageService {
public:
    void showMessage(const QString& t) override { std::fprintf(stderr, "Meldung: %s\n", qPrintable(t)); }
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

double statusMiB(const char* feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(feld))
            return z.mid(qstrlen(feld)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The peak is measured from here on.
void spitzeZuruecksetzen()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double& ausgangMiB()
{
    static double wert = 0;
    return wert;
}

void vorherMessen()
{
    ausgangMiB() = statusMiB("VmRSS:");
    spitzeZuruecksetzen();
}

double spitzeSeitVorher()
{
    return statusMiB("VmHWM:") - ausgangMiB();
}

struct Arbeitsplatz {
    std::unique_ptr<ProgramEnvironment> env;
    std::unique_ptr<OnlineFormen> formen;
    QString nummer;
    bool bereit = false;

    Arbeitsplatz()
    {
        const TestServer& server = TestServer::get();
        if (!server.vorhanden())
            return;
        env = std::make_unique<ProgramEnvironment>();
        setMessageService(std::make_unique<LauteMeldungen>());
        server.einstellungenSchreiben(env->dataFolder());
        env->installDatabase();
        env->start();
        const qint64 verein = server.neuerVerein();
        nummer = QString::number(verein);
        formen = std::make_unique<OnlineFormen>();
        AktVereinsnummer = nummer;
        AktNutzer = QStringLiteral("Kassenwart");
        const QString schluessel = QStringLiteral("Abcdefghij1234567890");
        env->db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, schluessel) values (?, "
                                      "'online', ?)"),
                       {verein, Form_Verschl_XQ->GK_DATSCHL_VERSCHL(schluessel, nummer)});
        bereit = Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")) == QLatin1String("in Ordnung")
            && Form_Sys_Update_Anmeld->SchluesselAufServerSchreiben(schluessel, nummer);
    }
};

std::unique_ptr<Arbeitsplatz>& arbeitsplatzZeiger()
{
    static std::unique_ptr<Arbeitsplatz> a;
    return a;
}

Arbeitsplatz& arbeitsplatz()
{
    if (!arbeitsplatzZeiger())
        arbeitsplatzZeiger() = std::make_unique<Arbeitsplatz>();
    return *arbeitsplatzZeiger();
}

void arbeitsplatzBeenden()
{
    arbeitsplatzZeiger().reset();
}

void BM_SperreLesen(benchmark::State& state)
{
    Arbeitsplatz& a = arbeitsplatz();
    if (!a.bereit) {
        state.SkipWithError("kein Server");
        return;
    }
    MemTable& m = Form_Sys_Update_Anmeld->mtonline_vereine_xq;
    m.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                            "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
             + a.nummer);
    for (auto _ : state) {
        if (!DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true) || m.recordCount() != 1)
            state.SkipWithError("Lesen misslungen");
    }
}
BENCHMARK(BM_SperreLesen)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_Blob40MB(benchmark::State& state)
{
    Arbeitsplatz& a = arbeitsplatz();
    if (!a.bereit) {
        state.SkipWithError("kein Server");
        return;
    }
    const qsizetype groesse = 40 * 1024 * 1024;
    int runde = 0;
    double vorher = 0;
    double spitzePost = 0;
    double spitzeLesen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
        m.setSql(QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + a.nummer
                 + QStringLiteral(" and vereinsstamm = 1 and version = ") + QString::number(++runde)
                 + QStringLiteral(" and art_buchungen_spender = 1"));
        DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), true);
        QByteArray blob(groesse, Qt::Uninitialized);
        for (qsizetype i = 0; i < blob.size(); ++i)
            blob[i] = static_cast<char>('A' + (i * 31 + runde) % 26);
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), a.nummer.toLongLong());
        m.setValue(QStringLiteral("vereinsstamm"), 1);
        m.setValue(QStringLiteral("version"), runde);
        m.setValue(QStringLiteral("art_buchungen_spender"), 1);
        m.setValue(QStringLiteral("daten"), blob);
        m.post();
        vorher = statusMiB("VmRSS:");
        spitzeZuruecksetzen();
        state.ResumeTiming();

        // Posting, then reading it back into the table (the blob of the
        // table and the local one are the same bytes until the read).
        bool ok = DServer->apiPostDataMT(m, QStringLiteral("KVR_KS1"), QString(), false);
        state.PauseTiming();
        spitzePost = std::max(spitzePost, statusMiB("VmHWM:") - vorher);
        vorher = statusMiB("VmRSS:");
        spitzeZuruecksetzen();
        state.ResumeTiming();
        ok = ok && DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), true);
        state.PauseTiming();
        spitzeLesen = std::max(spitzeLesen, statusMiB("VmHWM:") - vorher);
        if (!ok || m.recordCount() != 1 || m.value(QStringLiteral("daten")).toByteArray() != blob)
            state.SkipWithError("Blob nicht angekommen");
        state.ResumeTiming();
    }
    state.counters["Blob_MiB"] = static_cast<double>(groesse) / (1024 * 1024);
    state.counters["Post_ueber_Ausgang_MiB"] = spitzePost;
    state.counters["Lesen_ueber_Ausgang_MiB"] = spitzeLesen;
}
BENCHMARK(BM_Blob40MB)->Iterations(3)->Unit(benchmark::kMillisecond);

// A row statement for the table: the given columns, the other required ones
// 0 or ''.
QString zeilenAnweisung(Database& db, const QString& tabelle, const QStringList& spalten)
{
    QStringList namen = spalten;
    QStringList werte(spalten.size(), QStringLiteral("?"));
    Dataset q(db);
    q.setSql(QStringLiteral("select name, lower(type) from pragma_table_info(?) where \"notnull\" = 1"));
    q.setParams({tabelle});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (spalten.contains(q.field(0).toString()))
            continue;
        namen << q.field(0).toString();
        werte << (q.field(1).toString().contains(QLatin1String("text")) ? QStringLiteral("''") : QStringLiteral("0"));
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabelle, namen.join(u','), werte.join(u','));
}

// A club with three periods of 20,000 bookings switched to the server, then
// downloaded whole by a workstation whose copy is empty.
void BM_UmstellungUndDownload(benchmark::State& state)
{
    Arbeitsplatz& a = arbeitsplatz();
    if (!a.bereit) {
        state.SkipWithError("kein Server");
        return;
    }
    const TestServer& server = TestServer::get();
    Database& db = a.env->db();
    double umstellungMs = 0;
    double downloadMs = 0;
    double spitze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 verein = server.neuerVerein();
        const QString nummer = QString::number(verein);
        AktVereinsnummer = nummer;
        db.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online) values (?, 'offline')"), {verein});
        {
            Transaction t(db);
            const QString periode = zeilenAnweisung(db, QStringLiteral("vereinsstamm"),
                                                    {QStringLiteral("id"), QStringLiteral("vereinsnummer"),
                                                     QStringLiteral("begin_wj"), QStringLiteral("ende_wj")});
            const QString konto = zeilenAnweisung(db, QStringLiteral("ktoplan"),
                                                  {QStringLiteral("vereinsstamm_id"), QStringLiteral("id"),
                                                   QStringLiteral("ktonummer"), QStringLiteral("ktobezeichnung")});
            const QString buchung = zeilenAnweisung(
                db, QStringLiteral("buchungen"),
                {QStringLiteral("vereinsstamm_id"), QStringLiteral("id"), QStringLiteral("zaehler_verein_per"),
                 QStringLiteral("datum"), QStringLiteral("betrag_eingabe"), QStringLiteral("finkto_ktoplan_id"),
                 QStringLiteral("gegenkto_ktoplan_id"), QStringLiteral("bemerkung")});
            for (int j = 0; j < 3; ++j) {
                const qint64 p = verein * 100 + j;
                db.exec(periode, {p, verein, QStringLiteral("%1-01-01").arg(2022 + j), QStringLiteral("%1-12-31").arg(2022 + j)});
                db.exec(konto, {p, p * 10, 1000, QStringLiteral("Kasse")});
                for (int i = 0; i < 20000; ++i)
                    db.exec(buchung, {p, p * 100000 + i, i + 1, QStringLiteral("%1-03-15").arg(2022 + j),
                                      12.34 + i, p * 10, p * 10, QStringLiteral("Mitgliedsbeitrag Nr. %1").arg(i)});
            }
            t.commit();
        }
        AktVereinsstammID = verein * 100 + 2;
        vorherMessen();
        state.ResumeTiming();

        QElapsedTimer uhr;
        uhr.start();
        const bool umgestellt = Form_Sys_Update_Anmeld->Umstellung_Off_nach_On_mit_Datenuebergabe(
            nummer, Form_Sys_Update_Anmeld->MasterCreate(), QStringLiteral("Adm1n!pw"));
        umstellungMs += static_cast<double>(uhr.elapsed());

        state.PauseTiming();
        for (const char* t : {"buchungen", "ktoplan", "vereinsstamm"})
            db.exec(QStringLiteral("delete from %1 where %2 in (select id from vereinsstamm where vereinsnummer = ?)")
                        .arg(QLatin1String(t), QLatin1String(qstrcmp(t, "vereinsstamm") == 0 ? "id" : "vereinsstamm_id")),
                    {verein});
        state.ResumeTiming();
        uhr.restart();
        const bool geladen = Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer);
        downloadMs += static_cast<double>(uhr.elapsed());
        state.PauseTiming();
        spitze = std::max(spitze, spitzeSeitVorher());
        if (!umgestellt || !geladen
            || db.scalar(QStringLiteral("select count(*) from buchungen where vereinsstamm_id in (select id from "
                                        "vereinsstamm where vereinsnummer = ?)"),
                         {verein})
                    .toLongLong()
                != 60000)
            state.SkipWithError("Umstellung oder Download misslungen");
        state.ResumeTiming();
    }
    state.counters["Umstellung_ms"] = umstellungMs / static_cast<double>(state.iterations());
    state.counters["Download_ms"] = downloadMs / static_cast<double>(state.iterations());
    state.counters["Spitze_ueber_Ausgang_MiB"] = spitze;
}
BENCHMARK(BM_UmstellungUndDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    const QString skript = QCoreApplication::applicationDirPath()
        + QStringLiteral("/../../tests/server/kvr_server_fixture.sh");
    const bool eigenerServer = qEnvironmentVariableIsEmpty("KVR_SERVER_UMGEBUNG") && QFile::exists(skript);
    if (eigenerServer) {
        QProcess::execute(QStringLiteral("bash"),
                          {skript, QStringLiteral("start"), ordner.path() + QStringLiteral("/server"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_server")});
        qputenv("KVR_SERVER_UMGEBUNG", (ordner.path() + QStringLiteral("/server/umgebung.ini")).toUtf8());
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    arbeitsplatzBeenden();
    if (eigenerServer)
        QProcess::execute(QStringLiteral("bash"),
                          {skript, QStringLiteral("stop"), ordner.path() + QStringLiteral("/server")});
    return 0;
}
