// The check value of the largest file the archive takes (25,500,000 bytes),
// and an audit of 200 documents of 100 KB against rclone's WebDAV server
// over https on 127.0.0.1: every file fetched, hashed and compared.

#include "TestServers.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Measures the check value of one large file and a complete audit of an archive reached over
// WebDAV. Ablage builds what the audit needs: files on disk, a local server with its own
// certificate, a database row per file and the global pointers and settings the document code
// uses. File content comes from a generator, and the hash in each row is taken from the same bytes
// as the file, so a correct audit reports nothing. The audit benchmark treats any reported
// difference as an error.
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
constexpr int kDokumente = 200;
constexpr int kGroesse = 100 * 1024;

// Answers in place of a person so that a run cannot stop at a dialog: questions get their default
// button, text prompts get no value, and messages go to stderr.
class LauteMeldungen : public MessageService {
public:
    void showMessage(const QString& t) override { std::fprintf(stderr, "Meldung: %s\n", qPrintable(t)); }
    Button ask(const QString&, Kind, Buttons, Button d) override { return d; }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override { return {}; }
    bool openDocument(const QString&) override { return true; }
};

QByteArray inhalt(int n, int groesse)
{
    QByteArray b(groesse, Qt::Uninitialized);
    // A shift-and-xor generator: the same n yields the same bytes on every run. The state must not
    // start at zero, because zero would stay zero and the file would hold only null bytes.
    quint32 x = 2463534242u + static_cast<quint32>(n);
    for (char& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return b;
}

void BM_DateiKontrollwert(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("gross.pdf"));
    {
        // The inner block closes the file, so all of its bytes are written out before the timed
        // loop reads it.
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(inhalt(1, 25500000));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DateiKontrollwert(pfad));
}
BENCHMARK(BM_DateiKontrollwert)->Unit(benchmark::kMillisecond)->Iterations(5);

// If fehler is not empty, the server did not start and the constructor stopped early: doku and
// archiv are then null, and the database was not opened. Check fehler before using anything else.
struct Ablage {
    QTemporaryDir dir;
    std::unique_ptr<TestAuthority> stelle;
    std::unique_ptr<RcloneServer> server;
    std::unique_ptr<TForm_DataCon> dc = std::make_unique<TForm_DataCon>();
    std::unique_ptr<TForm_Doku_Datacon> doku;
    std::unique_ptr<TKVR_WebDAVClient> webdav = std::make_unique<TKVR_WebDAVClient>();
    std::unique_ptr<TFrame_Doku_Master> archiv;
    QString fehler;

    Ablage()
    {
        // The global pointers are set before the frames further down are constructed.
        Form_DataCon = dc.get();
        KVR_WebDAVClient = webdav.get();
        setMessageService(std::make_unique<LauteMeldungen>());
        const QString o = dir.path();
        Datenpfad = o + QStringLiteral("/daten/");
        QDir().mkpath(Datenpfad);
        QDir().mkpath(o + QStringLiteral("/speicher/b/KFVFR_%1").arg(kPeriode));
        stelle = std::make_unique<TestAuthority>(o);
        const auto zert = stelle->serverCertificate(QStringLiteral("webdav"));
        server = std::make_unique<RcloneServer>(
            QStringLiteral("webdav"), o + QStringLiteral("/speicher"),
            QStringList{QStringLiteral("--user"), QStringLiteral("k"), QStringLiteral("--pass"), QStringLiteral("p"),
                        QStringLiteral("--cert"), zert.cert, QStringLiteral("--key"), zert.key},
            o + QStringLiteral("/cache"));
        // Leaving here still yields a complete object, so the destructor runs and clears the
        // globals.
        if (!server->running()) {
            fehler = server->error();
            return;
        }
        QFile ini(Datenpfad + Settings::fileName());
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[TLS]\nZertifizierungsstelle=%1\n").arg(stelle->caFile()).toUtf8());
        // Closed before Settings::load, which would otherwise run while the text may still sit in
        // the write buffer.
        ini.close();
        Settings::load(Datenpfad);

        Database& db = dc->FDConnection;
        db.open(o + QStringLiteral("/doku.db"), Database::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj) "
                               "values (?, 4711, 202401, 'TSV', '2024-01-01', '2024-12-31')"),
                {kPeriode});
        AktVereinsstammID = kPeriode;
        Transaction t(db);
        for (int i = 1; i <= kDokumente; ++i) {
            // One buffer serves both the file and its hash. The hash is stored as upper-case hex,
            // 64 characters for SHA3-256.
            const QByteArray b = inhalt(i, kGroesse);
            // For i = 1 this is Beleg_2401000004711_1_1.pdf. The row keeps only the name; the
            // folder comes from ServerVerzeichnis below.
            const QString name = QStringLiteral("Beleg_%1_%2_1.pdf").arg(kPeriode).arg(i);
            QFile f(o + QStringLiteral("/speicher/b/KFVFR_%1/").arg(kPeriode) + name);
            f.open(QIODevice::WriteOnly);
            f.write(b);
            db.exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, version, dateiname, "
                                   "dateiname_server, datei_kontrollwert, ftp_dateigroesse) values (?, 'I', ?, ?, 1, "
                                   "'Beleg.pdf', ?, ?, ?)"),
                    {kPeriode * 1000000 + i, kPeriode, i, name,
                     QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha3_256).toHex().toUpper()),
                     kGroesse});
        }
        t.commit();
        doku = std::make_unique<TForm_Doku_Datacon>();
        Form_Doku_Datacon = doku.get();
        archiv = std::make_unique<TFrame_Doku_Master>();
        DokuEinstellungen.Host = QStringLiteral("https://") + server->hostAndPort();
        DokuEinstellungen.WebDAV = true;
        // Relative to the folder the server publishes, so it must match the directory made under
        // speicher above.
        DokuEinstellungen.ServerVerzeichnis = QStringLiteral("/b/KFVFR_%1/").arg(kPeriode);
        DokuEinstellungen.Benutzer = QStringLiteral("k");
        DokuEinstellungen.Passwort = QStringLiteral("p");
        DokuEinstellungen.Port = 443;
    }

    ~Ablage()
    {
        // The archive frame goes first, while the globals still point to live objects. The other
        // members follow after this body in reverse order of declaration, so the server is gone
        // before its directory is deleted.
        archiv.reset();
        Form_Doku_Datacon = nullptr;
        KVR_WebDAVClient = nullptr;
        Form_DataCon = nullptr;
    }
};

void BM_Audit200Dokumente(benchmark::State& state)
{
    Ablage a;
    if (!a.fehler.isEmpty()) {
        state.SkipWithError(qPrintable(a.fehler));
        return;
    }
    for (auto _ : state) {
        const TPruefErgebnis e = a.archiv->DokumentePruefenUndLaden(true);
        // Finishing is not enough: both lists, missing files and wrong hashes, must be empty too,
        // or the measured time would belong to a failed audit.
        if (e != TPruefErgebnis::Abgeschlossen || !a.archiv->m_lDokNotExist.isEmpty()
            || !a.archiv->m_lDokNotHash.isEmpty())
            state.SkipWithError("Die Prüfung hat Abweichungen gemeldet.");
    }
}
BENCHMARK(BM_Audit200Dokumente)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before the Application object exists, because Qt chooses its platform plugin there. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
