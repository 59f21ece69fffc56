// The server in operation: a restart of its database, which it must get
// over without refusing requests, its log, which names every refused
// request and fault, its start, stop and database, and no secret, and a
// start that cannot listen, which names why.

#include "OnlineFixture.h"
#include "RohHttp.h"
#include "TestServers.h"

#include "Datenbank.h"
#include "Http.h"
#include "data/Unit_DataVar.h"
#include "online/DatasetJson.h"
#include "online/MyCrypt.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/sql/MemTable.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kInOrdnung = QStringLiteral("in Ordnung");

// The server's own lines of a log (its start and stop, its database): what
// they say after "<quelle>: ".
QStringList ereignisse(const QString& log, const QString& quelle)
{
    const QRegularExpression zeile(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ") + quelle
                                   + QStringLiteral(": (.*)$"),
                                   QRegularExpression::MultilineOption);
    QStringList texte;
    for (auto it = zeile.globalMatch(log); it.hasNext();)
        texte << it.next().captured(1);
    return texte;
}

// A save refused because the server is being stopped.
const QString kBeendet = QStringLiteral("Der Server wird gerade beendet oder neu gestartet. Es wurde nichts "
                                        "gespeichert. Bitte versuchen Sie es in einigen Minuten erneut.");

const QString kGeschlossen = QStringLiteral(
    "Die Datenbank hat die Verbindung des Servers beendet (ein Neustart der Datenbank?). Der Server verbindet sich neu.");
const QString kWieder = QStringLiteral("Die Verbindung zur Datenbank steht wieder.");

// The password of a libpq connection string.
QString passwortAus(const QString& verbindung)
{
    return QRegularExpression(QStringLiteral("password=(\\S+)")).match(verbindung).captured(1);
}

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
    // A login with a wrong password gets a line in the log that must come;
    // once it is there, the lines of every request before it are there too.
    QString protokollBisHier(EigenerServer& eigener)
    {
        Roh r(eigener.port(), server.ca);
        EXPECT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, zugang(nummer, QStringLiteral("Falsches-Passwort-4711"))));
        EXPECT_EQ(r.lesen().status, 401);
        const QString marke = QStringLiteral("GET Verbindungstest 401 Verein ") + nummer;
        QString log;
        for (QDeadlineTimer frist(10000); !log.contains(marke) && !frist.hasExpired();)
            log += eigener.weitereAusgabe(200);
        EXPECT_TRUE(log.contains(marke)) << log.toStdString();
        return log;
    }
    // A server of its own on a cluster of its own, with one worker and one
    // password check: each holds one connection, and the next request
    // meets what became of it. The program works with it and has read the
    // lock through it (m); nullptr when it does not run.
    std::unique_ptr<EigenerServer> serverAuf(const EigenerCluster& cluster, MemTable& m)
    {
        auto eigener = std::make_unique<EigenerServer>(
            server, ordner.path(), 600, QString(), QString(),
            QStringList{QStringLiteral("[Dienst]"), QStringLiteral("Arbeiter=1"), QStringLiteral("Anmelde_Arbeiter=1"),
                        QStringLiteral("[Datenbank]"), QStringLiteral("Verbindung=") + cluster.verbindung()});
        QString ausgabe;
        if (!eigener->laeuft()
            || eigener->befehl({QStringLiteral("verein-registrieren"), nummer, QStringLiteral("--online")}, &ausgabe)
                != 0) {
            ADD_FAILURE() << eigener->ausgabe().toStdString() << ausgabe.toStdString();
            return nullptr;
        }
        serverWechseln(eigener->port());
        if (!sperreLesen(m)) {
            ADD_FAILURE() << meldungen().join('|').toStdString();
            return nullptr;
        }
        return eigener;
    }

    // A workstation's save of a blob (kind 1) of this version, as the
    // program posts it, with so many bytes of data.
    QByteArray blobPost(qint64 version, qint64 bytes)
    {
        MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
        m.setSql(QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer
                 + QStringLiteral(" and version = 0"));
        EXPECT_TRUE(DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), false)) << meldungen().join('|').toStdString();
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), verein);
        m.setValue(QStringLiteral("vereinsstamm"), verein * 100 + 1);
        m.setValue(QStringLiteral("version"), version);
        m.setValue(QStringLiteral("art_buchungen_spender"), 1);
        m.setValue(QStringLiteral("daten"), QByteArray(bytes, char('a' + version % 26)));
        m.post();
        QByteArray post("{\"DATEN\":\"");
        TMyCryptAES::VerschluesselnBytesAnhaengen(post, dataset_json::writeChangeLog(m.changeLog()),
                                                  SchluesselFuerArt(QStringLiteral("KVR_KS1"), Sitzungsschluessel));
        return post + "\",\"MEMTABLENAME\":\"mtonline_datenbestand_xq\",\"VERSCHL_ART\":\"KVR_KS1\"}";
    }
    // The versions of the blobs the server holds for the club.
    QList<qint64> gespeicherteVersionen()
    {
        QList<qint64> v;
        for (const QString& z : serverZeilen(QStringLiteral("online_datenbestand_xq"), QStringLiteral("version")))
            v << z.mid(8).toLongLong();
        std::sort(v.begin(), v.end());
        return v;
    }

    QTemporaryDir ordner;
};

// The shared cluster of the test run stays up: restarting it would end
// the connections of every test running beside this one.
TEST_F(Betrieb, NachEinemNeustartDerDatenbankWirdJedeAnfrageBedient)
{
    EigenerCluster cluster(server);
    ASSERT_TRUE(cluster.laeuft()) << cluster.ausgabe().toStdString();
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    const auto eigener = serverAuf(cluster, m);
    ASSERT_TRUE(eigener);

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

    // No request was refused meanwhile; each restart left one line when
    // the server found its connections closed and one when they stood
    // again, however many connections it had.
    const QString log = protokollBisHier(*eigener);
    EXPECT_FALSE(log.contains(QStringLiteral(" 503 "))) << log.toStdString();
    QStringList erwartet;
    for (int i = 0; i < 4; ++i)
        erwartet << kGeschlossen << kWieder;
    EXPECT_EQ(ereignisse(log, QStringLiteral("Datenbank")), erwartet) << log.toStdString();
}

TEST_F(Betrieb, EineAbwesendeDatenbankStehtEinmalImProtokollUndIhreRueckkehrAuch)
{
    EigenerCluster cluster(server);
    ASSERT_TRUE(cluster.laeuft()) << cluster.ausgabe().toStdString();
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    const auto eigener = serverAuf(cluster, m);
    ASSERT_TRUE(eigener);

    ASSERT_TRUE(cluster.anhalten()) << cluster.ausgabe().toStdString();
    // Each request is refused while the database is away; the log says
    // once that it is away, not at every request. (The program's own waits
    // and repetitions are left out: the server's log is what counts here.)
    DServer->RestServer().getRestCon().WartenAufServer = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(sperreLesen(m));
    ASSERT_TRUE(cluster.starten()) << cluster.ausgabe().toStdString();
    EXPECT_TRUE(sperreLesen(m)) << meldungen().join('|').toStdString();

    const QString log = protokollBisHier(*eigener);
    const QStringList datenbank = ereignisse(log, QStringLiteral("Datenbank"));
    ASSERT_EQ(datenbank.size(), 3) << log.toStdString();
    EXPECT_EQ(datenbank[0], kGeschlossen);
    EXPECT_TRUE(datenbank[1].startsWith(QStringLiteral("Der Server kann sich nicht mit der Datenbank verbinden (")))
        << datenbank[1].toStdString();
    EXPECT_EQ(datenbank[2], kWieder);
    EXPECT_EQ(log.count(QStringLiteral("GET apiGet 503 Verein ") + nummer), 3) << log.toStdString();
    EXPECT_FALSE(log.contains(passwortAus(cluster.verbindung()))) << log.toStdString();
}

TEST_F(Betrieb, StartUndEndeStehenImProtokollUndEineGebremsteAnmeldungNenntDenVerein)
{
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=0"),
                           QStringLiteral("Sperre_Hoechst_Sekunden=60")});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    // The start names the address and the database, not its password.
    const QString datenbank = server.verbinden()->beschreibung();
    EXPECT_TRUE(datenbank.startsWith(QStringLiteral("Datenbank postgres als kvr auf 127.0.0.1, Port ")))
        << datenbank.toStdString();
    const QStringList start = ereignisse(eigener.ausgabe(), QStringLiteral("Server"));
    ASSERT_EQ(start.size(), 1) << eigener.ausgabe().toStdString();
    EXPECT_EQ(start[0],
              QStringLiteral("kvr_server hört auf https://127.0.0.1:%1 (%2).").arg(eigener.port()).arg(datenbank));

    // Wrong passwords until logins must wait.
    Roh r(eigener.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    int status = 0;
    for (int i = 0; i < 8 && status != 429; ++i) {
        r.senden(anfrage("GET", kTest, zugang(nummer, QStringLiteral("falsch"))));
        status = r.lesen().status;
    }
    ASSERT_EQ(status, 429);

    // SIGTERM, as systemd stops it: it ends well and says so last.
    EXPECT_EQ(eigener.anhalten(), 0);
    const QString& log = eigener.ausgabe();
    EXPECT_TRUE(log.contains(QStringLiteral("GET Verbindungstest 429 Verein ") + nummer
                             + QStringLiteral(": Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in ")))
        << log.toStdString();
    const QStringList eigene = ereignisse(log, QStringLiteral("Server"));
    ASSERT_EQ(eigene.size(), 3) << log.toStdString();
    EXPECT_EQ(eigene[1], QStringLiteral("SIGTERM erhalten: der Server beantwortet die Anfragen, die er bearbeitet, "
                                        "und endet."));
    EXPECT_EQ(eigene[2], QStringLiteral("kvr_server ist beendet."));
    EXPECT_TRUE(log.trimmed().endsWith(eigene[2])) << log.toStdString();
    EXPECT_FALSE(log.contains(passwortAus(server.datenbank))) << log.toStdString();
}

// ---- the stop while workstations save

TEST_F(Betrieb, EinBeendenWaehrendDesSpeichernsEndetSauberUndVerliertKeineBestaetigteSicherung)
{
    datenschluesselHinterlegen();
    // Four workstations save a small period, one a large one; a post's
    // version names it.
    QList<QByteArray> posts;
    for (int v = 1; v <= 4; ++v)
        posts << blobPost(v, 1024 * 1024);
    posts << blobPost(5, 16 * 1024 * 1024);
    const struct {
        const char* fall;
        bool inhalteVorher;   // the bodies are sent before the signal, else after it
        bool zweitesSignal;   // a second SIGTERM once the server has begun to end
    } faelle[] = {
        {"Signal, während die Inhalte noch kommen", false, false},
        {"Signal, nachdem die Inhalte gesendet sind", true, false},
        {"zweites Signal, während die Inhalte noch kommen", false, true},
    };
    auto db = server.verbinden();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        db->abfrage(QStringLiteral("delete from online_datenbestand_xq where vereinsnummer = $1"), {verein});
        EigenerServer eigener(server, ordner.path(), 600);
        ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
        // Each workstation holds a session; the last one sends nothing more.
        std::vector<std::unique_ptr<Roh>> roh;
        QList<QByteArray> sitzungen;
        for (qsizetype i = 0; i <= posts.size(); ++i) {
            roh.push_back(std::make_unique<Roh>(eigener.port(), server.ca));
            ASSERT_TRUE(roh.back()->verbunden());
            roh.back()->senden(anfrage("GET", kTest, zugang(nummer)));
            sitzungen << sitzungAus(roh.back()->lesen());
            ASSERT_FALSE(sitzungen.last().isEmpty());
        }
        // The server has each save's request once it asks for the body.
        for (qsizetype i = 0; i < posts.size(); ++i) {
            roh[i]->senden(anfrage("POST", kPost,
                                   zugang(nummer) + "Pragma: dssession=" + sitzungen[i]
                                       + "\r\nExpect: 100-continue\r\nContent-Length: "
                                       + QByteArray::number(posts[i].size()) + "\r\n"));
            ASSERT_EQ(roh[i]->lesen().status, 100);
        }
        const auto inhalteSenden = [&] {
            for (qsizetype i = 0; i < posts.size(); ++i)
                roh[i]->senden(posts[i]);
            for (qsizetype i = 0; i < posts.size(); ++i)
                EXPECT_TRUE(roh[i]->abgeschickt()) << i;
        };
        if (f.inhalteVorher)
            inhalteSenden();
        ASSERT_EQ(::kill(static_cast<pid_t>(eigener.pid()), SIGTERM), 0);
        if (f.zweitesSignal) {
            const QString erhalten = QStringLiteral("Server: SIGTERM erhalten");
            QString log;
            for (QDeadlineTimer frist(20000); !log.contains(erhalten) && !frist.hasExpired();)
                log += eigener.weitereAusgabe(200);
            ASSERT_TRUE(log.contains(erhalten)) << log.toStdString();
            ASSERT_EQ(::kill(static_cast<pid_t>(eigener.pid()), SIGTERM), 0);
        }
        if (!f.inhalteVorher)
            inhalteSenden();

        // Each save begun is served and acknowledged, and it is stored. The
        // idle connection is closed.
        for (qsizetype i = 0; i < posts.size(); ++i) {
            const Roh::Antwort a = roh[i]->lesen();
            EXPECT_EQ(a.status, 200) << i << ": " << a.kopf.toStdString() << a.daten.toStdString();
        }
        EXPECT_TRUE(roh.back()->geschlossen());
        EXPECT_EQ(roh.back()->lesen().status, 0);
        EXPECT_EQ(eigener.anhalten(), 0) << eigener.ausgabe().toStdString();
        EXPECT_EQ(gespeicherteVersionen(), (QList<qint64>{1, 2, 3, 4, 5}));

        const QString& log = eigener.ausgabe();
        const QStringList eigene = ereignisse(log, QStringLiteral("Server"));
        ASSERT_EQ(eigene.size(), 3) << log.toStdString();
        EXPECT_EQ(eigene[1], QStringLiteral("SIGTERM erhalten: der Server beantwortet die Anfragen, die er "
                                            "bearbeitet, und endet."));
        EXPECT_EQ(eigene[2], QStringLiteral("kvr_server ist beendet."));
        EXPECT_TRUE(log.trimmed().endsWith(eigene[2])) << log.toStdString();
    }
}

// A body that still comes in, slowly but steadily, when the server is to
// end gets one window of the body's time limit; then it is refused.
TEST_F(Betrieb, EinLangsamerInhaltHaeltDasEndeNichtAuf)
{
    datenschluesselHinterlegen();
    const QByteArray post = blobPost(1, 1024 * 1024);
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Dienst]"), QStringLiteral("Koerper_Sekunden=1")});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    Roh r(eigener.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    const QByteArray sitzung = sitzungAus(r.lesen());
    ASSERT_FALSE(sitzung.isEmpty());
    r.senden(anfrage("POST", kPost,
                     zugang(nummer) + "Pragma: dssession=" + sitzung + "\r\nExpect: 100-continue\r\nContent-Length: "
                         + QByteArray::number(post.size()) + "\r\n"));
    ASSERT_EQ(r.lesen().status, 100);
    // 100 KiB a second, far above the least rate: the whole body would
    // take more than ten seconds.
    r.traeufeln(post, 1024, 10);
    ASSERT_EQ(::kill(static_cast<pid_t>(eigener.pid()), SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return eigener.beendet(); }, 30000));
    EXPECT_EQ(eigener.anhalten(), 0) << eigener.ausgabe().toStdString();
    const Roh::Antwort a = r.lesen();
    EXPECT_EQ(a.status, 503) << a.kopf.toStdString();
    EXPECT_TRUE(a.daten.contains("Es wurde nichts gespeichert.")) << a.daten.toStdString();
    // It says why, when to try again, and the log names the club.
    EXPECT_TRUE(a.daten.contains(kBeendet.toUtf8())) << a.daten.toStdString();
    EXPECT_EQ(feld(a, "Retry-After"), "60") << a.kopf.toStdString();
    EXPECT_TRUE(eigener.ausgabe().contains(QStringLiteral("POST apiPost 503 Verein ") + nummer + QStringLiteral(": ")
                                           + kBeendet))
        << eigener.ausgabe().toStdString();
    EXPECT_TRUE(gespeicherteVersionen().isEmpty());
    EXPECT_TRUE(eigener.ausgabe().trimmed().endsWith(QStringLiteral("Server: kvr_server ist beendet.")))
        << eigener.ausgabe().toStdString();
}

// A save that waits for a worker when the server is to end is refused once
// the end can wait no longer, and says that the server is being stopped,
// not that it is busy. The one worker meanwhile waits for a database that
// does not answer.
TEST_F(Betrieb, EinSpeichernDasAufEinenArbeiterWartetHoertDassDerServerEndet)
{
    datenschluesselHinterlegen();
    const QString name = eindeutigerVerbindungsname();
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Dienst]"), QStringLiteral("Arbeiter=1"),
                           QStringLiteral("Anmelde_Arbeiter=1"), QStringLiteral("Koerper_Sekunden=1"),
                           QStringLiteral("[Datenbank]"),
                           QStringLiteral("Verbindung=%1 application_name=%2").arg(server.datenbank, name),
                           QStringLiteral("Zeitlimit_Sekunden=3")});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    // Two workstations with a session, each sending the credentials it
    // opened it with (no further password check); the worker holds its
    // connection.
    std::vector<std::unique_ptr<Roh>> roh;
    QList<QByteArray> zugaenge;
    QList<QByteArray> sitzungen;
    const auto speichern = [&](qsizetype i, qint64 version) {
        const QByteArray post = blobPost(version, 1024);
        roh[i]->senden(anfrage("POST", kPost,
                               zugaenge[i] + "Pragma: dssession=" + sitzungen[i] + "\r\nContent-Length: "
                                   + QByteArray::number(post.size()) + "\r\n",
                               post));
    };
    for (int i = 0; i < 2; ++i) {
        roh.push_back(std::make_unique<Roh>(eigener.port(), server.ca));
        ASSERT_TRUE(roh.back()->verbunden());
        zugaenge << zugang(nummer);
        roh.back()->senden(anfrage("GET", kTest, zugaenge.last()));
        sitzungen << sitzungAus(roh.back()->lesen());
        ASSERT_FALSE(sitzungen.last().isEmpty());
    }
    speichern(0, 1);
    ASSERT_EQ(roh[0]->lesen().status, 200);

    Angehalten halt(server, name);
    ASSERT_GE(halt.anzahl(), 1);
    speichern(0, 2);
    speichern(1, 3);
    for (const auto& r : roh)
        ASSERT_TRUE(r->abgeschickt());
    ASSERT_EQ(::kill(static_cast<pid_t>(eigener.pid()), SIGTERM), 0);

    // One save meets the database that does not answer, the other one
    // the end; both say when to try again.
    QStringList texte;
    for (const auto& r : roh) {
        const Roh::Antwort a = r->lesen();
        EXPECT_EQ(a.status, 503) << a.kopf.toStdString();
        EXPECT_EQ(feld(a, "Retry-After"), "60") << a.kopf.toStdString();
        QString text;
        QString fehler;
        // A post's refusal, as the program reads it.
        EXPECT_EQ(server_protokoll::textLesen(a.daten, text, fehler), server_protokoll::Antwort::Ergebnis)
            << a.daten.toStdString();
        texte << text;
    }
    texte.sort();
    EXPECT_EQ(texte, (QStringList{kBeendet, QStringLiteral("Die Datenbank des Servers antwortet gerade nicht. Bitte "
                                                           "versuchen Sie es in einigen Minuten erneut.")}))
        << texte.join('|').toStdString();
    EXPECT_EQ(eigener.anhalten(), 0) << eigener.ausgabe().toStdString();
    EXPECT_TRUE(eigener.ausgabe().contains(QStringLiteral("POST apiPost 503 Verein ") + nummer + QStringLiteral(": ")
                                           + kBeendet))
        << eigener.ausgabe().toStdString();
    EXPECT_EQ(gespeicherteVersionen(), (QList<qint64>{1}));
}

// ---- a start beside a server that saves

// A second server started on the database while the first one saves
// several periods, and while a long save of another club holds the locks
// of a save on every table of the server, starts and answers, and each
// save of the first one goes through. Had the start asked for a lock that
// a save's locks exclude (to change a table or build an index), it would
// have waited for the long save: it ended while that was still open, so it
// held up no save either.
TEST_F(Betrieb, EinStartNebenEinemSpeicherndenServerHaeltNichtsAuf)
{
    datenschluesselHinterlegen();
    const qint64 anderer = server.neuerVerein();
    ASSERT_NE(anderer, 0);
    auto lange = server.verbinden();
    PgTransaktion t(*lange);
    lange->ausfuehren(QStringLiteral("lock table kvr_vereine, online_vereine_xq, online_registrierung_xq, "
                                     "online_datenbestand_xq, online_nutzer_xq, online_historie_xq in row exclusive "
                                     "mode"));
    lange->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, version, "
                                  "art_buchungen_spender, daten) values ($1, 1, 1, 1, $2)"),
                   {anderer, QByteArray(4 * 1024 * 1024, 'l')});

    // The saves are on their way to the running server (the fixture's).
    std::vector<std::unique_ptr<Roh>> roh;
    for (qint64 version = 1; version <= 6; ++version) {
        const QByteArray post = blobPost(version, 1024 * 1024);
        roh.push_back(std::make_unique<Roh>(server.port, server.ca));
        ASSERT_TRUE(roh.back()->verbunden());
        roh.back()->senden(anfrage("GET", kTest, zugang(nummer)));
        const QByteArray sitzung = sitzungAus(roh.back()->lesen());
        ASSERT_FALSE(sitzung.isEmpty());
        roh.back()->senden(anfrage("POST", kPost,
                                   zugang(nummer) + "Pragma: dssession=" + sitzung + "\r\nContent-Length: "
                                       + QByteArray::number(post.size()) + "\r\n",
                                   post));
    }
    for (const auto& r : roh)
        ASSERT_TRUE(r->abgeschickt());

    EigenerServer zweiter(server, ordner.path(), 600);
    ASSERT_TRUE(zweiter.laeuft()) << zweiter.ausgabe().toStdString();
    Roh r(zweiter.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    EXPECT_EQ(r.lesen().status, 200);

    for (const auto& s : roh) {
        const Roh::Antwort a = s->lesen();
        EXPECT_EQ(a.status, 200) << a.kopf.toStdString() << a.daten.toStdString();
    }
    EXPECT_EQ(gespeicherteVersionen(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
}

// ---- a start that cannot listen

TEST_F(Betrieb, EineBelegteAdresseWirdAlsGrundGenannt)
{
    QTcpServer belegt;
    ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, 0));
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Dienst]"), QStringLiteral("Port=%1").arg(belegt.serverPort())});
    EXPECT_FALSE(eigener.laeuft());
    EXPECT_EQ(eigener.anhalten(), 1);
    EXPECT_TRUE(eigener.ausgabe().contains(QStringLiteral("Der Server kann nicht auf 127.0.0.1:%1 hören: Die Adresse "
                                                          "ist schon belegt")
                                               .arg(belegt.serverPort())))
        << eigener.ausgabe().toStdString();
}

// The port picked for a server of a test's own is taken by another process
// before the server listens (held here): the server starts on another, and
// answers there.
TEST_F(Betrieb, EinInzwischenBelegterPortWeichtEinemAnderen)
{
    QTcpServer belegt;
    ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, 0));
    pickPortsFirst({belegt.serverPort()});
    EigenerServer eigener(server, ordner.path(), 600);
    pickPortsFirst({});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    EXPECT_NE(eigener.port(), belegt.serverPort());
    Roh r(eigener.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    EXPECT_EQ(r.lesen().status, 200);
}

// The same for the server of a test run, which its fixture starts: its
// first port is taken meanwhile (held here). It starts on another, which
// the settings for the tests name.
TEST_F(Betrieb, DerServerEinesTestlaufsWeichtEinemBelegtenPortAus)
{
    QTcpServer belegt;
    ASSERT_TRUE(belegt.listen(QHostAddress::LocalHost, 0));
    const QString lauf = ordner.filePath(QStringLiteral("lauf"));
    const auto skript = [&](const QStringList& argumente, QString* ausgabe = nullptr) {
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("KVR_SERVER_ERSTER_PORT"), QString::number(belegt.serverPort()));
        p.setProcessEnvironment(umgebung);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{server.skript} + argumente);
        const bool beendet = p.waitForFinished(120000);
        if (ausgabe)
            *ausgabe = QString::fromUtf8(p.readAll());
        return beendet && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const auto halt = qScopeGuard([&] { skript({QStringLiteral("stop"), lauf}); });
    QString ausgabe;
    ASSERT_EQ(skript({QStringLiteral("start"), lauf, server.programm}, &ausgabe), 0) << ausgabe.toStdString();
    const QSettings ini(lauf + QStringLiteral("/umgebung.ini"), QSettings::IniFormat);
    const quint16 port = static_cast<quint16>(ini.value(QStringLiteral("Server/Port")).toUInt());
    EXPECT_NE(port, 0);
    EXPECT_NE(port, belegt.serverPort());
    Roh r(port, ini.value(QStringLiteral("Test/Zertifizierungsstelle")).toString());
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(QStringLiteral("100001"))));
    EXPECT_EQ(r.lesen().status, 200);
}

// Linux keeps the ports below ip_unprivileged_port_start for processes with
// CAP_NET_BIND_SERVICE. The server runs here as a user without it: nobody
// when the tests run as root.
TEST_F(Betrieb, EinPortUnter1024OhneBerechtigungWirdAlsGrundGenannt)
{
    QFile grenze(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    const int frei = grenze.open(QIODevice::ReadOnly) ? grenze.readAll().trimmed().toInt() : 1024;
    if (frei <= 443)
        GTEST_SKIP() << "Auf diesem Rechner darf jeder Prozess Port 443 öffnen.";
    const bool root = ::geteuid() == 0;
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    const passwd* nobody = ::getpwnam("nobody");
    if (root && (runuser.isEmpty() || !nobody))
        GTEST_SKIP() << "Ohne runuser und den Nutzer nobody läuft der Server hier nur mit allen Rechten.";
    if (!root) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 443))
            GTEST_SKIP() << "Dieser Prozess hat die Berechtigung für Port 443.";
    }

    // Its files where that user reads them, and its configuration on port 443.
    QTemporaryDir eigen;
    ASSERT_TRUE(eigen.isValid());
    const QString pem = eigen.filePath(QStringLiteral("server.pem"));
    const QString key = eigen.filePath(QStringLiteral("server-key.pem"));
    const QString ini = eigen.filePath(QStringLiteral("server.ini"));
    ASSERT_TRUE(QFile::copy(server.ordner + QStringLiteral("/server.pem"), pem));
    ASSERT_TRUE(QFile::copy(server.ordner + QStringLiteral("/server-key.pem"), key));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(QStringLiteral("[Dienst]\nAdresse=127.0.0.1\nPort=443\nZertifikat=%1\nSchluessel=%2\n"
                           "[Datenbank]\nVerbindung=%3\n[Zugang]\nIterationen=1000\n")
                .arg(pem, key, server.datenbank)
                .toUtf8());
    f.close();
    for (const QString& datei : {ini, key})
        ASSERT_TRUE(QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (root) {
        for (const QString& pfad : {eigen.path(), pem, key, ini})
            ASSERT_EQ(::chown(pfad.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0) << pfad.toStdString();
    }

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList aufruf{server.programm, QStringLiteral("--konfig"), ini};
    if (root)
        p.start(runuser, QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + aufruf);
    else
        p.start(aufruf[0], aufruf.mid(1));
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString ausgabe = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 1) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Der Server kann nicht auf 127.0.0.1:443 hören: Einen Port unter 1024 "
                                                "darf nur ein Prozess mit der Berechtigung CAP_NET_BIND_SERVICE "
                                                "öffnen")))
        << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("setcap cap_net_bind_service=+ep ")
                                 + QFileInfo(server.programm).canonicalFilePath()))
        << ausgabe.toStdString();
}

TEST(HoerFehler, JedeUrsacheWirdInEinemSatzGenannt)
{
    using S = QAbstractSocket;
    const QString programm = QStringLiteral("/usr/local/bin/kvr_server");
    const struct {
        const char* adresse;
        quint16 port;
        S::SocketError fehler;
        const char* wo;
        const char* grund;
    } faelle[] = {
        {"0.0.0.0", 443, S::SocketAccessError, "0.0.0.0:443",
         "Einen Port unter 1024 darf nur ein Prozess mit der Berechtigung CAP_NET_BIND_SERVICE öffnen, und der Server "
         "hat sie nicht. Als Dienst gibt sie ihm die systemd-Unit (AmbientCapabilities=CAP_NET_BIND_SERVICE), von Hand "
         "gestartet das Programm selbst (setcap cap_net_bind_service=+ep /usr/local/bin/kvr_server); siehe "
         "server/README.md."},
        {"127.0.0.1", 8443, S::SocketAccessError, "127.0.0.1:8443",
         "Das Betriebssystem verweigert dem Server diese Adresse."},
        {"0.0.0.0", 443, S::AddressInUseError, "0.0.0.0:443",
         "Die Adresse ist schon belegt: ein anderes Programm (oder ein zweiter kvr_server) hört dort bereits. "
         "Welches, zeigt „ss -ltnp 'sport = :443'“."},
        {"::1", 8443, S::AddressInUseError, "[::1]:8443", "Die Adresse ist schon belegt"},
        {"192.0.2.10", 443, S::SocketAddressNotAvailableError, "192.0.2.10:443",
         "Die Adresse 192.0.2.10 gehört keiner Netzwerkschnittstelle dieses Rechners. Tragen Sie in [Dienst] Adresse "
         "eine Adresse dieses Rechners ein (0.0.0.0 für alle)."},
        {"kvr.example.org", 443, S::HostNotFoundError, "kvr.example.org:443",
         "„kvr.example.org“ ist keine IP-Adresse. Tragen Sie in [Dienst] Adresse eine Adresse dieses Rechners ein "
         "(0.0.0.0 für alle)."},
        {"::", 443, S::UnsupportedSocketOperationError, "[::]:443",
         "Diese Art von Adresse (IPv4 oder IPv6) unterstützt dieser Rechner nicht."},
        {"127.0.0.1", 8443, S::UnknownSocketError, "127.0.0.1:8443", "Das Betriebssystem meldet „Unknown error“."},
    };
    for (const auto& f : faelle) {
        const QString text = hoerFehler(QString::fromLatin1(f.adresse), f.port, f.fehler,
                                        QStringLiteral("Unknown error"), programm);
        const QString anfang = QStringLiteral("Der Server kann nicht auf %1 hören: ").arg(QString::fromLatin1(f.wo));
        EXPECT_TRUE(text.startsWith(anfang + QString::fromUtf8(f.grund))) << text.toStdString();
    }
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

// The program's connection test before it has a club carries no
// credentials. The server answers it as before (401, which tells the
// program that it reached the server), but its log line says what it is,
// and it is no failed login: the club's login from the same address is
// checked at once after several of them. Credentials that name no club
// stay a refused login.
TEST_F(Betrieb, EinVerbindungstestOhneAnmeldedatenStehtAlsErreichbarkeitspruefungImProtokoll)
{
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Zugang]"), QStringLiteral("Fehlversuche_frei=1"),
                           QStringLiteral("Sperre_Hoechst_Sekunden=60")});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    eigener.weitereAusgabe();

    // The start screen's test, as the program sends it before a club is
    // chosen; a refusal for a while would not be waited out.
    serverWechseln(eigener.port());
    delete DServer;
    DServer = new TDServer();
    AktVereinsnummer.clear();
    DServer->RestServer().getRestCon().WartenAufServer = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ServerVerbindungPruefen()) << i;
    // One without any Authorization field.
    {
        Roh r(eigener.port(), server.ca);
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest));
        EXPECT_EQ(r.lesen().status, 401);
    }
    {
        Roh r(eigener.port(), server.ca);
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, zugang(nummer)));
        EXPECT_EQ(r.lesen().status, 200);
    }
    // Credentials of no club, from another address.
    {
        Roh r(eigener.port(), server.ca, QStringLiteral("127.0.0.7"));
        ASSERT_TRUE(r.verbunden());
        r.senden(anfrage("GET", kTest, "Authorization: Basic " + QByteArray("KS_fremd:falsch").toBase64() + "\r\n"));
        EXPECT_EQ(r.lesen().status, 401);
    }

    const QString log = protokollBisHier(eigener);
    EXPECT_EQ(log.count(QStringLiteral("GET Verbindungstest 401: Erreichbarkeitsprüfung ohne Anmeldedaten (ein "
                                       "Arbeitsplatz prüft, ob der Server antwortet); keine abgelehnte Anmeldung.")),
              4)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("GET Verbindungstest 401: Die Anmeldung am Server wurde abgelehnt.")), 1)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral(" 429 "))) << log.toStdString();
}

} // namespace
