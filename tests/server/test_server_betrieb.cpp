// The server in operation: a restart of its database, which it must get
// over without refusing requests, and its log, which names every refused
// request and fault and no secret.

#include "OnlineFixture.h"
#include "RohHttp.h"

#include "Datenbank.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/sql/MemTable.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kInOrdnung = QStringLiteral("in Ordnung");

class Betrieb : public OnlineTest {
protected:
    bool sperreLesen(MemTable& m)
    {
        m.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer from online_vereine_xq where "
                                "vereinsnummer = ")
                 + nummer);
        return DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true);
    }
    // A new workstation session: a new login with its password check.
    void neuAnmelden()
    {
        delete DServer;
        DServer = new TDServer();
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
    }
    const QStringList& meldungen() { return env->messages().messagesShown; }

    QTemporaryDir ordner;
};

// The shared cluster of the test run stays up: restarting it would end
// the connections of every test running beside this one.
TEST_F(Betrieb, NachEinemNeustartDerDatenbankWirdJedeAnfrageBedient)
{
    EigenerCluster cluster(server);
    ASSERT_TRUE(cluster.laeuft()) << cluster.ausgabe().toStdString();
    // One worker and one password check: each holds one connection from
    // before the restart, and the first request after it meets it.
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Dienst]"), QStringLiteral("Arbeiter=1"),
                           QStringLiteral("Anmelde_Arbeiter=1"), QStringLiteral("[Datenbank]"),
                           QStringLiteral("Verbindung=") + cluster.verbindung()});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    QString ausgabe;
    ASSERT_EQ(eigener.befehl({QStringLiteral("verein-registrieren"), nummer, QStringLiteral("--online")}, &ausgabe),
              0)
        << ausgabe.toStdString();
    serverWechseln(eigener.port());
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();

    for (int neustart = 0; neustart < 2; ++neustart) {
        ASSERT_TRUE(cluster.neuStarten()) << cluster.ausgabe().toStdString();
        // A read of the open session, a new login, and the lock's writes.
        EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
        neuAnmelden();
        EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();
        ASSERT_TRUE(cluster.neuStarten()) << cluster.ausgabe().toStdString();
        EXPECT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung)
            << meldungen().join('|').toStdString();
        EXPECT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer), kInOrdnung)
            << meldungen().join('|').toStdString();
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join('|').toStdString();

    // No request was refused meanwhile. A login with a wrong password
    // leaves a line that must come; once it is there, every line of the
    // requests before it is there too.
    {
        Roh r(eigener.port(), server.ca);
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, zugang(nummer, QStringLiteral("Falsches-Passwort-4711"))));
        EXPECT_EQ(r.lesen().status, 401);
    }
    const QString marke = QStringLiteral("GET Verbindungstest 401 Verein ") + nummer;
    QString log;
    for (QDeadlineTimer frist(10000); !log.contains(marke) && !frist.hasExpired();)
        log += eigener.weitereAusgabe(200);
    ASSERT_TRUE(log.contains(marke)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral(" 503 "))) << log.toStdString();
}

// A work on one connection, run by einmalWiederholt: how often it ran and
// whether it raised in the end.
struct Verlauf {
    int laeufe = 0;
    bool fehler = false;
};

template <typename Arbeit>
Verlauf wiederholt(PgVerbindung& db, Arbeit arbeit)
{
    Verlauf v;
    try {
        einmalWiederholt(db, [&](PgVerbindung& d) {
            ++v.laeufe;
            arbeit(d);
            return 0;
        });
    } catch (const PgFehler&) {
        v.fehler = true;
    }
    return v;
}

TEST_F(Betrieb, NurEineArbeitOhneWirkungAufAbgerissenerVerbindungWirdWiederholt)
{
    auto db = server.verbinden();
    auto verwalter = server.verbinden();
    // Ends db's connection the way a restart does, and waits until it is gone.
    const auto beenden = [&](PgVerbindung& d) {
        verwalter->abfrage(QStringLiteral("select pg_terminate_backend($1, 5000)"), {d.backendPid()});
    };
    const auto eins = [](PgVerbindung& d) { d.abfrage(QStringLiteral("select 1")); };

    // Broken before its first statement: connected anew and run again.
    beenden(*db);
    Verlauf v = wiederholt(*db, eins);
    EXPECT_EQ(v.laeufe, 2);
    EXPECT_FALSE(v.fehler);

    // Broken after a statement was carried out: not run again.
    v = wiederholt(*db, [&](PgVerbindung& d) {
        eins(d);
        beenden(d);
        eins(d);
    });
    EXPECT_EQ(v.laeufe, 1);
    EXPECT_TRUE(v.fehler);

    // A statement the database refuses: not run again.
    db->erneuern();
    v = wiederholt(*db, [](PgVerbindung& d) { d.abfrage(QStringLiteral("select * from gibt_es_nicht")); });
    EXPECT_EQ(v.laeufe, 1);
    EXPECT_TRUE(v.fehler);

    // The check before a request notices a closed connection by itself.
    db->erneuern();
    const int vorher = db->backendPid();
    beenden(*db);
    db->pruefen();
    EXPECT_NE(db->backendPid(), vorher);
    EXPECT_EQ(db->abfrage(QStringLiteral("select 7::int8")).wert(0, 0).toLongLong(), 7);
    // An open connection nobody ended stays.
    const int offen = db->backendPid();
    db->pruefen();
    EXPECT_EQ(db->backendPid(), offen);
}

TEST_F(Betrieb, JedeAbgelehnteAnfrageGibtEineZeileImProtokollOhneGeheimnis)
{
    datenschluesselHinterlegen();
    EigenerServer eigener(server, ordner.path(), 600);
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    eigener.weitereAusgabe();

    // A login with a wrong password.
    const QString falsch = QStringLiteral("Falsches-Passwort-4711");
    const QByteArray falscherZugang = zugang(nummer, falsch);
    {
        Roh r(eigener.port(), server.ca);
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, falscherZugang));
        EXPECT_EQ(r.lesen().status, 401);
    }
    // A session, and in it a change of the write lock without proof of the
    // club's key.
    Roh r(eigener.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    const QByteArray sitzung = sitzungAus(r.lesen());
    ASSERT_FALSE(sitzung.isEmpty());
    const QString schluessel = SchluesselFuerArt(QStringLiteral("KVR_KS3"), QString());
    const QByteArray daten = TMyCryptAES::Verschluesseln(QStringLiteral("{\"mtonline_vereine_xq\":{}}"), schluessel)
                                 .toLatin1();
    r.senden(sperrPost(nummer, sitzung, daten));
    EXPECT_EQ(r.lesen().status, 403);

    // The log's lines, without what else (Qt) may write to standard error.
    const QRegularExpression logZeile(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QString log;
    QStringList zeilen;
    for (QDeadlineTimer frist(10000); zeilen.size() < 2 && !frist.hasExpired();) {
        log += eigener.weitereAusgabe(200);
        zeilen = log.split(u'\n', Qt::SkipEmptyParts).filter(logZeile);
    }
    ASSERT_EQ(zeilen.size(), 2) << log.toStdString();
    EXPECT_TRUE(zeilen[0].contains(QStringLiteral("GET Verbindungstest 401 Verein ") + nummer
                                   + QStringLiteral(": Die Anmeldung am Server wurde abgelehnt.")))
        << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].contains(QStringLiteral("POST apiPost 403 Verein ") + nummer
                                   + QStringLiteral(": Die Schreibsperre des Vereins lässt sich nur mit")))
        << zeilen[1].toStdString();
    const QString authorisierung = QString::fromLatin1(falscherZugang.mid(21).trimmed());
    for (const QString& geheim : {falsch, authorisierung, QString::fromLatin1(sitzung), QString::fromLatin1(daten),
                                  QString::fromLatin1(daten.left(24)), QString::fromLatin1(zugang(nummer).mid(21, 40))})
        EXPECT_FALSE(log.contains(geheim)) << geheim.toStdString();
}

} // namespace
