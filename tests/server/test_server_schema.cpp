// The server's tables at its start, on a database schema of each test's
// own in the fixture's cluster: an older schema is brought up to date,
// starts that change it at once take turns, a start that must change a
// table in use waits in short attempts that let the saves through, one
// that waits too long changes nothing and says why, and a complete schema
// is only read.

#include "OnlineFixture.h"
#include "RohHttp.h"

#include "Datenbank.h"
#include "Schema.h"
#include "platform/AppError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace {

const QString kTabellen = QStringLiteral(
    "kvr_vereine, online_vereine_xq, online_registrierung_xq, online_datenbestand_xq, online_nutzer_xq, "
    "online_historie_xq");

class Schema : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server, KVR_SERVER_UMGEBUNG).";
        ASSERT_TRUE(ordner.isValid());
        name = QStringLiteral("kvr_schema_%1").arg(QRandomGenerator::global()->generate());
        server.verbinden()->ausfuehren(QStringLiteral("create schema %1").arg(name));
        verbindung = server.datenbank + QStringLiteral(" options=-csearch_path=") + name;
    }
    void TearDown() override
    {
        if (!name.isEmpty())
            server.verbinden()->ausfuehren(QStringLiteral("drop schema if exists %1 cascade").arg(name));
    }

    std::unique_ptr<PgVerbindung> verbinden(int zeitlimitMs = 0) const
    {
        return std::make_unique<PgVerbindung>(verbindung, zeitlimitMs);
    }
    // The schema as an older server left it: without the history (its
    // table and index), without the blob's writer, with the blobs stored
    // compressible; one club with a blob in it.
    void aelterAnlegen()
    {
        auto db = verbinden();
        schemaEinrichten(*db);
        db->ausfuehren(QStringLiteral("drop table online_historie_xq"));
        db->ausfuehren(QStringLiteral("alter table online_datenbestand_xq drop column schreiber"));
        db->ausfuehren(QStringLiteral("alter table online_datenbestand_xq alter column daten set storage extended"));
        db->abfrage(QStringLiteral("insert into kvr_vereine (vereinsnummer, zugang_hash) values ($1, 'x')"), {kVerein});
        db->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, version, "
                                   "art_buchungen_spender, daten) values ($1, 1, 1, 1, $2)"),
                    {kVerein, kBlob});
    }
    // What the catalog shows of the parts an older schema lacks.
    QStringList merkmale() const
    {
        const PgErgebnis e = verbinden()->abfrage(
            QStringLiteral("select (select string_agg(relname::text, ',' order by relname) from pg_class c join "
                           "pg_namespace n on n.oid = c.relnamespace where n.nspname = $1 and relname in "
                           "('online_historie_xq', 'online_historie_xq_verein')), "
                           "(select string_agg(attname::text || '=' || attstorage::text, ',' order by attname) "
                           "from pg_attribute where attrelid = to_regclass('online_datenbestand_xq') and "
                           "attname in ('daten', 'schreiber') and not attisdropped)"),
            {name});
        return {e.wert(0, 0).toString(), e.wert(0, 1).toString()};
    }
    const QStringList aktuell{QStringLiteral("online_historie_xq,online_historie_xq_verein"),
                              QStringLiteral("daten=e,schreiber=p")};

    // The club's blob, as the older server stored it.
    QByteArray gespeicherterBlob() const
    {
        const PgErgebnis e = verbinden()->abfrage(
            QStringLiteral("select daten from online_datenbestand_xq where vereinsnummer = $1"), {kVerein});
        return e.zeilen() == 1 ? e.wert(0, 0).toByteArray() : QByteArray();
    }
    // A long save of another connection, not yet committed: it holds the
    // blob table as every save does, and the club's row as its key.
    std::unique_ptr<PgVerbindung> langeSicherung(std::unique_ptr<PgTransaktion>& t) const
    {
        auto db = verbinden();
        t = std::make_unique<PgTransaktion>(*db);
        db->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, version, "
                                   "art_buchungen_spender, daten) values ($1, 1, 2, 1, $2)"),
                    {kVerein, kBlob});
        return db;
    }
    // A configuration for the operator's commands on this schema.
    QString konfiguration() const
    {
        const QString datei = ordner.filePath(QStringLiteral("befehle.ini"));
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return QString();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write("[Datenbank]\nVerbindung=" + verbindung.toUtf8() + "\n");
        return datei;
    }
    // "kvr_server --konfig <konfiguration()> einrichten", begun.
    void einrichtenBeginnen(QProcess& p) const
    {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(server.programm, {QStringLiteral("--konfig"), konfiguration(), QStringLiteral("einrichten")});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // Waits until a connection asks for a lock on a table of this schema
    // that another one holds.
    bool wartetAufTabelle() const
    {
        auto db = verbinden();
        for (QDeadlineTimer frist(30000); !frist.hasExpired();) {
            const PgErgebnis e = db->abfrage(
                QStringLiteral("select count(*) from pg_locks l join pg_class c on c.oid = l.relation join "
                               "pg_namespace n on n.oid = c.relnamespace where not l.granted and n.nspname = $1"),
                {name});
            if (e.wert(0, 0).toLongLong() > 0)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    static constexpr qint64 kVerein = 654321;
    const QByteArray kBlob = QByteArray(70000, 'k');
    const TestServer& server = TestServer::get();
    QTemporaryDir ordner;
    QString name;         // the schema
    QString verbindung;   // libpq connection string that works in it
};

// A server started on an older schema adds what it lacks, keeps the data,
// says in its log what it changed and serves; a start on the schema brought
// up to date changes nothing.
TEST_F(Schema, EineAeltereDatenbankBringtDerStartAufDenStand)
{
    aelterAnlegen();
    ASSERT_EQ(merkmale(), (QStringList{QString(), QStringLiteral("daten=x")}));

    const QStringList zusatz{QStringLiteral("[Datenbank]"), QStringLiteral("Verbindung=") + verbindung};
    {
        EigenerServer eigener(server, ordner.path(), 600, QString(), QString(), zusatz);
        ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
        EXPECT_EQ(merkmale(), aktuell);
        EXPECT_EQ(gespeicherterBlob(), kBlob);
        EXPECT_TRUE(eigener.ausgabe().contains(
            QStringLiteral("Server: Die Tabellen des Servers sind ergänzt: Tabelle online_historie_xq angelegt, Index "
                           "online_historie_xq_verein angelegt, Speicherart von online_datenbestand_xq.daten auf "
                           "external gesetzt, Spalte online_datenbestand_xq.schreiber ergänzt.")))
            << eigener.ausgabe().toStdString();

        // It serves a club registered on it.
        const QString verein = QStringLiteral("765432");
        QString ausgabe;
        ASSERT_EQ(eigener.befehl({QStringLiteral("verein-registrieren"), verein, QStringLiteral("--online")},
                                 &ausgabe),
                  0)
            << ausgabe.toStdString();
        Roh r(eigener.port(), server.ca);
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, zugang(verein)));
        EXPECT_EQ(r.lesen().status, 200);
    }
    EigenerServer zweiter(server, ordner.path(), 600, QString(), QString(), zusatz);
    ASSERT_TRUE(zweiter.laeuft()) << zweiter.ausgabe().toStdString();
    EXPECT_FALSE(zweiter.ausgabe().contains(QStringLiteral("ergänzt"))) << zweiter.ausgabe().toStdString();
    EXPECT_EQ(merkmale(), aktuell);
}

// Starts that find the same older schema at once take turns: each ends
// well, the first one changes it, and the schema is whole.
TEST_F(Schema, GleichzeitigeStartsAendernDasSchemaNacheinander)
{
    aelterAnlegen();
    QProcess starts[3];
    for (QProcess& p : starts)
        einrichtenBeginnen(p);
    int geaendert = 0;
    for (QProcess& p : starts) {
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString ausgabe = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << ausgabe.toStdString();
        EXPECT_TRUE(ausgabe.contains(QStringLiteral("Die Tabellen des Servers sind eingerichtet.")))
            << ausgabe.toStdString();
        if (ausgabe.contains(QStringLiteral("Die Tabellen des Servers sind ergänzt:")))
            ++geaendert;
    }
    EXPECT_EQ(geaendert, 1);
    EXPECT_EQ(merkmale(), aktuell);
    EXPECT_EQ(gespeicherterBlob(), kBlob);
}

// A start that must change a table while a long save holds it waits for
// it in short attempts: a further save, which queues behind an attempt,
// goes through while the long one still runs; once that has ended, the
// start makes its change.
TEST_F(Schema, EinStartDerEineBelegteTabelleAendernMussLaesstSicherungenDurch)
{
    aelterAnlegen();
    const QStringList vorher = merkmale();
    std::unique_ptr<PgTransaktion> t;
    auto lange = langeSicherung(t);

    QProcess start;
    einrichtenBeginnen(start);
    ASSERT_TRUE(wartetAufTabelle()) << QString::fromUtf8(start.readAll()).toStdString();
    // Under a statement limit: a save held until the long one ends would
    // fail here instead of hanging the test.
    auto weitere = verbinden(30000);
    EXPECT_NO_THROW(weitere->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, "
                                                    "version, art_buchungen_spender, daten) values ($1, 2, 1, 1, $2)"),
                                     {kVerein, kBlob}));
    EXPECT_EQ(start.state(), QProcess::Running);
    EXPECT_EQ(merkmale(), vorher);

    t->commit();
    ASSERT_TRUE(start.waitForFinished(60000));
    const QString ausgabe = QString::fromUtf8(start.readAll());
    EXPECT_EQ(start.exitCode(), 0) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("gerade von anderen Verbindungen belegt"))) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Die Tabellen des Servers sind ergänzt: Tabelle online_historie_xq")))
        << ausgabe.toStdString();
    EXPECT_EQ(merkmale(), aktuell);
    EXPECT_EQ(verbinden()
                  ->abfrage(QStringLiteral("select count(*) from online_datenbestand_xq where vereinsnummer = $1"),
                            {kVerein})
                  .wert(0, 0)
                  .toLongLong(),
              3);
}

// When the tables stay busy beyond its time, the start gives up with a
// message that says so, and none of its changes is left: not even the
// table it could make before it met the busy one.
TEST_F(Schema, EinStartDerZuLangeWartenMussAendertNichtsUndSagtWarum)
{
    aelterAnlegen();
    const QStringList vorher = merkmale();
    std::unique_ptr<PgTransaktion> t;
    auto lange = langeSicherung(t);

    auto db = verbinden();
    QString gemeldet;
    try {
        schemaEinrichten(*db, SchemaFristen{200, 1000}, [&](const QString& text) { gemeldet += text; });
        ADD_FAILURE() << "Der Start hat nicht aufgegeben.";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Die Tabellen des Servers lassen sich nicht einrichten: andere "
                                                       "Verbindungen zur Datenbank")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("Es wurde nichts geändert."))) << e.text().toStdString();
    }
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("gerade von anderen Verbindungen belegt"))) << gemeldet.toStdString();
    EXPECT_EQ(merkmale(), vorher);
    t.reset();
    EXPECT_EQ(gespeicherterBlob(), kBlob);
}

// A schema that has all it needs is only read: while a transaction holds
// every table in a mode that lets only reads through, and another start
// holds the lock of schema changes, a start ends at once. Users' names that
// no start can trim (blanks alone, or a name another user of the club has
// trimmed) are nothing to do either.
TEST_F(Schema, EinVollstaendigesSchemaWirdNurGelesen)
{
    for (const bool ungekuerzt : {false, true}) {
        SCOPED_TRACE(ungekuerzt ? "with names no start can trim" : "plain");
        schemaEinrichten(*verbinden());
        if (ungekuerzt) {
            auto db = verbinden();
            db->abfrage(QStringLiteral("insert into kvr_vereine (vereinsnummer, zugang_hash) values ($1, 'x') "
                                       "on conflict do nothing"),
                        {kVerein});
            for (const QString& n : {QStringLiteral("Max Muster"), QStringLiteral("Max Muster\u00a0"),
                                     QStringLiteral("\u00a0\u3000")})
                db->abfrage(QStringLiteral("insert into online_nutzer_xq (vereinsnummer, nutzer) values ($1, $2)"),
                            {kVerein, n});
        }
        auto halter = verbinden();
        PgTransaktion t(*halter);
        halter->ausfuehren(QStringLiteral("lock table %1 in exclusive mode").arg(kTabellen));
        auto andererStart = verbinden();
        andererStart->ausfuehren(QStringLiteral("select pg_advisory_lock(%1)").arg(kSchemaAenderungsSperre));

        // Under a statement limit: a lock it waited for would fail it.
        auto db = verbinden(5000);
        QStringList geaendert{QStringLiteral("nicht beendet")};
        EXPECT_NO_THROW(geaendert = schemaEinrichten(*db, SchemaFristen{200, 1000}));
        EXPECT_EQ(geaendert, QStringList());
    }
}

} // namespace
