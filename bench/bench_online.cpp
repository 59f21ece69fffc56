// The online mode against kvr_server on loopback: reading the write lock
// (the connection test and the read, as every lock operation does), a
// 40 MB blob posted and read back, and a club of three periods with 20,000
// bookings each switched to the server and downloaded again, with the peak
// memory each takes beyond what the process held before; then 50 and 200
// workstations at once (login, lock, save, download) with 1 MiB and 40 MiB
// blobs, with saves per second, latencies and the server's peak memory, and
// the lock's read under a flood of failed logins.
//
// It starts a throwaway cluster and server with the tests' fixture script
// (tests/server/kvr_server_fixture.sh beside the build folder), or uses the
// one the file KVR_SERVER_UMGEBUNG names; the cluster and every server it
// started go also when it ends early (an error, SIGINT, SIGTERM, an abort).

#include "OnlineFixture.h"

#include "Datenbank.h"
#include "online/DatasetJson.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"

#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/sql/MemTable.h"
#include "platform/ui/MessageService.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <openssl/evp.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// What an early end must still stop: the fixture (through its script) and
// the benchmark's own server, by process id. Prepared beforehand, so that
// a signal handler only forks and signals.
namespace aufraeumen {

// Filled by main only when it starts the fixture itself. They are plain strings set in advance, so
// fixtureStoppen has no path left to work out when it runs inside a signal handler.
std::string g_bash;
std::string g_skript;
// Doubles as the flag that there is a fixture to stop: main fills it just before the start,
// fixtureStoppen empties it, and while it is empty the script is not called.
std::string g_ordner;
// Process id of the running BenchServer, 0 when there is none. Volatile because beiSignal may read
// it in the middle of other code.
volatile pid_t g_benchServer = 0;

// Reached from the end of main, from atexit and from beiSignal, so it must bear being called more
// than once: both globals are reset on the way and a second call finds nothing to do.
void fixtureStoppen()
{
    // The test for a positive id matters: kill with 0 would hit the benchmark's own process group.
    if (g_benchServer > 0)
        ::kill(g_benchServer, SIGKILL);
    g_benchServer = 0;
    if (g_ordner.empty())
        return;
    // A bare fork and exec instead of QProcess, because this also runs in a signal handler. _exit
    // is reached only if exec fails; it skips the atexit functions, which would otherwise call
    // this function again in the child.
    const pid_t p = ::fork();
    if (p == 0) {
        ::execl(g_bash.c_str(), "bash", g_skript.c_str(), "stop", g_ordner.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the script, so that the process does not end, nor main remove the temporary
    // folder, while the cluster is still being stopped.
    if (p > 0)
        ::waitpid(p, nullptr, 0);
    g_ordner.clear();
}

// Cleans up and then lets the signal take its usual effect.
extern "C" void beiSignal(int signal)
{
    fixtureStoppen();
    // With the default action back in place, the raised signal ends the process, and the caller
    // sees the real cause of death instead of an ordinary exit code.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace aufraeumen

namespace {

// Stands in for dialogs nobody could answer during a benchmark: messages go to stderr, questions
// get their default button and text prompts count as cancelled, so no run hangs waiting for a
// user.
class LauteMeldungen : public MessageService {
public:
    void showMessage(const QString& t) override { std::fprintf(stderr, "Meldung: %s\n", qPrintable(t)); }
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

// A memory figure of a process ("self" or its id) in MiB.
double prozessMiB(const QString& prozess, const char* feld)
{
    // The kernel writes lines such as "VmRSS:   51200 kB"; with the field name "VmRSS:" cut off,
    // the first word 51200 divided by 1024 gives 50 MiB.
    QFile f(QStringLiteral("/proc/%1/status").arg(prozess));
    // A process that has already ended has no such file, and its figure counts as 0 rather than as
    // an error.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(feld))
            return z.mid(qstrlen(feld)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double statusMiB(const char* feld)
{
    return prozessMiB(QStringLiteral("self"), feld);
}

// The peak is measured from here on.
void spitzeZuruecksetzen()
{
    // Writing 5 here makes Linux set the peak (VmHWM) back to the present resident size. If the
    // file cannot be opened, the peak silently stays that of the whole process life.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The resident size that vorherMessen stores and spitzeSeitVorher subtracts.
double& ausgangMiB()
{
    static double wert = 0;
    return wert;
}

// Starts a measurement: stores the present resident size and sets the peak back to it. Needed
// before spitzeSeitVorher, which would otherwise count from 0 or from an older measurement.
void vorherMessen()
{
    ausgangMiB() = statusMiB("VmRSS:");
    spitzeZuruecksetzen();
}

double spitzeSeitVorher()
{
    return statusMiB("VmHWM:") - ausgangMiB();
}

// The one workstation that runs the program's real forms and database inside this process, with a
// freshly made club that is online on the server. The single-user benchmarks share it through
// arbeitsplatz(); the many-workstation part has a lighter class of the same name in its own
// namespace.
struct Arbeitsplatz {
    // Declared before formen, so that the forms are destroyed first, while the environment still
    // exists.
    std::unique_ptr<ProgramEnvironment> env;
    std::unique_ptr<OnlineFormen> formen;
    QString nummer;
    // Stays false without a server or when the set-up fails; the benchmarks check it and skip
    // themselves.
    bool bereit = false;

    Arbeitsplatz()
    {
        const TestServer& server = TestServer::get();
        if (!server.vorhanden())
            return;
        env = std::make_unique<ProgramEnvironment>();
        setMessageService(std::make_unique<LauteMeldungen>());
        // The connection settings have to lie in the data folder before the environment starts on
        // it.
        server.einstellungenSchreiben(env->dataFolder());
        env->installDatabase();
        env->start();
        const qint64 verein = server.neuerVerein();
        nummer = QString::number(verein);
        formen = std::make_unique<OnlineFormen>();
        // The forms work with these globals, so they have to name the new club before the first
        // call to the server.
        AktVereinsnummer = nummer;
        AktNutzer = QStringLiteral("Kassenwart");
        const QString schluessel = QStringLiteral("Abcdefghij1234567890");
        // The local row marks the club as online and holds its key, enciphered with the club
        // number, not in the clear.
        env->db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, schluessel) values (?, "
                                      "'online', ?)"),
                       {verein, Form_Verschl_XQ->GK_DATSCHL_VERSCHL(schluessel, nummer)});
        // The key is sent only if setting the lock to 0 has worked, and the workstation is ready
        // only if both calls succeeded.
        bereit = Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")) == QLatin1String("in Ordnung")
            && Form_Sys_Update_Anmeld->SchluesselAufServerSchreiben(schluessel, nummer);
    }
};

// The holder is a function of its own so that arbeitsplatzBeenden can empty it without first
// creating a workstation.
std::unique_ptr<Arbeitsplatz>& arbeitsplatzZeiger()
{
    static std::unique_ptr<Arbeitsplatz> a;
    return a;
}

// Creates the workstation on first use, so a run filtered to other benchmarks does not pay for it.
// One that failed to get ready is kept too, and later benchmarks skip without trying again.
Arbeitsplatz& arbeitsplatz()
{
    if (!arbeitsplatzZeiger())
        arbeitsplatzZeiger() = std::make_unique<Arbeitsplatz>();
    return *arbeitsplatzZeiger();
}

// Main calls this before it stops the fixture: the forms and the database then go while the server
// and the Application object still exist, not during the destruction of statics.
void arbeitsplatzBeenden()
{
    arbeitsplatzZeiger().reset();
}

// Times the read of the write lock through the program's own connection code, on one table object
// that is filled again in each round.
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
        // The club has one lock record, so any other number of rows counts as a failed read, even
        // if the call itself reports success.
        if (!DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true) || m.recordCount() != 1) {
            state.SkipWithError("Lesen misslungen");
            break;
        }
    }
}
BENCHMARK(BM_SperreLesen)->Iterations(1000)->Unit(benchmark::kMillisecond);

// Posts a 40 MiB blob and reads it back, with a separate memory peak for each direction. Building
// the blob, reading the figures and comparing the result stay outside the timed part.
void BM_Blob40MB(benchmark::State& state)
{
    Arbeitsplatz& a = arbeitsplatz();
    if (!a.bereit) {
        state.SkipWithError("kein Server");
        return;
    }
    const qsizetype groesse = 40 * 1024 * 1024;
    // Numbered on across repetitions: each round's version is new on the server.
    static int runde = 0;
    double vorher = 0;
    double spitzePost = 0;
    double spitzeLesen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
        // Asks for a version that has not been saved yet, so no row is expected and the one
        // appended below is the only one to be posted. The same statement later reads it back.
        m.setSql(QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + a.nummer
                 + QStringLiteral(" and vereinsstamm = 1 and version = ") + QString::number(++runde)
                 + QStringLiteral(" and art_buchungen_spender = 1"));
        DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), true);
        QByteArray blob(groesse, Qt::Uninitialized);
        // Letters that repeat every 26 bytes, shifted by the round: round 1 starts with B, then G
        // (31 + 1 = 32, 32 % 26 = 6). A blob left from the round before would therefore fail the
        // comparison.
        for (qsizetype i = 0; i < blob.size(); ++i)
            blob[i] = static_cast<char>('A' + (i * 31 + runde) % 26);
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), a.nummer.toLongLong());
        m.setValue(QStringLiteral("vereinsstamm"), 1);
        m.setValue(QStringLiteral("version"), runde);
        m.setValue(QStringLiteral("art_buchungen_spender"), 1);
        m.setValue(QStringLiteral("daten"), blob);
        m.post();
        // Taken once the blob is already in memory, so that the peak shows what posting needs on
        // top of it.
        vorher = statusMiB("VmRSS:");
        spitzeZuruecksetzen();
        state.ResumeTiming();

        // Posting, then reading it back into the table (the blob of the
        // table and the local one are the same bytes until the read).
        bool ok = DServer->apiPostDataMT(m, QStringLiteral("KVR_KS1"), QString(), false);
        state.PauseTiming();
        spitzePost = std::max(spitzePost, statusMiB("VmHWM:") - vorher);
        // A new starting point, because the post may have left the process larger; the read's peak
        // must not include that.
        vorher = statusMiB("VmRSS:");
        spitzeZuruecksetzen();
        state.ResumeTiming();
        ok = ok && DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), true);
        state.PauseTiming();
        spitzeLesen = std::max(spitzeLesen, statusMiB("VmHWM:") - vorher);
        // The local copy is the yardstick: the benchmark fails unless the same 40 MiB came back in
        // exactly one row.
        if (!ok || m.recordCount() != 1 || m.value(QStringLiteral("daten")).toByteArray() != blob) {
            state.SkipWithError("Blob nicht angekommen");
            break;
        }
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
    // Columns that may be null are not asked for and so stay out of the statement; the required
    // ones would make the insert fail if they were missing.
    q.setSql(QStringLiteral("select name, lower(type) from pragma_table_info(?) where \"notnull\" = 1"));
    q.setParams({tabelle});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // These already stand at the front with a placeholder. Naming them twice would make the
        // statement invalid.
        if (spalten.contains(q.field(0).toString()))
            continue;
        namen << q.field(0).toString();
        werte << (q.field(1).toString().contains(QLatin1String("text")) ? QStringLiteral("''") : QStringLiteral("0"));
    }
    // The placeholders come first, in the order of spalten, so callers bind their values in that
    // order. With id and name given and a further required number betrag, the result is "insert
    // into t (id,name,betrag) values (?,?,0)".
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
        // A new club per round, since the switch from offline to online can be measured only on a
        // club that is still offline.
        const qint64 verein = server.neuerVerein();
        const QString nummer = QString::number(verein);
        AktVereinsnummer = nummer;
        db.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online) values (?, 'offline')"), {verein});
        {
            // One transaction around the 60,000 bookings; otherwise SQLite would commit after each
            // insert and the preparation would take far longer.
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
                // Ids are derived from the club number so that they do not collide: club 123 gets
                // the periods 12300 to 12302, the first has account 123000 and bookings from
                // 1230000000 on. The factor 100000 leaves room for the 20,000 bookings of a
                // period.
                const qint64 p = verein * 100 + j;
                db.exec(periode, {p, verein, QStringLiteral("%1-01-01").arg(2022 + j), QStringLiteral("%1-12-31").arg(2022 + j)});
                db.exec(konto, {p, p * 10, 1000, QStringLiteral("Kasse")});
                for (int i = 0; i < 20000; ++i)
                    db.exec(buchung, {p, p * 100000 + i, i + 1, QStringLiteral("%1-03-15").arg(2022 + j),
                                      12.34 + i, p * 10, p * 10, QStringLiteral("Mitgliedsbeitrag Nr. %1").arg(i)});
            }
            t.commit();
        }
        // The last of the three periods (j = 2) becomes the current one.
        AktVereinsstammID = verein * 100 + 2;
        vorherMessen();
        state.ResumeTiming();

        // Clocks the two phases separately, as the benchmark's own time holds only their sum.
        QElapsedTimer uhr;
        uhr.start();
        const bool umgestellt = Form_Sys_Update_Anmeld->Umstellung_Off_nach_On_mit_Datenuebergabe(
            nummer, Form_Sys_Update_Anmeld->MasterCreate(), QStringLiteral("Adm1n!pw"));
        umstellungMs += static_cast<double>(uhr.elapsed());

        state.PauseTiming();
        // Empties the local copy to play a second workstation. The order matters: the bookings and
        // accounts are found through the rows of vereinsstamm, so those go last; deleted first,
        // they would leave the subselect empty and the bookings in place.
        for (const char* t : {"buchungen", "ktoplan", "vereinsstamm"})
            db.exec(QStringLiteral("delete from %1 where %2 in (select id from vereinsstamm where vereinsnummer = ?)")
                        .arg(QLatin1String(t), QLatin1String(qstrcmp(t, "vereinsstamm") == 0 ? "id" : "vereinsstamm_id")),
                    {verein});
        state.ResumeTiming();
        uhr.restart();
        const bool geladen = Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer);
        downloadMs += static_cast<double>(uhr.elapsed());
        state.PauseTiming();
        // The peak has not been reset since before the switch, so it covers the switch and the
        // download together.
        spitze = std::max(spitze, spitzeSeitVorher());
        // 3 periods of 20,000 bookings make 60,000. Counting them in the emptied local database
        // shows that they really came back from the server.
        if (!umgestellt || !geladen
            || db.scalar(QStringLiteral("select count(*) from buchungen where vereinsstamm_id in (select id from "
                                        "vereinsstamm where vereinsnummer = ?)"),
                         {verein})
                    .toLongLong()
                != 60000) {
            state.SkipWithError("Umstellung oder Download misslungen");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["Umstellung_ms"] = umstellungMs / static_cast<double>(state.iterations());
    state.counters["Download_ms"] = downloadMs / static_cast<double>(state.iterations());
    state.counters["Spitze_ueber_Ausgang_MiB"] = spitze;
}
BENCHMARK(BM_UmstellungUndDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- many workstations at once
//
// Each workstation is a thread with one TLS connection of its own that
// speaks the program's requests by hand, in the program's order: the
// connection test before every call, the login, the write lock's read, the
// save of a period (registration, leftover, blob, raise, clean-up) and the
// download of the saved version. Bodies and answers are enciphered and
// deciphered as they stream, so that 200 workstations with 40 MiB blobs
// fit into the benchmark's own memory; the server sees each whole body.

namespace arbeitsplaetze {

namespace sp = server_protokoll;
using Zeiten = std::vector<double>;   // ms

// base64(IV || AES-256-CBC(plain)) as it goes, as TMyCryptAES writes it.
class Verschluesseln {
public:
    using Aus = std::function<void(QByteArrayView)>;
    // The key must be 32 bytes long, as OpenSSL reads that many from the pointer whatever the
    // array's size; aesSchluessel delivers that. The random IV goes out at once, ahead of the
    // cipher text. Afterwards dazu may be called any number of times, then ende once.
    Verschluesseln(const QByteArray& schluessel, Aus aus) : m_aus(std::move(aus))
    {
        const QByteArray iv = crypto::randomBytes(16);
        EVP_EncryptInit_ex(m_ctx, EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(schluessel.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData()));
        base64(iv);
    }
    ~Verschluesseln() { EVP_CIPHER_CTX_free(m_ctx); }
    void dazu(QByteArrayView klar)
    {
        // Pieces of 256 KiB keep the cipher and base64 buffers small, however large the part
        // handed in is.
        for (qsizetype von = 0; von < klar.size(); von += kStueck) {
            const qsizetype n = std::min<qsizetype>(kStueck, klar.size() - von);
            // CBC holds back incomplete blocks, so one call may give out up to a block more than
            // it was given; the 16 extra bytes leave room for that.
            QByteArray c(n + 16, Qt::Uninitialized);
            int l = 0;
            EVP_EncryptUpdate(m_ctx, reinterpret_cast<unsigned char*>(c.data()), &l,
                              reinterpret_cast<const unsigned char*>(klar.data() + von), static_cast<int>(n));
            c.truncate(l);
            base64(c);
        }
    }
    // Writes the padded last block and the remaining base64 with its "=" signs. Without it the
    // text cannot be deciphered and is shorter than laenge said.
    void ende()
    {
        QByteArray c(16, Qt::Uninitialized);
        int l = 0;
        EVP_EncryptFinal_ex(m_ctx, reinterpret_cast<unsigned char*>(c.data()), &l);
        c.truncate(l);
        m_rest += c;
        m_aus(m_rest.toBase64());
        m_rest.clear();
    }
    // The exact number of characters for a plain text of that length, needed for the
    // Content-Length before anything is enciphered. The padding adds 1 to 16 bytes: 16 plain bytes
    // become 32, with the IV 48, which gives 64 characters; 0 plain bytes give 32 bytes and 44
    // characters.
    static qint64 laenge(qint64 klar)
    {
        const qint64 c = 16 + (klar / 16 + 1) * 16;
        return 4 * ((c + 2) / 3);
    }

private:
    static constexpr qsizetype kStueck = 256 * 1024;
    void base64(QByteArrayView b)
    {
        m_rest += b;
        // Only whole groups of three bytes are encoded, the others wait in m_rest; otherwise "="
        // signs would end up in the middle of the text. Of the 16 bytes of the IV, 15 go out at
        // first as 20 characters.
        const qsizetype n = m_rest.size() / 3 * 3;
        m_aus(m_rest.left(n).toBase64());
        m_rest.remove(0, n);
    }
    EVP_CIPHER_CTX* m_ctx = EVP_CIPHER_CTX_new();
    Aus m_aus;
    QByteArray m_rest;
};

// The reverse: base64 text in, plain bytes out.
class Entschluesseln {
public:
    using Aus = std::function<void(QByteArrayView)>;
    Entschluesseln(const QByteArray& schluessel, Aus aus) : m_schluessel(schluessel), m_aus(std::move(aus)) {}
    ~Entschluesseln() { EVP_CIPHER_CTX_free(m_ctx); }
    // Takes text in pieces of any size and hands on what can be deciphered so far, which may be
    // nothing.
    void dazu(QByteArrayView text)
    {
        m_rest += text;
        // Four characters make three bytes, so up to three wait for the next piece and a group cut
        // by a piece's end stays whole. The closing characters of an answer also remain here,
        // because the base64 text before them fills whole groups.
        const qsizetype n = m_rest.size() / 4 * 4;
        QByteArray b = QByteArray::fromBase64(m_rest.left(n));
        m_rest.remove(0, n);
        if (!m_iv) {
            // The first 16 bytes are the IV and may arrive in several pieces; deciphering cannot
            // begin before they are complete. Whatever follows them in the same piece is already
            // cipher text.
            m_ivPuffer += b;
            if (m_ivPuffer.size() < 16)
                return;
            EVP_DecryptInit_ex(m_ctx, EVP_aes_256_cbc(), nullptr,
                               reinterpret_cast<const unsigned char*>(m_schluessel.constData()),
                               reinterpret_cast<const unsigned char*>(m_ivPuffer.constData()));
            b = m_ivPuffer.mid(16);
            m_iv = true;
        }
        QByteArray k(b.size() + 16, Qt::Uninitialized);
        int l = 0;
        EVP_DecryptUpdate(m_ctx, reinterpret_cast<unsigned char*>(k.data()), &l,
                          reinterpret_cast<const unsigned char*>(b.constData()), static_cast<int>(b.size()));
        m_aus(QByteArrayView(k.constData(), l));
    }
    // False if not even the IV arrived or if the last block's padding is wrong, as with a wrong
    // key or a text that was cut off. The sink has already received the earlier plain text by
    // then, so the caller must drop it on false.
    bool ende()
    {
        if (!m_rest.isEmpty())
            dazu(QByteArrayView());
        QByteArray k(16, Qt::Uninitialized);
        int l = 0;
        if (!m_iv || EVP_DecryptFinal_ex(m_ctx, reinterpret_cast<unsigned char*>(k.data()), &l) != 1)
            return false;
        m_aus(QByteArrayView(k.constData(), l));
        return true;
    }

private:
    EVP_CIPHER_CTX* m_ctx = EVP_CIPHER_CTX_new();
    QByteArray m_schluessel;
    Aus m_aus;
    QByteArray m_rest;
    QByteArray m_ivPuffer;
    bool m_iv = false;
};

// JSON with every long string cut to its first 64 characters; the full
// lengths of the cut ones are kept (a blob's size).
class Kuerzen {
public:
    // A small state machine over the characters of the JSON; its state outlasts the call, so
    // strings and escapes may run across pieces.
    void dazu(QByteArrayView v)
    {
        for (qsizetype i = 0; i < v.size(); ++i) {
            // Deep inside a long text only its end matters: skip ahead to it.
            if (m_imText && !m_flucht && m_laenge > 64) {
                qsizetype j = i;
                while (j < v.size() && v[j] != '"' && v[j] != '\\')
                    ++j;
                // The skipped characters still count towards the length. The loop then goes on
                // with the quote or backslash found, or ends if the piece holds neither.
                m_laenge += j - i;
                i = j;
                if (i == v.size())
                    break;
            }
            const char c = v[i];
            if (!m_imText) {
                text += c;
                if (c == '"') {
                    m_imText = true;
                    m_laenge = 0;
                }
            } else if (c == '"' && !m_flucht) {
                m_imText = false;
                // The closing quote is kept for cut strings too, so the shortened text still has
                // the shape of the JSON.
                text += c;
                // A string of exactly 64 characters is kept whole and not listed; herunterladen
                // relies on this limit.
                if (m_laenge > 64)
                    lang << m_laenge;
            } else {
                m_flucht = !m_flucht && c == '\\';
                if (++m_laenge <= 64)
                    text += c;
            }
        }
    }
    QByteArray text;
    // Lengths in the order in which the strings ended, counted as they stand in the JSON: an
    // escape such as \n counts as two.
    QList<qint64> lang;

private:
    bool m_imText = false;
    bool m_flucht = false;
    qint64 m_laenge = 0;
};

// One keep-alive connection, used by one thread.
class Kanal {
public:
    // Only prepares the TLS settings; the connection is made by the first call of rufen, in the
    // thread that uses it. The given certificates replace the default ones for checking the
    // server.
    Kanal(quint16 port, const QString& ca) : m_port(port)
    {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.setCaCertificates(QSslCertificate::fromPath(ca));
    }
    // A status of 0 means there was no complete answer: no connection, a time-out or a break in
    // the middle.
    struct Antwort {
        int status = 0;
        QByteArray kopf;
        QByteArray daten;   // when no sink took it
    };
    using Quelle = std::function<void(const std::function<void(QByteArrayView)>&)>;
    using Senke = std::function<void(QByteArrayView)>;

    // Sends one request and reads its answer completely before it returns, so the connection is
    // ready for the next one. The source must write exactly laenge bytes: with fewer the server
    // would wait for the rest, with more it would take the surplus for the next request.
    Antwort rufen(const QByteArray& methode, const QByteArray& pfad, const QByteArray& kopf, qint64 laenge = 0,
                  const Quelle& quelle = {}, const Senke& senke = {})
    {
        Antwort a;
        if (!verbinden())
            return a;
        QByteArray k = methode + ' ' + pfad + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kopf;
        if (methode == "POST")
            k += "Content-Length: " + QByteArray::number(laenge) + "\r\n";
        m_s->write(k + "\r\n");
        if (quelle)
            quelle([this](QByteArrayView b) {
                // Lets at most about 4 MiB pile up in the socket before more is produced. Without
                // this brake a 40 MiB body would stand in memory for each workstation.
                m_s->write(b.data(), b.size());
                while (m_s->bytesToWrite() > 4 * 1024 * 1024 && m_s->waitForBytesWritten(kFrist)) {
                }
            });
        // These threads run no event loop, so the waiting calls are what moves the data; the
        // request has to be out before the answer can be awaited.
        while (m_s->bytesToWrite() > 0 && m_s->waitForBytesWritten(kFrist)) {
        }
        // The header of the answer.
        qsizetype ende = -1;
        while ((ende = m_puffer.indexOf("\r\n\r\n")) < 0)
            if (!mehr())
                return a;
        a.kopf = m_puffer.left(ende);
        // What was read beyond the header is already the start of the body and stays in the
        // buffer.
        m_puffer.remove(0, ende + 4);
        // In "HTTP/1.1 200 OK" the three digits start at position 9.
        a.status = a.kopf.mid(9, 3).toInt();
        qint64 rest = 0;
        bool schliessen = false;
        for (const QByteArray& z : a.kopf.split('\n')) {
            const QByteArray t = z.trimmed().toLower();
            // The name with its colon is 15 characters long. An answer without this field is taken
            // to have no body.
            if (t.startsWith("content-length:"))
                rest = t.mid(15).trimmed().toLongLong();
            if (t == "connection: close")
                schliessen = true;
        }
        // Only the body of a 200 goes to the sink; the text of an error would confuse a decipherer
        // and is put into daten instead.
        const bool strom = senke && a.status == 200;
        while (rest > 0) {
            // The connection broke inside the body. The empty answer with status 0 tells the
            // caller so, although the sink may have received a part.
            if (m_puffer.isEmpty() && !mehr())
                return Antwort{};
            const qint64 n = std::min<qint64>(rest, m_puffer.size());
            if (strom)
                senke(QByteArrayView(m_puffer.constData(), n));
            else
                a.daten += m_puffer.left(n);
            m_puffer.remove(0, n);
            rest -= n;
        }
        // The server will close this connection, so the next call must not write to it; verbinden
        // then makes a new one.
        if (schliessen)
            m_s.reset();
        return a;
    }

private:
    // Ten minutes in milliseconds, so that a save waiting in the server's queue among 200 others
    // is not given up here.
    static constexpr int kFrist = 600000;
    bool verbinden()
    {
        if (m_s && m_s->state() == QAbstractSocket::ConnectedState)
            return true;
        m_s = std::make_unique<QSslSocket>();
        m_s->setSslConfiguration(m_tls);
        // Bytes left from a broken connection would otherwise be read as the header of the next
        // answer.
        m_puffer.clear();
        m_s->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        return m_s->waitForEncrypted(kFrist);
    }
    bool mehr()
    {
        // Waits only if nothing has arrived yet. False means a time-out or a closed connection.
        if (m_s->bytesAvailable() == 0 && !m_s->waitForReadyRead(kFrist))
            return false;
        m_puffer += m_s->readAll();
        return true;
    }
    quint16 m_port;
    QSslConfiguration m_tls;
    std::unique_ptr<QSslSocket> m_s;
    QByteArray m_puffer;
};

// A club registered for the benchmark: login, keys, its one period.
struct Verein {
    qint64 nummer = 0;
    qint64 periode = 0;
    // A complete header line with its line end, ready to be put in front of others.
    QByteArray basic;          // the Authorization field
    QByteArray schluesselKs1;  // AES keys of kinds 1 and 3
    QByteArray schluesselKs3;
};

// SHA3-256 turns a text of any length into the 32 bytes that AES-256 needs.
QByteArray aesSchluessel(const QString& text)
{
    return crypto::sha3(text.toUtf8(), crypto::Sha3Bits::Bits256);
}

// Registers n clubs straight into the server's database (each with the
// access-password hash of the usual 100,000 rounds), online, with a key
// digest, the write lock's record and one period at version 0.
QList<Verein> vereineAnlegen(PgVerbindung& db, int n, bool falschesPasswort = false)
{
    TForm_Verschl_XQ v;
    const QString zugangstext = v.Pas_Entschl_KS(festerText(Festwert::SV_Zugangstext));
    const QString digest = v.GK_DATSCHL_ENTSCHL_4(QStringLiteral("Abcdefghij1234567890"));
    // A random nine-digit start between 100000000 and 899999999, so that several calls against the
    // same database are unlikely to meet the same club numbers.
    const qint64 basis = 100000000 + QRandomGenerator::global()->bounded(800000000);
    QList<Verein> liste(n);
    // Has its full size before the threads start; each then writes only its own elements, and no
    // lock is needed.
    QList<QString> hashes(n);
    // The hashes are slow: made on all cores.
    std::vector<std::thread> t;
    // Eight threads share the clubs by turns: with 20 clubs, thread 3 takes 3, 11 and 19. With a
    // single club the other seven have nothing to do.
    for (int k = 0; k < 8; ++k)
        t.emplace_back([&, k] {
            // One form per thread, so that the threads do not share the object v.
            TForm_Verschl_XQ eigene;
            for (int i = k; i < n; i += 8)
                hashes[i] = crypto::passwordHash(
                    eigene.S_Pass_Verschl(zugangstext, QString::number(basis + i)), 100000);
        });
    for (auto& x : t)
        x.join();
    for (int i = 0; i < n; ++i) {
        Verein& r = liste[i];
        r.nummer = basis + i;
        r.periode = r.nummer * 100 + 1;
        const QString nummer = QString::number(r.nummer);
        // The stored hash belongs to the right password in both cases. With falschesPasswort only
        // the login carries another one, so the server has to check it and then refuses it.
        const QString passwort = falschesPasswort ? QStringLiteral("falsch") : v.S_Pass_Verschl(zugangstext, nummer);
        r.basic = "Authorization: Basic "
            + (QStringLiteral("KS_") + v.S_User_Verschl(nummer) + u':' + passwort).toUtf8().toBase64() + "\r\n";
        // These must be derived just as the server derives them; the kind 1 key also depends on
        // the digest that is stored for the club below.
        r.schluesselKs1 = aesSchluessel(v.PREPARE_CRYPTKY(sp::schluesselmaterial(sp::Art::KS1, digest), nummer));
        r.schluesselKs3 = aesSchluessel(v.PREPARE_CRYPTKY(sp::schluesselmaterial(sp::Art::KS3, QString()), nummer));
        // The three records of a club are committed together; login, lock read and save each rely
        // on one of them.
        PgTransaktion tr(db);
        db.abfrage(QStringLiteral("insert into kvr_vereine (vereinsnummer, online, zugang_hash, digest) values ($1, "
                                  "true, $2, $3)"),
                   {r.nummer, hashes[i], digest});
        db.abfrage(QStringLiteral("insert into online_vereine_xq (vereinsnummer, version_spender) values ($1, 1)"),
                   {r.nummer});
        // Version 0 stands for nothing saved yet, so the first speichern writes version 1.
        db.abfrage(QStringLiteral("insert into online_registrierung_xq (vereinsnummer, vereinsstamm, begin_wj, "
                                  "ende_wj, version_nummer) values ($1, $2, '2024-01-01', '2024-12-31', 0)"),
                   {r.nummer, r.periode});
        tr.commit();
    }
    return liste;
}

// One workstation of a club, as the program talks to the server.
class Arbeitsplatz {
public:
    // Opens no connection yet. The club is copied, so the list it came from need not outlive the
    // workstation.
    Arbeitsplatz(const Verein& v, quint16 port, const QString& ca) : m_v(v), m_kanal(port, ca) {}

    bool anmelden()
    {
        // Without a session id the request carries only the Authorization field, so the server has
        // to check the login anew.
        m_sitzung.clear();
        return test();
    }
    // The connection test the program runs before each call.
    bool test()
    {
        const auto a = m_kanal.rufen("GET", sp::kPfadPlattform, kopf());
        for (const QByteArray& z : a.kopf.split('\n'))
            if (z.toLower().startsWith("pragma:")) {
                const QByteArray p = z.mid(7).trimmed();
                m_sitzung = p.mid(qstrlen(sp::kSitzungsPraefix), p.indexOf(',') - qstrlen(sp::kSitzungsPraefix));
            }
        return a.status == 200;
    }
    std::optional<dataset_json::Table> lesen(const QString& sql, bool ks3 = false, QList<qint64>* lang = nullptr)
    {
        // Each read therefore costs two requests, and the measured latencies include both.
        if (!test())
            return std::nullopt;
        const QByteArray& schluessel = ks3 ? m_v.schluesselKs3 : m_v.schluesselKs1;
        QByteArray text;
        // The query is enciphered into memory because it becomes a part of the path, not a body.
        Verschluesseln v(schluessel, [&text](QByteArrayView b) { text += b; });
        v.dazu(sql.toUtf8());
        v.ende();
        // Base64 may contain "+", "/" and "=", which have a meaning of their own in an address and
        // so must be percent-encoded.
        const QByteArray pfad =
            sp::kPfadGet + (QByteArray(ks3 ? "KVR_KS3" : "KVR_KS1") + text).toPercentEncoding();
        // Only the shortened JSON is kept, so a 40 MiB blob passes through without ever standing
        // whole in memory.
        Kuerzen kurz;
        Entschluesseln e(schluessel, [&kurz](QByteArrayView b) { kurz.dazu(b); });
        qint64 pos = 0;
        const auto a = m_kanal.rufen("GET", pfad, kopf(), 0, {}, [&](QByteArrayView b) {
            // {"result":["<text>"]}: the text streams into the decipherer.
            const qint64 von = std::max<qint64>(0, 12 - pos);
            pos += b.size();
            if (von < b.size())
                e.dazu(b.sliced(von));
        });
        if (a.status != 200)
            return std::nullopt;
        // The three closing characters went in as base64 text: none of them is one.
        if (!e.ende())
            return std::nullopt;
        if (lang)
            *lang = kurz.lang;
        // An unreadable answer counts as a failed read like the cases above, so no exception
        // leaves the workstation's thread, where it would end the whole benchmark.
        try {
            return dataset_json::readTables(kurz.text).value(0);
        } catch (const AppError&) {
            return std::nullopt;
        }
    }
    // A change log of one table; daten (a blob of that many letters)
    // streams in place of the marker.
    bool senden(const dataset_json::ChangeLog& log, qint64 blob = 0)
    {
        if (!test())
            return false;
        const QByteArray json = dataset_json::writeChangeLog(log);
        // Without a marker the whole JSON is sent as it is and the blob size is ignored.
        const qsizetype marke = json.indexOf(kMarke);
        const QByteArray vorn = marke < 0 ? json : json.left(marke);
        const QByteArray hinten = marke < 0 ? QByteArray() : json.mid(marke + qstrlen(kMarke));
        // The length of the plain text is worked out without building it, as the header with the
        // Content-Length goes out before the body.
        const qint64 klar = vorn.size() + (marke < 0 ? 0 : blob) + hinten.size();
        const QByteArray anfang = "{\"DATEN\":\"";
        const QByteArray schluss = "\",\"MEMTABLENAME\":\"" + log.name.toUtf8() + "\",\"VERSCHL_ART\":\"KVR_KS1\"}";
        const qint64 laenge = anfang.size() + Verschluesseln::laenge(klar) + schluss.size();
        const auto a = m_kanal.rufen("POST", sp::kPfadPost, kopf(), laenge, [&](const auto& schreiben) {
            schreiben(anfang);
            // Enciphers straight into the socket: the blob's letters come from the one shared
            // piece and are never put together here.
            Verschluesseln v(m_v.schluesselKs1, schreiben);
            v.dazu(vorn);
            if (marke >= 0) {
                // Made once by the first thread that gets here, and only read afterwards by all of
                // them. It holds plain letters, which need no escape in JSON, so each adds exactly
                // one byte to the length worked out above.
                static const QByteArray stueck = [] {
                    QByteArray b(1024 * 1024, Qt::Uninitialized);
                    for (qsizetype i = 0; i < b.size(); ++i)
                        b[i] = static_cast<char>('A' + i * 7 % 26);
                    return b;
                }();
                // The last piece may be shorter than the others; rest then falls to 0 or below and
                // ends the loop. A blob of 40 MiB takes 40 rounds.
                for (qint64 rest = blob; rest > 0; rest -= stueck.size())
                    v.dazu(QByteArrayView(stueck).first(std::min<qint64>(rest, stueck.size())));
            }
            v.dazu(hinten);
            v.ende();
            schreiben(schluss);
        });
        // The status alone is not enough: only this exact body, with an empty result text, counts
        // as a stored change.
        return a.status == 200 && a.daten == "{\"result\":[\"\"]}";
    }

    // The save of the club's period as the program sends it.
    bool speichern(qint64 blob)
    {
        const QString n = QString::number(m_v.nummer);
        const QString reg = QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = %1 and "
                                           "vereinsstamm = %2")
                                .arg(n)
                                .arg(m_v.periode);
        const QString blobs = QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = %1 and "
                                             "vereinsstamm = %2")
                                  .arg(n)
                                  .arg(m_v.periode);
        auto r = lesen(reg);
        if (!r || r->rows.size() != 1)
            return false;
        // Takes the fifth column of the select * for the stored version's number, so this line
        // depends on the order of the table's columns.
        const qint64 version = r->rows[0][4].toLongLong() + 1;
        // A save that broke off after its blob may have left a row with this version. It is
        // deleted in the same change log, ahead of the new row.
        auto rest = lesen(blobs + QStringLiteral(" and version = %1 and art_buchungen_spender = 1").arg(version));
        if (!rest)
            return false;
        dataset_json::ChangeLog log = entfernen(*rest);
        dataset_json::Change neu;
        neu.values = {{QStringLiteral("vereinsnummer"), m_v.nummer},
                      {QStringLiteral("vereinsstamm"), m_v.periode},
                      {QStringLiteral("version"), version},
                      {QStringLiteral("art_buchungen_spender"), qint64(1)},
                      {QStringLiteral("daten"), QByteArray(kMarke)}};
        log.changes << neu;
        if (!senden(log, blob))
            return false;
        // Raises the version only after the blob has been stored, so that the registration does
        // not name a version whose data is absent. The record is read again because the update
        // sends its present values as the original.
        r = lesen(reg);
        if (!r || r->rows.size() != 1)
            return false;
        dataset_json::ChangeLog erhoehen{QStringLiteral("mtonline_registrierung_xq"), r->columns, {}};
        dataset_json::Change c;
        c.state = dataset_json::ChangeState::Update;
        c.original = zeile(*r, 0);
        c.values = {{QStringLiteral("version_nummer"), version},
                    {QStringLiteral("version_datum"), QStringLiteral("20240615-090000000")}};
        erhoehen.changes << c;
        if (!senden(erhoehen))
            return false;
        // From here on herunterladen asks for this version.
        m_version = version;
        // Older versions go last, when the registration no longer names them; a break before this
        // leaves surplus rows but loses no data. On the first save there are none, and the log
        // sent is empty.
        auto alt = lesen(blobs + QStringLiteral(" and version <> %1 and art_buchungen_spender = 1").arg(version));
        return alt && senden(entfernen(*alt));
    }
    bool sperreLesen()
    {
        // Uses kind 3, as BM_SperreLesen does, and so the other key and the other prefix in the
        // path.
        const auto t = lesen(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, "
                                            "write_date, write_time, write_vereinsstammid, version_spender from "
                                            "online_vereine_xq where vereinsnummer = %1")
                                 .arg(m_v.nummer),
                             true);
        return t && t->rows.size() == 1;
    }
    // Needs a speichern that got as far as raising the version; before that, m_version is 0 and no
    // row matches.
    bool herunterladen(qint64 blob)
    {
        QList<qint64> lang;
        const auto t = lesen(QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = %1 and "
                                            "vereinsstamm = %2 and version = %3 and art_buchungen_spender = 1")
                                 .arg(m_v.nummer)
                                 .arg(m_v.periode)
                                 .arg(m_version),
                             false, &lang);
        // The content has been cut away, so the blob is checked by its size: for 1 MiB the list
        // must hold the single entry 1048576. Blobs of up to 64 letters do not appear in that list
        // and are not checked.
        return t && t->rows.size() == 1 && (blob <= 64 || lang == QList<qint64>{blob});
    }

private:
    // Must not occur in any other value of a change log, since senden replaces the first place
    // where it finds it.
    static constexpr char kMarke[] = "@@KVR-BLOB@@";
    QByteArray kopf() const
    {
        return m_v.basic + (m_sitzung.isEmpty() ? QByteArray() : "Pragma: dssession=" + m_sitzung + "\r\n");
    }
    static QVariantMap zeile(const dataset_json::Table& t, qsizetype i)
    {
        QVariantMap m;
        // Blobs are left out because Kuerzen has cut them to 64 characters; sent as original
        // values they would not match the stored ones.
        for (qsizetype c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].type != dataset_json::ColumnType::Blob)
                m.insert(t.columns[c].name, t.rows[i][c]);
        return m;
    }
    // Turns each row read into a deletion. No rows give a log without changes, to which speichern
    // can still add its new row.
    static dataset_json::ChangeLog entfernen(const dataset_json::Table& t)
    {
        dataset_json::ChangeLog log{QStringLiteral("mtonline_datenbestand_xq"), t.columns, {}};
        for (qsizetype i = 0; i < t.rows.size(); ++i) {
            dataset_json::Change c;
            c.state = dataset_json::ChangeState::Delete;
            c.original = zeile(t, i);
            log.changes << c;
        }
        return log;
    }
    Verein m_v;
    Kanal m_kanal;
    QByteArray m_sitzung;
    // The version this workstation saved last, 0 before its first save.
    qint64 m_version = 0;
};

// Takes a copy because it sorts. With 200 values, 0.99 gives index 198 and 0.5 index 100; the
// limit keeps a q of 1 inside the list, and an empty list gives 0.
double quantil(Zeiten z, double q)
{
    if (z.empty())
        return 0;
    std::sort(z.begin(), z.end());
    return z[std::min(z.size() - 1, static_cast<std::size_t>(q * static_cast<double>(z.size())))];
}

double serverMiB(qint64 pid, const char* feld)
{
    return prozessMiB(QString::number(pid), feld);
}

// CPU seconds a process has used so far.
double cpuSekunden(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray z = f.readAll();
    // The program's name stands in brackets and may contain spaces, so the fields are counted from
    // behind the last bracket. There index 0 is the state, and 11 and 12 are the user and system
    // time in clock ticks: 250 ticks at 100 per second are 2.5 s.
    const QList<QByteArray> teile = z.mid(z.lastIndexOf(')') + 2).split(' ');
    return (teile.value(11).toDouble() + teile.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The counterpart of spitzeZuruecksetzen for the server's process. If it is not permitted, the
// peak reported is the one since the server's start.
void serverSpitzeZuruecksetzen(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The benchmark's own kvr_server on the fixture's database, with room for
// 200 workstations from one address.
struct BenchServer {
    // Declared before the server, so that the folder is removed only after the server object has
    // gone.
    QTemporaryDir ordner;
    std::unique_ptr<EigenerServer> server;
    explicit BenchServer(const QStringList& zusatz = {})
    {
        const TestServer& t = TestServer::get();
        if (!t.vorhanden())
            return;
        server = std::make_unique<EigenerServer>(
            t, ordner.path(), 1800, QString(), QString(),
            QStringList{QStringLiteral("[Dienst]"), QStringLiteral("Verbindungen_je_Adresse=1000"),
                        QStringLiteral("Verbindungen_Hoechstzahl=2000"), QStringLiteral("Speicher_MiB=1024"),
                        // 200 saves of 40 MiB wait longer than a workstation's usual minute.
                        QStringLiteral("Warteschlange_Sekunden=900")}
                + zusatz);
        if (!server->laeuft())
            std::fprintf(stderr, "kvr_server: %s\n", qPrintable(server->ausgabe()));
        // From now on an early end also kills this server, which the fixture's script is not told
        // about.
        aufraeumen::g_benchServer = static_cast<pid_t>(server->pid());
    }
    // Runs before the member server is destroyed. The id must not stay behind, as the system may
    // later give it to another process.
    ~BenchServer() { aufraeumen::g_benchServer = 0; }
    bool laeuft() const { return server && server->laeuft(); }
};

// Login, the write lock, a save and a download, by every workstation at
// once, some rounds long.
void BM_Arbeitsplaetze(benchmark::State& state)
{
    const int anzahl = static_cast<int>(state.range(0));
    const qint64 blob = state.range(1) * 1024 * 1024;
    // With 1 MiB each workstation does three rounds, with 40 MiB only one: 200 of them already
    // send 8000 MiB that way.
    const int runden = blob > 8 * 1024 * 1024 ? 1 : 3;
    BenchServer dienst;
    if (!dienst.laeuft()) {
        state.SkipWithError("kein Server");
        return;
    }
    auto db = TestServer::get().verbinden();
    // Done before the timed loop, because the password hashes take long.
    const QList<Verein> vereine = vereineAnlegen(*db, anzahl);
    const quint16 port = dienst.server->port();
    const QString ca = TestServer::get().ca;
    Zeiten anmeldung, sperre, speichern, laden;
    std::mutex m;
    std::atomic<int> fehler{0};
    double dauerS = 0;
    double spitze = 0;
    for (auto _ : state) {
        serverSpitzeZuruecksetzen(dienst.server->pid());
        // Together with the peak this shows how much of the server's memory is due to the load.
        const double vorher = serverMiB(dienst.server->pid(), "VmRSS:");
        const double cpuServer = cpuSekunden(dienst.server->pid());
        const double cpuHier = cpuSekunden(::getpid());
        QElapsedTimer gesamt;
        gesamt.start();
        std::vector<std::thread> threads;
        for (int i = 0; i < anzahl; ++i)
            threads.emplace_back([&, i] {
                // Made inside the thread, so that its socket is created and used there alone.
                Arbeitsplatz a(vereine[i], port, ca);
                Zeiten eA, eS, eW, eL;
                QElapsedTimer u;
                u.start();
                // The login's time includes the connection and the TLS handshake, as rufen
                // connects only now.
                bool ok = a.anmelden();
                eA.push_back(static_cast<double>(u.nsecsElapsed()) / 1e6);
                // A failed step ends the rounds of this workstation. The steps skipped after it
                // add times near 0, but the run is then reported as failed anyway.
                for (int r = 0; ok && r < runden; ++r) {
                    u.restart();
                    ok = a.sperreLesen();
                    eS.push_back(static_cast<double>(u.nsecsElapsed()) / 1e6);
                    u.restart();
                    ok = ok && a.speichern(blob);
                    eW.push_back(static_cast<double>(u.nsecsElapsed()) / 1e6);
                    u.restart();
                    ok = ok && a.herunterladen(blob);
                    eL.push_back(static_cast<double>(u.nsecsElapsed()) / 1e6);
                }
                if (!ok)
                    ++fehler;
                // Each thread collects its own times and takes the lock once at the end, so
                // waiting for it does not enter the measurements.
                std::lock_guard<std::mutex> l(m);
                anmeldung.insert(anmeldung.end(), eA.begin(), eA.end());
                sperre.insert(sperre.end(), eS.begin(), eS.end());
                speichern.insert(speichern.end(), eW.begin(), eW.end());
                laden.insert(laden.end(), eL.begin(), eL.end());
            });
        for (auto& t : threads)
            t.join();
        dauerS += static_cast<double>(gesamt.elapsed()) / 1000.0;
        spitze = std::max(spitze, serverMiB(dienst.server->pid(), "VmHWM:"));
        state.counters["Server_vorher_MiB"] = vorher;
        state.counters["Server_CPU_s"] = cpuSekunden(dienst.server->pid()) - cpuServer;
        state.counters["Arbeitsplaetze_CPU_s"] = cpuSekunden(::getpid()) - cpuHier;
    }
    if (fehler > 0)
        state.SkipWithError("nicht jeder Arbeitsplatz kam durch");
    // Saves by all workstations over the whole running time, which also contains logins, lock
    // reads and downloads; it is not the rate of saves alone.
    state.counters["Speichern_pro_s"] = static_cast<double>(speichern.size()) / dauerS;
    state.counters["Speichern_p50_ms"] = quantil(speichern, 0.5);
    state.counters["Speichern_p99_ms"] = quantil(speichern, 0.99);
    state.counters["Anmeldung_p50_ms"] = quantil(anmeldung, 0.5);
    state.counters["Anmeldung_p99_ms"] = quantil(anmeldung, 0.99);
    state.counters["Sperre_p50_ms"] = quantil(sperre, 0.5);
    state.counters["Sperre_p99_ms"] = quantil(sperre, 0.99);
    state.counters["Download_p50_ms"] = quantil(laden, 0.5);
    state.counters["Download_p99_ms"] = quantil(laden, 0.99);
    state.counters["Server_Spitze_MiB"] = spitze;
    state.counters["Fehler"] = fehler.load();
}
// Runs four combinations, 50 and 200 workstations with 1 and 40 MiB. Real time is used because the
// work happens in other threads and the main thread mostly waits.
BENCHMARK(BM_Arbeitsplaetze)
    ->ArgsProduct({{50, 200}, {1, 40}})
    ->ArgNames({"Arbeitsplaetze", "Blob_MiB"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The write lock's read of one club, alone and while 16 connections flood
// the server with failed logins of another club; with the server's brake
// on failed logins (the default) and without it (only the password checks'
// own threads keep the flood from the other requests).
void BM_SperreUnterAnmeldeflut(benchmark::State& state)
{
    // The limit of a million failed logins in the other case is meant to lie beyond what the flood
    // reaches, so that the brake does not set in.
    const bool gebremst = state.range(0) != 0;
    BenchServer dienst(gebremst ? QStringList{}
                           : QStringList{QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=1000000")});
    if (!dienst.laeuft()) {
        state.SkipWithError("kein Server");
        return;
    }
    auto db = TestServer::get().verbinden();
    // Two different clubs: the reader logs in properly, while the target's logins carry a wrong
    // password. The flood is thus aimed at another club, but comes from the same address.
    const Verein leser = vereineAnlegen(*db, 1).value(0);
    const Verein ziel = vereineAnlegen(*db, 1, true).value(0);
    const quint16 port = dienst.server->port();
    const QString ca = TestServer::get().ca;
    Arbeitsplatz a(leser, port, ca);
    if (!a.anmelden()) {
        state.SkipWithError("Anmeldung misslungen");
        return;
    }
    // The times of 300 reads, each with its connection test. One failure gives an empty list,
    // which shows up as a median of 0 in the counters.
    const auto messen = [&a] {
        Zeiten z;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer u;
            u.start();
            if (!a.sperreLesen())
                return Zeiten{};
            z.push_back(static_cast<double>(u.nsecsElapsed()) / 1e6);
        }
        return z;
    };
    double leer = 0;
    double flut = 0;
    std::atomic<qint64> versuche{0};
    for (auto _ : state) {
        leer = quantil(messen(), 0.5);
        std::atomic<bool> halt{false};
        std::vector<std::thread> flutende;
        for (int i = 0; i < 16; ++i)
            flutende.emplace_back([&] {
                Kanal k(port, ca);
                while (!halt) {
                    // The answer is not looked at: refusals after a password check and any other
                    // answers count alike as attempts.
                    k.rufen("GET", sp::kPfadPlattform, ziel.basic);
                    ++versuche;
                }
            });
        // The flood is under way before the reads start.
        while (versuche < 16)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flut = quantil(messen(), 0.5);
        // Each thread still finishes the request it is in before it sees the flag; join waits for
        // that.
        halt = true;
        for (auto& t : flutende)
            t.join();
    }
    state.counters["Sperre_leer_p50_ms"] = leer;
    state.counters["Sperre_Flut_p50_ms"] = flut;
    // How many times slower the median read is under the flood: 2 ms alone and 5 ms under it give
    // 2.5. The check avoids a division by 0 if the first measurement failed.
    state.counters["Verhaeltnis"] = leer > 0 ? flut / leer : 0;
    state.counters["Fehlversuche"] = static_cast<double>(versuche);
}
BENCHMARK(BM_SperreUnterAnmeldeflut)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("gebremst")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace arbeitsplaetze

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the Application is created, as Qt chooses its platform then; it lets
    // the forms exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTemporaryDir ordner;
    const QString skript = QCoreApplication::applicationDirPath()
        + QStringLiteral("/../../tests/server/kvr_server_fixture.sh");
    // An environment named from outside takes precedence and is then neither started nor stopped
    // here. Without the script nothing is started either.
    const bool eigenerServer = qEnvironmentVariableIsEmpty("KVR_SERVER_UMGEBUNG") && QFile::exists(skript);
    if (eigenerServer) {
        // These are filled before the handlers are installed and before the script starts, so that
        // an interruption during the start already finds what to stop.
        aufraeumen::g_bash = "/bin/bash";
        aufraeumen::g_skript = skript.toStdString();
        aufraeumen::g_ordner = (ordner.path() + QStringLiteral("/server")).toStdString();
        // Covers ends through exit() that do not reach the last lines of main.
        std::atexit(aufraeumen::fixtureStoppen);
        for (const int s : {SIGINT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(s, aufraeumen::beiSignal);
        // Waits until the script has finished; its exit code is not looked at.
        QProcess::execute(QStringLiteral("bash"),
                          {skript, QStringLiteral("start"), ordner.path() + QStringLiteral("/server"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_server")});
        // Set before the benchmarks run, so that the variable is in place when they first ask for
        // the TestServer.
        qputenv("KVR_SERVER_UMGEBUNG", (ordner.path() + QStringLiteral("/server/umgebung.ini")).toUtf8());
    }
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    arbeitsplatzBeenden();
    // Called here and not left to atexit, because the temporary folder with the fixture's files is
    // removed when main returns, which is before the atexit functions run.
    aufraeumen::fixtureStoppen();
    return 0;
}
