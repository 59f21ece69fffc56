// The club's data on the server: the save cycle with its numbered versions
// and history, the downloads into the local copy, periods deleted on the
// server, the forced reset of the write lock and the server's users.

#include "DatenFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/MyCrypt.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Settings.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/net/HttpClient.h"
#include "platform/sql/MemTable.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <limits>

namespace {

using server_daten::Daten;
using server_daten::kEigener;

// Takes one period through the whole cycle: the save raises period and donors from version 1 to 2,
// the local copy is wiped, the download has to restore it row by row, and a second save makes
// version 3. Later checks build on the numbers of the earlier ones, so the order of the steps
// matters.
TEST_F(Daten, DieSicherungLaedtNummerierteVersionenHochUndDerDownloadStelltSieHer)
{
    ASSERT_TRUE(ladenUndSpeichern(p1)) << env->messages().messagesShown.join(u'|').toStdString();
    const QString stempel = QStringLiteral("20240615-090100125");
    const QString p = QString::number(p1);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"),
                           QStringLiteral("vereinsstamm, begin_wj, ende_wj, version_nummer, version_datum")),
              QStringList{QStringLiteral("vereinsstamm=%1|begin_wj=2023-01-01|ende_wj=2023-12-31|version_nummer=2|"
                                         "version_datum=%2")
                              .arg(p, stempel)});
    // The donors belong to the club and not to a period, so their blob stands under vereinsstamm 0
    // with art_buchungen_spender 2, while the period's blob carries its own id and art 1.
    EXPECT_EQ(blobs(), (QStringList{QStringLiteral("vereinsstamm=%1|version=2|art_buchungen_spender=1").arg(p),
                                    QStringLiteral("vereinsstamm=0|version=2|art_buchungen_spender=2")}));
    // The first two history rows come from the club's creation and are skipped; the save itself
    // adds one row for the period and one for the donors.
    EXPECT_EQ(historie().mid(2),
              (QStringList{QStringLiteral("vereinsstamm=%1|version=2|datenart=schreiben Buchhaltung").arg(p),
                           QStringLiteral("vereinsstamm=0|version=2|datenart=schreiben Spender")}));
    // A finished save also gives the write lock back, so no write_nutzer may remain, and the
    // donors' number on the server has moved on with the period's.
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=NULL|version_spender=2"));
    // Number and stamp are noted locally as well. Later downloads compare them with the server's
    // to decide whether the period is due.
    EXPECT_EQ(lokalerWert(QStringLiteral("select server_version from vereinsstamm where id = ") + p), 2);
    EXPECT_EQ(env->db().scalar(QStringLiteral("select version_datum from vereinsstamm where id = ") + p).toString(),
              stempel);

    // A second workstation of the club: its copy is gone, the download
    // brings back every row.
    const QStringList vorher = abbild(p1);
    // These tables refer to a period by vereinsstamm_id, so they are emptied before vereinsstamm
    // itself and no row is left pointing at a deleted period in between.
    for (const char* t : {"dokumente", "buchungen", "ktoplan"})
        env->db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    env->db().exec(QStringLiteral("delete from vereinsstamm"));
    env->db().exec(QStringLiteral("delete from spender"));
    // Donors are fetched only when the server's number is higher than the local one. With 0
    // against the server's 2 they are due; had the 2 been left, the emptied table would stay
    // empty.
    env->db().exec(QStringLiteral("update vereine set version_spender = 0"));
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer))
        << env->messages().messagesShown.join(u'|').toStdString();
    // The image is compared as a whole with the one taken before the deletes, so a lost row or a
    // changed value in a restored one fails here.
    EXPECT_EQ(abbild(p1), vorher);
    EXPECT_EQ(lokalerWert(QStringLiteral("select version_spender from vereine")), 2);
    EXPECT_TRUE(env->db().foreignKeysOn());

    // Nothing is due afterwards: a local change stays.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'lokal' where id = ?"), {p1 * 100 + 1});
    // The remark changed above serves as a probe: a download that fetched the period again would
    // overwrite it with the server's text. It survives because the local version and stamp equal
    // the registered ones.
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}),
              QStringLiteral("lokal"));

    // An unchanged period still uploads the next version; the old blobs go.
    env->now = env->now.addSecs(60);
    ASSERT_TRUE(ladenUndSpeichern(p1));
    // Only version 3 is left for the period and for the donors: a save removes the blobs of the
    // version before it, so the server holds one blob for each.
    EXPECT_EQ(blobs(), (QStringList{QStringLiteral("vereinsstamm=%1|version=3|art_buchungen_spender=1").arg(p),
                                    QStringLiteral("vereinsstamm=0|version=3|art_buchungen_spender=2")}));
    // Two rows from the club's creation and two from each of the two saves make six.
    EXPECT_EQ(historie().size(), 6);
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=NULL|version_spender=3"));
}

// Fills the history with 22 old rows, five of them steps back, and then logs one more entry, which
// triggers the trimming. Ordinary rows are limited to the 18 newest; steps back do not count
// towards that limit and are kept.
TEST_F(Daten, DieHistorieBehaeltDieAchtzehnNeuesten)
{
    // The oldest rows hold steps back among ordinary ones; the steps back
    // stay whatever their age.
    const QMap<int, QString> rueckschritte{{0, QStringLiteral("Spender zurückgesetzt")},
                                           {1, QStringLiteral("Periode zurückgesetzt")},
                                           {3, QStringLiteral("Datensicherung zurückgeladen")},
                                           {6, QStringLiteral("Periode gelöscht")},
                                           {7, QStringLiteral("Periode gelöscht (einzige Periode)")}};
    // The rows are written straight into the table, since HistorieProtokollieren would trim at
    // each call. Row i carries version i and second i, so a higher version means a newer row, and
    // the versions left over show which rows went.
    auto pg = server.verbinden();
    for (int i = 0; i < 22; ++i)
        pg->abfrage(QStringLiteral("insert into online_historie_xq (vereinsnummer, vereinsstamm, version, datenart, "
                                   "zeitpunkt) values ($1, '0', $2, $3, $4)"),
                    {verein, QString::number(i), rueckschritte.value(i, QStringLiteral("alt")),
                     QStringLiteral("2024-01-01 10:00:%1").arg(i, 2, 10, QLatin1Char('0'))});
    // This call adds the newest ordinary row, with version 3, and trims the rest. One new row, two
    // creation rows and 15 of the old ones make the 18.
    f().HistorieProtokollieren(QStringLiteral("7"), nummer, QStringLiteral("3"), QStringLiteral("schreiben Buchhaltung"));
    // The two rows of the club's creation are the newest ordinary ones
    // before it; of the others the 15 newest stay (from 5 on, 6 and 7 being
    // steps back).
    QStringList erwartet(2, QStringLiteral("version=1"));
    // Of the 22 rows 17 are ordinary: 2, 4, 5 and 8 to 21. The 15 newest of these begin at 5, so
    // only 2 and 4 are dropped; 0, 1 and 3 stay as steps back although they are older.
    for (int i = 0; i < 22; ++i)
        if (rueckschritte.contains(i) || i >= 5)
            erwartet << QStringLiteral("version=%1").arg(i);
    erwartet << QStringLiteral("version=3");
    EXPECT_EQ(serverZeilen(QStringLiteral("online_historie_xq"), QStringLiteral("version")), erwartet);
    // User, workstation and time are not passed in the call; the entry takes them from the current
    // user, the workstation's name and the test's clock.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_historie_xq"), QStringLiteral("nutzer, pckennung, zeitpunkt")).last(),
              QStringLiteral("nutzer=Kassenwart|pckennung=Arbeitsplatz A|zeitpunkt=2024-06-15 09:01:00"));
}

// A download also deletes: a period that has local rows but no registration on the server is
// removed with its bookings, accounts and documents, while the registered period keeps its rows.
TEST_F(Daten, EinePeriodeDieDerServerNichtMehrHatVerschwindetMitIhrenZeilen)
{
    // The second period exists in the local data file only. The save that follows uploads p1
    // alone, so to the download p2 looks like a period that was deleted on the server.
    periode(p2, 2024);
    ASSERT_TRUE(ladenUndSpeichern(p1));
    // One row is enough here, so that the count of 0 further down proves the table was emptied and
    // was not empty from the start.
    env->db().exec(QStringLiteral("insert into buchungen_statistik default values"));
    const QStringList bleibt = abbild(p1);
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(abbild(p1), bleibt);
    for (const char* t : {"buchungen", "ktoplan", "dokumente"})
        EXPECT_EQ(lokalerWert(QStringLiteral("select count(*) from %1 where vereinsstamm_id = %2")
                                  .arg(QLatin1String(t))
                                  .arg(p2)),
                  0)
            << t;
    EXPECT_EQ(lokalerWert(QStringLiteral("select count(*) from vereinsstamm where id = %1").arg(p2)), 0);
    EXPECT_EQ(lokalerWert(QStringLiteral("select count(*) from buchungen_statistik")), 0);
    EXPECT_TRUE(env->db().foreignKeysOn());
}

// A blob that cannot be deciphered must make the download fail as a whole for that period: the
// local rows stay, foreign keys are on afterwards, and the temporary folder is gone.
TEST_F(Daten, EinBeschaedigterBlobLaesstDiePeriodeWieSieWar)
{
    ASSERT_TRUE(ladenUndSpeichern(p1));
    const QStringList vorher = abbild(p1);
    auto pg = server.verbinden();
    // Another workstation's newer version that does not decipher.
    pg->abfrage(QStringLiteral("update online_datenbestand_xq set daten = convert_to('kaputt', 'UTF8') where "
                               "vereinsnummer = $1 and art_buchungen_spender = 1"),
                {verein});
    // The version number stays at 2, equal to the local one. The changed stamp alone makes the
    // period due; without this update the download would skip it and never touch the damaged blob.
    pg->abfrage(QStringLiteral("update online_registrierung_xq set version_datum = 'neuer' where vereinsnummer = $1"),
                {verein});
    // The messages of the save are dropped, so that the error code looked for below can only come
    // from the download.
    env->messages().messagesShown.clear();
    EXPECT_FALSE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(abbild(p1), vorher);
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("(Fehlercode 54854)")));
    EXPECT_TRUE(env->db().foreignKeysOn());
    EXPECT_FALSE(QFile::exists(env->dataFolder() + QStringLiteral("Tmp/Down_Online")));
}

// Runs the download with a local donor number above, equal to and below the server's 2. Only the
// lower one brings the server's donors; in the other two cases the local names stay.
TEST_F(Daten, SpenderKommenNurBeiHoehererServernummer)
{
    ASSERT_TRUE(ladenUndSpeichern(p1));   // server's donors: version 2
    const struct {
        int lokal;
        const char* nachname;
    } faelle[] = {{5, "lokal"}, {2, "lokal"}, {1, "Müller 1"}};
    for (const auto& fall : faelle) {
        // Every donor gets the same name, so the smallest name tells the outcome: it is still
        // 'lokal' if nothing was fetched, and the first donor's real name if the table was
        // replaced.
        env->db().exec(QStringLiteral("update spender set nachname = 'lokal'"));
        env->db().exec(QStringLiteral("update vereine set version_spender = ?"), {fall.lokal});
        ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
        EXPECT_EQ(env->db().scalar(QStringLiteral("select min(nachname) from spender")).toString(),
                  QString::fromUtf8(fall.nachname))
            << fall.lokal;
        // The local number ends at the server's 2 in all three cases. From 5 it is therefore set
        // back, although the donors themselves are not replaced.
        EXPECT_EQ(lokalerWert(QStringLiteral("select version_spender from vereine")), 2) << fall.lokal;
    }
}

// Plays a forced reset while another workstation holds the lock. The reset publishes the data as a
// new version and clears the lock; after that the earlier holder's save must fail and leave the
// server as it is.
TEST_F(Daten, DasZuruecksetzenVeroeffentlichtNeuUndDerAlteHalterSpeichertNicht)
{
    ASSERT_TRUE(ladenUndSpeichern(p1));
    // Workstation A takes the period and stays away.
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    // Entering the version state for writing notes the number the next save will use, one above
    // the server's: after the first save the server has 2, so 3 is expected locally.
    ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
    EXPECT_EQ(lokalerWert(QStringLiteral("select server_version from vereinsstamm")), 3);

    // The administrator at workstation B resets it.
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"));
    AktNutzer = QStringLiteral("Administrator");
    // The reset uploads period and donors as version 3 and frees the lock in one call. The history
    // names both as reset, so they can be told from ordinary saves.
    ASSERT_TRUE(f().ServerBlockierungZuruecksetzen(nummer));
    const QString p = QString::number(p1);
    EXPECT_EQ(blobs(), (QStringList{QStringLiteral("vereinsstamm=%1|version=3|art_buchungen_spender=1").arg(p),
                                    QStringLiteral("vereinsstamm=0|version=3|art_buchungen_spender=2")}));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer, version_datum")),
              QStringList{QStringLiteral("version_nummer=3|version_datum=20240615-090100125")});
    // Four rows come before these: two from the club's creation and two from the save at the
    // start.
    EXPECT_EQ(historie().mid(4),
              (QStringList{QStringLiteral("vereinsstamm=%1|version=3|datenart=Periode zurückgesetzt").arg(p),
                           QStringLiteral("vereinsstamm=0|version=3|datenart=Spender zurückgesetzt")}));
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=NULL|version_spender=3"));

    // A's save refuses and takes no lock; its next download finds nothing due.
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"));
    AktNutzer = QStringLiteral("Kassenwart");
    env->messages().messagesShown.clear();
    // The save has to notice that the lock is no longer its own. Taking it again without asking
    // would let this workstation overwrite what the reset published, which is why the lock is
    // checked once more right after.
    EXPECT_FALSE(f().OnlineSIcherungSpeichern());
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("(Code 1787)")));
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=NULL|version_spender=3"));
    // The same probe as in the first test: a local remark that would be lost if the download
    // judged the period to be due.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'lokal' where id = ?"), {p1 * 100 + 1});
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}),
              QStringLiteral("lokal"));
}

// The server is unreachable when the program closes. The user gets one message naming the period
// that was not sent, the lock stays on the server, and the next login at this workstation
// recognises the lock and uploads the change.
TEST_F(Daten, EinServerDerBeimSchliessenFehltGibtEineMeldungUndDieNaechsteAnmeldungLaedtHoch)
{
    // The period is loaded for writing and changed here.
    AktVereinsstammID = p1;
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'am Abend' where id = ?"), {p1 * 100 + 1});

    // The server goes down: nobody answers at its address any more.
    const auto verbindungAuf = [&](quint16 port) {
        // The settings have to be written and reloaded before the new TDServer is made, so that it
        // starts with the new port. DServer is a plain owning pointer, so the old object is
        // deleted here.
        server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(port)});
        Settings::load(env->dataFolder());
        delete DServer;
        DServer = new TDServer();
    };
    // Listening without a given port lets the system pick a free one. Once the socket is closed
    // again nobody listens there, so a connection is refused at once and does not run into a
    // timeout.
    QTcpServer frei;
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
    const quint16 tot = frei.serverPort();
    frei.close();
    verbindungAuf(tot);
    env->messages().texts.clear();
    // The save of the program's end.
    EXPECT_FALSE(f().OnlineSIcherungSpeichern(true));
    // The host refuses the connection: its server does not answer.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu "
                                         "gestartet oder gewartet. Ihre Änderungen an folgenden Daten konnten "
                                         "daher nicht auf den Server übertragen werden: Buchungsperiode "
                                         "01.01.2023 - 31.12.2023.\r\rDie Daten bleiben auf diesem Arbeitsplatz "
                                         "gespeichert und werden bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz "
                                         "auf den Server übertragen.")});

    // Back again: the next login here finds its own lock and uploads the change.
    verbindungAuf(server.port);
    // Nothing of the failed save reached the server: the lock still names this user, and the
    // donors' number is the one from the club's creation.
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=Kassenwart|version_spender=1"));
    // The server answers that the lock belongs to this very workstation and user. That answer lets
    // the login go on to upload the leftover changes.
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kEigener);
    ASSERT_TRUE(f().upload_daten_wenn_lokal_vorhanden(nummer));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer")),
              QStringList{QStringLiteral("version_nummer=2")});
    // The local remark is overwritten and the version set to 0 to force a download. If 'am Abend'
    // comes back, it can only have come from the server.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'überschrieben'"));
    env->db().exec(QStringLiteral("update vereinsstamm set server_version = 0"));
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}),
              QStringLiteral("am Abend"));
}

// From a given request of the program on, nobody answers at the server's
// address any more, as when the server is stopped; before it, the requests
// go to the server. Each request is noted by what it does ("apiGet
// online_status_xq", "apiPost mtonline_vereine_xq", ...).
class ServerWeg : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override
    {
        // The request is noted before weg() is asked, so the count already includes the current
        // one, and refused requests appear in the list too.
        anfragen << QStringLiteral("GET ") + url.path();
        return weg() ? abgewiesen() : echt->get(url, kopf, ms);
    }
    HttpReply send(const Request& r) override
    {
        anfragen << was(r);
        return weg() ? abgewiesen() : echt->send(r);
    }
    // Passed on even when the server counts as gone; it is no request, so it is neither noted nor
    // counted.
    void resetConnections() override { echt->resetConnections(); }

    // The fetcher that was installed before this one. It is filled right after installing, from
    // the return value of setHttpFetcher, and has to be there before the first request that is let
    // through.
    std::unique_ptr<HttpFetcher> echt;
    qsizetype durch = std::numeric_limits<qsizetype>::max();   // requests that still reach the server
    QStringList anfragen;

private:
    // With durch = 3 the first three requests pass and the fourth is refused, as are all after it;
    // with 0 the very first is refused. The default lets every request through.
    bool weg() const { return anfragen.size() > durch; }
    static HttpReply abgewiesen()
    {
        HttpReply r;
        // The failure kind is set as for a host that refuses the connection, which the program
        // reports as a server that does not answer.
        r.failure = HttpFailure::Refused;
        r.error = QStringLiteral("Verbindung verweigert");
        return r;
    }
    // Gives each request a short label, so that a test can tell the kinds of requests apart and
    // find the first of each kind.
    static QString was(const Request& r)
    {
        namespace sp = server_protokoll;
        const QByteArray pfad = r.url.path(QUrl::FullyEncoded).toLatin1();
        // A POST names its table in the JSON body, so the label is taken from there.
        if (r.method == "POST") {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("\"MEMTABLENAME\":\"(\\w+)\"")).match(QString::fromLatin1(r.body));
            return QStringLiteral("apiPost ") + m.captured(1);
        }
        // Other calls than the SQL read carry no query in the path; the last path segment is label
        // enough.
        if (!pfad.startsWith(sp::kPfadGet))
            return QString::fromLatin1(pfad.mid(pfad.lastIndexOf('/') + 1));
        // The path holds the percent-encoded query. Its first seven characters select the key, and
        // the rest is the enciphered SQL, which is deciphered with the session key because the
        // table's name is not readable otherwise.
        const QString asql = QString::fromUtf8(QByteArray::fromPercentEncoding(pfad.mid(qstrlen(sp::kPfadGet))));
        const QString sql =
            TMyCryptAES::Entschluesseln(asql.mid(7), SchluesselFuerArt(asql.left(7), Sitzungsschluessel));
        return QStringLiteral("apiGet ")
            + QRegularExpression(QStringLiteral("from (\\w+)"), QRegularExpression::CaseInsensitiveOption)
                  .match(sql)
                  .captured(1);
    }
};

// Lets the server vanish at each distinct moment of a closing save. Whatever the moment, there is
// at most one message, it fits what really reached the server, and the next login completes what
// is missing. A first undisturbed save supplies the list of moments.
TEST_F(Daten, EinServerDerWaehrendDesSchliessensWegfaelltGibtGenauEineMeldung)
{
    const QString nichtErreichbar = QStringLiteral(
        "Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder gewartet. Ihre "
        "Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen werden: Buchungsperiode "
        "01.01.2023 - 31.12.2023.\r\rDie Daten bleiben auf diesem "
        "Arbeitsplatz gespeichert und werden bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz auf den Server "
        "übertragen.");
    const QString nichtFreigegeben = QStringLiteral(
        "Ihre Änderungen wurden auf den Server übertragen. Danach war der Server nicht mehr erreichbar, daher konnten "
        "die Schreibrechte nicht freigegeben werden; das geschieht bei Ihrer nächsten Anmeldung an diesem "
        "Arbeitsplatz.");
    // Gone after the period went up and before the donors did.
    const QString spenderFehlen = QStringLiteral(
        "Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder gewartet. Die "
        "Buchungsperiode 01.01.2023 - 31.12.2023 wurde noch auf den Server übertragen, die Spender nicht mehr.\r\rDie "
        "Spender bleiben auf diesem Arbeitsplatz gespeichert und werden bei Ihrer nächsten Anmeldung an diesem "
        "Arbeitsplatz auf den Server übertragen; bis dahin bleiben die Schreibrechte bei diesem Arbeitsplatz.");
    QList<qint64> codes;
    // The tag is recorded at each resize, because a later step could set it again before the test
    // looks. 100 is the code with which the program is ended, which must not happen here.
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([&] { codes << Form_DataCon->Rec_SubRoutinen.tag(); });
    AktVereinsstammID = p1;
    const auto schliessen = [&](qsizetype durch) {
        // The raw pointer stays usable while the fetcher is installed: setHttpFetcher takes
        // ownership of it and hands back the one before, which is kept in echt for passing on and
        // for restoring.
        auto* weg = new ServerWeg;
        weg->durch = durch;
        weg->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(weg));
        env->messages().texts.clear();
        codes.clear();
        const bool gespeichert = f().OnlineSIcherungSpeichern(true);
        // Copied before the next line, since putting the old fetcher back destroys the ServerWeg
        // object together with its list.
        const QStringList anfragen = weg->anfragen;
        setHttpFetcher(std::move(weg->echt));
        return std::pair{gespeichert, anfragen};
    };
    const auto periodeNehmen = [&] {
        // The clock moves on a minute, so each round's save gets a stamp of its own and the time
        // noted for an unsent end belongs to this round.
        env->now = env->now.addSecs(60);
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
    };
    const auto abschluss = [&] {
        return env->db().scalar(QStringLiteral("select abschluss_ungesendet from vereine")).toString();
    };

    // The moments at which the server can go: before each first request of
    // its kind in a whole save, and before its last request.
    ASSERT_NO_FATAL_FAILURE(periodeNehmen());
    // An undisturbed save is recorded first. Its requests are the timetable for the rounds below,
    // which assume that each later save sends the same sequence.
    const auto [ganz, anfragen] = schliessen(std::numeric_limits<qsizetype>::max());
    ASSERT_TRUE(ganz);
    QList<qsizetype> momente;
    // Index i means that i requests still pass and the one at i is the first refused. For labels
    // a, b, a, c, b the moments are 0, 1, 3 and 4: the first a, b and c, and the last request.
    for (qsizetype i = 0; i < anfragen.size(); ++i)
        if (anfragen.indexOf(anfragen[i]) == i || i == anfragen.size() - 1)
            momente << i;
    // Guards against an empty or very short recording, with which the loop below would pass
    // without testing much.
    ASSERT_GT(momente.size(), 8) << anfragen.join(u',').toStdString();

    QString zuletzt;
    for (const qsizetype durch : momente) {
        SCOPED_TRACE(QStringLiteral("der Server fehlt ab Anfrage %1 von %2 (%3)")
                         .arg(durch + 1)
                         .arg(anfragen.size())
                         .arg(anfragen[durch])
                         .toStdString());
        // Each round starts by taking the lock anew. This works only because the round before
        // ended with the lock given back, either by the save itself or by the release at the
        // loop's end.
        ASSERT_NO_FATAL_FAILURE(periodeNehmen());
        // Every round writes a different remark, so the last check can tell that the final change
        // arrived and not one of an earlier round.
        zuletzt = QStringLiteral("Abend %1").arg(durch);
        env->db().exec(QStringLiteral("update buchungen set bemerkung = ? where id = ?"), {zuletzt, p1 * 100 + 1});
        const auto [gespeichert, gefragt] = schliessen(durch);
        (void)gefragt;
        EXPECT_FALSE(codes.contains(100));
        // A save can succeed although the server went away: the requests after the lock's release
        // are not needed for the result.
        if (gespeichert) {
            // Gone only once the lock was given back: nothing to tell.
            EXPECT_EQ(env->messages().texts, QStringList());
            EXPECT_EQ(sperrnutzer().section(u'|', 0, 0), QStringLiteral("write_nutzer=NULL"));
            EXPECT_EQ(abschluss(), QString());
            continue;
        }
        ASSERT_EQ(env->messages().texts.size(), 1) << env->messages().texts.join(u'|').toStdString();
        const QString meldung = env->messages().texts.value(0);
        EXPECT_TRUE(meldung == nichtErreichbar || meldung == nichtFreigegeben || meldung == spenderFehlen)
            << meldung.toStdString();
        // The lock stays here, and the end is marked as a proper one.
        EXPECT_EQ(sperrnutzer().section(u'|', 0, 0), QStringLiteral("write_nutzer=Kassenwart"));
        // The time of the proper end is kept in the data file to the minute. In the successful
        // case above the field is empty instead.
        EXPECT_EQ(abschluss(), env->now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // The next login here sends what is left and gives the lock back;
        // what the message said was up is not sent again.
        const QStringList stand =
            serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer"));
        // The lock must still be recognised as this workstation's own; otherwise the leftover
        // changes could not be uploaded.
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kEigener);
        ASSERT_TRUE(f().upload_daten_wenn_lokal_vorhanden(nummer));
        // With these two messages the period had already gone up, so the login must not raise its
        // registered version again. With the third message nothing is compared, since an upload is
        // due there.
        if (meldung == nichtFreigegeben || meldung == spenderFehlen) {
            EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer")), stand);
        }
        // Gives the lock back so that the next round can take it as a free one.
        ASSERT_EQ(f().ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
    }
    // Whatever went when, the last change is the server's.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'überschrieben'"));
    // Version 0 makes the period due, and the overwritten remarks prove that the text compared
    // below comes from the server.
    env->db().exec(QStringLiteral("update vereinsstamm set server_version = 0"));
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}),
              zuletzt);
}

// A restore asks no server, whether one is there or not: its own message is
// the only one, and the server's history stays as it was. The save notes
// the restore's step back, for the period and for the donors, under the
// version that carries the restored data.
TEST_F(Daten, EinZurueckladenFragtKeinenServerUndDasSpeichernNotiertSeinenRueckschritt)
{
    // Four restores run in a row under one lock, of the period and of the donors, each with and
    // without a server. Not one may send a request; only the save at the end tells the server
    // about them.
    AktVereinsstammID = p1;
    AktVereinsnummer = nummer;
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
    TFrame_Sys_Datensicherung maske;
    const QString datei = env->dataFolder() + QStringLiteral("Stand");
    // The backup is written before the first round, so all four rounds restore the same state.
    ASSERT_TRUE(maske.SicherungSchreiben(datei, Form_Verschl_XQ->GK_PASS_OFFLINE(nummer), 0, verein, 1));
    const QStringList vorher = historie();
    const struct {
        bool spender;
        bool serverWeg;
    } faelle[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.spender ? "Spender" : "Periode") + (fall.serverWeg ? ", Server weg" : ""));
        auto* weg = new ServerWeg;
        // With 0 even the first request would be refused. The expectation is stricter, though: no
        // request at all, in either case.
        if (fall.serverWeg)
            weg->durch = 0;
        weg->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(weg));
        // Answers are queued in advance: the file for the file dialog and a Yes for the question
        // the restore asks.
        env->dialogs().answers = {datei};
        env->messages().answers = {QMessageBox::Yes};
        // A donor taken up after the backup: the donors differ, so the restore asks.
        if (fall.spender)
            zeile(QStringLiteral("spender"), {{QStringLiteral("id"), verein * 10 + 9},
                                              {QStringLiteral("zaehler_verein"), 9},
                                              {QStringLiteral("vereinsnummer"), verein},
                                              {QStringLiteral("nachname"), QStringLiteral("Nach der Sicherung")}});
        maske.Bildschirmbereiten();
        maske.CornerButtonHerstellenClick(nullptr);
        // Cleared after the file was opened, so that only the messages of the restore itself are
        // counted.
        env->messages().texts.clear();
        const QDir backup(Datenpfad + QStringLiteral("Backup"));
        const QStringList muster{QStringLiteral("*_vor_Ruecksicherung_*")};
        // The copies already present are listed first. The restore saves the current data before
        // replacing them, and the one file added to this list is the copy its message has to name.
        const QStringList kopien = backup.entryList(muster, QDir::Files);
        // One handler serves both buttons; the sender passed in decides whether the donors or the
        // period are restored.
        maske.CB_Buchungsperiode_ladenClick(fall.spender ? maske.CB_Spender_laden : maske.CB_Buchungsperiode_laden);
        const QStringList anfragen = weg->anfragen;
        // The real fetcher goes back in before the checks, so a failing assertion cannot leave the
        // substitute installed for the next test.
        setHttpFetcher(std::move(weg->echt));
        EXPECT_EQ(anfragen, QStringList());
        ASSERT_EQ(env->messages().texts.size(), 2) << env->messages().texts.join(u'|').toStdString();
        // The restore's own message: done, and where the data before it are kept.
        QStringList neu = backup.entryList(muster, QDir::Files);
        for (const QString& k : kopien)
            neu.removeAll(k);
        ASSERT_EQ(neu.size(), 1);
        EXPECT_EQ(env->messages().texts.value(1),
                  SicherungMeldung::erfolgreich() + SicherungMeldung::vorherGesichert(backup.filePath(neu[0])));
        // The server learns nothing of a restore at the time it happens; the note waits for the
        // save.
        EXPECT_EQ(historie(), vorher);
    }
    ASSERT_TRUE(f().OnlineSIcherungSpeichern()) << env->messages().messagesShown.join(u'|').toStdString();
    const QString p = QString::number(p1);
    const QStringList notiert{
        QStringLiteral("vereinsstamm=%1|version=2|datenart=Datensicherung zurückgeladen").arg(p),
        QStringLiteral("vereinsstamm=%1|version=2|datenart=schreiben Buchhaltung").arg(p),
        QStringLiteral("vereinsstamm=0|version=2|datenart=Datensicherung zurückgeladen"),
        QStringLiteral("vereinsstamm=0|version=2|datenart=schreiben Spender")};
    // Period and donors were restored twice each, yet each step back is noted once, directly
    // before the ordinary entry and under the same version 2.
    EXPECT_EQ(historie(), vorher + notiert);
}

// Unlike the reset test above, the lock is taken here without entering the period's version state.
// The reset then leaves the period's registration at 2 and raises only the donors from 2 to 3.
TEST_F(Daten, ZuruecksetzenOhneGeladenePeriodeVeroeffentlichtNurDieSpender)
{
    ASSERT_TRUE(ladenUndSpeichern(p1));
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f().ServerBlockierungZuruecksetzen(nummer));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer")),
              QStringList{QStringLiteral("version_nummer=2")});
    EXPECT_EQ(sperrnutzer(), QStringLiteral("write_nutzer=NULL|version_spender=3"));
}

// Neither upload may run without the lock. Both return false, the program is told to end with code
// 100, and the server keeps version 1 with both its blobs.
TEST_F(Daten, EinUploadOhneEigeneSperreBeendetDasProgrammVorDemSenden)
{
    EXPECT_FALSE(f().BuchungsdatenAufServerSchreiben(QString::number(p1)));
    EXPECT_FALSE(f().SpenderAufServerSchreiben(nummer));
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("(Fehlercode 65632)")));
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 100);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer")),
              QStringList{QStringLiteral("version_nummer=1")});
    EXPECT_EQ(blobs().join(u' ').count(QStringLiteral("version=1")), 2);
    // The refusal comes before the upload is prepared or leaves no trace of it: no temporary
    // upload folder remains.
    EXPECT_FALSE(QFile::exists(env->dataFolder() + QStringLiteral("Tmp/Ueber_Online")));
}

// A load replaces the club's local users as a set, so one known only here disappears. If the
// server cannot be reached, the local users have to stay exactly as they were.
TEST_F(Daten, DieServernutzerErsetzenDieLokalen)
{
    zeile(QStringLiteral("nutzer"), {{QStringLiteral("id"), 1},
                                     {QStringLiteral("zaehler"), 1},
                                     {QStringLiteral("vereinsnummer"), verein},
                                     {QStringLiteral("nutzer"), QStringLiteral("Alt")}});
    // Puts the administrator on the server first, so that the load has a user to bring and the old
    // local one can be seen to go.
    ASSERT_TRUE(f().AdministratordatenAufServerSchreiben(nummer, QStringLiteral("Geh3im!pass")));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer, lesen_schreiben_admin")),
              QStringList{QStringLiteral("nutzer=Administrator|lesen_schreiben_admin=3")});
    ASSERT_TRUE(f().NutzerVomServerLaden(nummer));
    const QStringList z = lokal(QStringLiteral("nutzer"), QStringLiteral("vereinsnummer = ") + nummer);
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(env->db().scalar(QStringLiteral("select nutzer from nutzer")).toString(), QStringLiteral("Administrator"));
    // The password travels and is stored as a hash, so it is checked by matching and not by
    // comparing texts.
    EXPECT_TRUE(crypto::passwordMatchesHash(env->db().scalar(QStringLiteral("select passwort from nutzer")).toString(),
                                            QStringLiteral("Geh3im!pass")));

    // Without a server the local users stay, with a message; the
    // administrator write says it failed.
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Host=")});
    Settings::load(env->dataFolder());
    // The server object is made anew after the settings were reloaded, so the calls below work
    // with the changed settings.
    delete DServer;
    DServer = new TDServer();
    env->messages().messagesShown.clear();
    EXPECT_FALSE(f().NutzerVomServerLaden(nummer));
    EXPECT_FALSE(f().AdministratordatenAufServerSchreiben(nummer, QStringLiteral("x")));
    // The whole rows are compared, so a load that emptied the table before it noticed the failure
    // would show up here.
    EXPECT_EQ(lokal(QStringLiteral("nutzer"), QStringLiteral("vereinsnummer = ") + nummer), z);
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(
        QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server geladen werden.")));
}

// The save returns true although nothing is sent, so a caller must not read that result as proof
// of an upload. The server keeps both blobs of version 1 and no lock is taken.
TEST_F(Daten, DieSicherungEinesLesendenOderOfflineNutzersTutNichts)
{
    AktVereinsstammID = p1;
    for (const auto& [modus, lesen] : {std::pair{1, 1}, std::pair{2, 2}}) {
        OnlineModus = modus;
        NurLesen = lesen;
        EXPECT_TRUE(f().OnlineSIcherungSpeichern());
    }
    EXPECT_EQ(blobs().join(u' ').count(QStringLiteral("version=1")), 2);
    EXPECT_TRUE(sperrnutzer().startsWith(QStringLiteral("write_nutzer=NULL|")));
}

// When the last period goes, the club's rows leave four tables on the server. The history survives
// and gains one entry: two from the creation, two from the save and this one make five.
TEST_F(Daten, DieEinzigePeriodeLoeschenEntferntDenVereinAufDemServerAberNichtDieHistorie)
{
    ASSERT_TRUE(ladenUndSpeichern(p1));
    // Without this step the users' table would hold no row for the club, and finding it empty
    // afterwards would prove nothing.
    ASSERT_TRUE(f().AdministratordatenAufServerSchreiben(nummer, QStringLiteral("Geh3im!pass")));
    ASSERT_TRUE(f().PeriodeAufServerLoeschen(QString::number(p1)));
    for (const char* t : {"online_vereine_xq", "online_registrierung_xq", "online_datenbestand_xq", "online_nutzer_xq"})
        EXPECT_TRUE(serverZeilen(QString::fromLatin1(t), QStringLiteral("vereinsnummer")).isEmpty()) << t;
    EXPECT_EQ(historie().last(),
              QStringLiteral("vereinsstamm=%1|version=0|datenart=Periode gelöscht (einzige Periode)").arg(p1));
    EXPECT_EQ(historie().size(), 5);
}

// ---- two workstations saving one period at once (after a forced reset of
// the lock, say): the server keeps the registered version with its data.

// Another workstation of the club in this process, with a session of its
// own; the steps of a save, each sent as the program sends it.
class Nebenan {
public:
    explicit Nebenan(qint64 verein) : m_nummer(QString::number(verein))
    {
        // ServerZugangEinrichten works on the global DServer, so that is pointed at this object's
        // server for the one call and then put back. The program under test keeps its own session
        // and this object gets a second one.
        TDServer* eigener = DServer;
        DServer = &m_server;
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        DServer = eigener;
    }
    bool blobSenden(qint64 periode, qint64 version, const QByteArray& daten)
    {
        MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
        // Rows of the same version are read first, so that their removal is sent together with the
        // new row in one post, as when a save replaces a leftover of that version.
        if (!lesen(m, blobs(periode) + QStringLiteral(" and version = %1 and art_buchungen_spender = 1").arg(version)))
            return false;
        alleEntfernen(m);
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), m_nummer.toLongLong());
        m.setValue(QStringLiteral("vereinsstamm"), periode);
        m.setValue(QStringLiteral("version"), version);
        m.setValue(QStringLiteral("art_buchungen_spender"), 1);
        m.setValue(QStringLiteral("daten"), daten);
        m.post();
        return senden(m);
    }
    // Changes only the number of the existing registration. It returns false if the period is not
    // registered, and also if the server refuses the raise, which the tests rely on.
    bool erhoehen(qint64 periode, qint64 version)
    {
        MemTable m(QStringLiteral("mtonline_registrierung_xq"));
        if (!lesen(m, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = %1 and vereinsstamm "
                                     "= %2")
                          .arg(m_nummer)
                          .arg(periode))
            || m.isEmpty())
            return false;
        m.first();
        m.edit();
        m.setValue(QStringLiteral("version_nummer"), version);
        m.post();
        return senden(m);
    }
    // The clean-up after a save: every blob of the period's bookings except the given version is
    // removed. With version 2, blobs 1 and 3 go.
    bool bereinigen(qint64 periode, qint64 version)
    {
        MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
        if (!lesen(m, blobs(periode) + QStringLiteral(" and version <> %1 and art_buchungen_spender = 1").arg(version)))
            return false;
        alleEntfernen(m);
        return senden(m);
    }

private:
    static void alleEntfernen(MemTable& m)
    {
        // Goes by the remaining count and always takes the first row, since removing rows while
        // stepping through the table would shift the position.
        while (m.recordCount() > 0) {
            m.first();
            m.remove();
        }
    }
    // The common part of the queries; callers append their conditions on version and kind, so it
    // must end inside the where clause.
    QString blobs(qint64 periode) const
    {
        return QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = %1 and vereinsstamm = %2")
            .arg(m_nummer)
            .arg(periode);
    }
    bool lesen(MemTable& m, const QString& sql)
    {
        m.setSql(sql);
        return m_server.apiGetDataMT(m, QStringLiteral("KVR_KS1"), false);
    }
    bool senden(MemTable& m) { return m_server.apiPostDataMT(m, QStringLiteral("KVR_KS1"), QString(), false); }

    // Belongs to this object and is used directly by lesen and senden, without the global DServer.
    TDServer m_server;
    QString m_nummer;
};

// Prepares a save that another workstation can interrupt. The lock is taken and the local number
// stands at 2, one above the server's 1; the fetcher put in between runs a test's steps at chosen
// requests of this workstation.
class Zugleich : public Daten {
protected:
    void SetUp() override
    {
        Daten::SetUp();
        // This workstation took the period for writing before the reset.
        AktVereinsstammID = p1;
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
        einschub = new Einschub;
        // Ownership goes to setHttpFetcher, and the pointer kept in the fixture serves to add
        // steps and to give the real fetcher back.
        einschub->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(einschub));
        env->messages().messagesShown.clear();
    }
    void TearDown() override
    {
        // The real fetcher is restored before the base class tidies up. The call destroys the
        // inserted one, so einschub must not be used after it.
        setHttpFetcher(std::move(einschub->echt));
        Daten::TearDown();
    }
    // The registered version and the data of each blob of the period.
    QStringList stand()
    {
        QStringList z = serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer"));
        auto db = server.verbinden();
        const PgErgebnis e = db->abfrage(QStringLiteral("select version, daten from online_datenbestand_xq where "
                                                        "vereinsnummer = $1 and art_buchungen_spender = 1 order by "
                                                        "version"),
                                         {verein});
        // The other workstation's data begin with "W1" in plain bytes; whatever does not is
        // counted as written here. The result reads for example "version_nummer=2", "1:hier",
        // "2:W1".
        for (int i = 0; i < e.zeilen(); ++i)
            z << QStringLiteral("%1:%2").arg(e.wert(i, 0).toLongLong()).arg(
                e.wert(i, 1).toByteArray().startsWith("W1") ? QStringLiteral("W1") : QStringLiteral("hier"));
        return z;
    }
    bool gemeldet(const QString& text)
    {
        return env->messages().messagesShown.join(u'|').contains(text);
    }
    Einschub* einschub = nullptr;
};

TEST_F(Zugleich, DieGueltigeVersionEinesAnderenWirdNichtErsetzt)
{
    // The other workstation saves version 2 whole while this one is about
    // to replace a "leftover" of version 2.
    Nebenan w1(verein);
    einschub->schritte << qMakePair(Einschub::liest(QStringLiteral("online_datenbestand_xq")), [&] {
        EXPECT_TRUE(w1.blobSenden(p1, 2, "W1 Daten"));
        EXPECT_TRUE(w1.erhoehen(p1, 2));
    });
    // The blob with number 2 looked like a leftover when this save set out, but is the registered
    // version by the time it is to be replaced. The server refuses, so the other's data stay.
    EXPECT_FALSE(f().BuchungsdatenAufServerSchreiben(QString::number(p1)));
    EXPECT_TRUE(gemeldet(QStringLiteral("Die gültige Version der Daten auf dem Server darf nicht ersetzt oder "
                                        "gelöscht werden")))
        << env->messages().messagesShown.join(u'|').toStdString();
    // Blob 1 is still there because neither workstation got as far as its clean-up.
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("version_nummer=2"), QStringLiteral("1:hier"),
                                    QStringLiteral("2:W1")}));
    // Still due here: the next save uploads version 3.
    EXPECT_EQ(lokalerWert(QStringLiteral("select server_version from vereinsstamm where id = %1").arg(p1)), 2);
}

TEST_F(Zugleich, EineVersionGiltNurMitDenDatenDesErhoehenden)
{
    // The other workstation replaces this one's new blob before this one
    // raises the version: the raise is refused, the other's goes through.
    Nebenan w1(verein);
    // A save posts the blob first and the raised registration second. The step at the second post
    // therefore falls exactly between the two.
    einschub->schritte << qMakePair(Einschub::post(2), [&] { EXPECT_TRUE(w1.blobSenden(p1, 2, "W1 Daten")); });
    EXPECT_FALSE(f().BuchungsdatenAufServerSchreiben(QString::number(p1)));
    EXPECT_TRUE(gemeldet(QStringLiteral("Die Daten dieser Version liegen auf dem Server nicht vor")))
        << env->messages().messagesShown.join(u'|').toStdString();
    // The same raise succeeds for the workstation whose data are stored under the number, so the
    // refusal depends on whose blob it is and not on the number.
    EXPECT_TRUE(w1.erhoehen(p1, 2));
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("version_nummer=2"), QStringLiteral("1:hier"),
                                    QStringLiteral("2:W1")}));
}

TEST_F(Zugleich, EinWeggeraeumterBlobWirdNichtRegistriertUndDerGueltigeBleibt)
{
    // The other workstation saves version 2; this one reads it and stores
    // version 3, whose blob the other's clean-up removes before the raise.
    Nebenan w1(verein);
    // The step changes the registration around this save's read of it, so this workstation finds 2
    // there and goes on to store its own blob as version 3.
    einschub->schritte << qMakePair(Einschub::liest(QStringLiteral("online_registrierung_xq")), [&] {
        EXPECT_TRUE(w1.blobSenden(p1, 2, "W1 Daten"));
        EXPECT_TRUE(w1.erhoehen(p1, 2));
    });
    // The clean-up for version 2 removes blob 1 and the new blob 3 just before the raise to 3,
    // which would otherwise register a version without data.
    einschub->schritte << qMakePair(Einschub::post(2), [&] { EXPECT_TRUE(w1.bereinigen(p1, 2)); });
    EXPECT_FALSE(f().BuchungsdatenAufServerSchreiben(QString::number(p1)));
    EXPECT_TRUE(gemeldet(QStringLiteral("Die Daten dieser Version liegen auf dem Server nicht vor")))
        << env->messages().messagesShown.join(u'|').toStdString();
    // Only the registered blob is left: the clean-up took the old version 1 as well as the
    // unregistered 3.
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("version_nummer=2"), QStringLiteral("2:W1")}));
    // A clean-up that would take the registered blob is refused as well.
    EXPECT_FALSE(w1.bereinigen(p1, 3));
    EXPECT_EQ(stand(), (QStringList{QStringLiteral("version_nummer=2"), QStringLiteral("2:W1")}));
}

// A club that works offline with three periods and has no key on hand yet: the starting point for
// the switch to the server.
class Umstellung : public Daten {
protected:
    void SetUp() override
    {
        // Set before the base class runs, whose SetUp acts on it; afterwards it would have no
        // effect.
        schluesselVorab = false;
        Daten::SetUp();
        p3 = verein * 100 + 3;
        periode(p2, 2024);
        periode(p3, 2025);
        AktVereinsstammID = p3;
        env->db().exec(QStringLiteral("update vereine set offline_online = 'offline'"));
    }
    qint64 p3 = 0;
};

// Follows the switch from offline to online to its end: every period and the donors go up as
// version 1, a second workstation can rebuild all of it, and one period is then deleted on the
// server.
TEST_F(Umstellung, DerVereinKommtMitAllenPeriodenUndSpendernAufDenServer)
{
    const QString schluessel = f().MasterCreate();
    ASSERT_TRUE(f().Umstellung_Off_nach_On_mit_Datenuebergabe(nummer, schluessel, QStringLiteral("Adm1n!pw")))
        << env->messages().messagesShown.join(u'|').toStdString();
    const QString stempel = QStringLiteral("version_nummer=1|version_datum=20240615-090000125");
    // All three periods carry the same number and the same stamp, so the switch stamps them
    // together and not one by one.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer, version_datum")),
              QStringList(3, stempel));
    QStringList erwartet;
    for (qint64 p : {p1, p2, p3})
        erwartet << QStringLiteral("vereinsstamm=%1|version=1|art_buchungen_spender=1").arg(p);
    erwartet << QStringLiteral("vereinsstamm=0|version=1|art_buchungen_spender=2");
    EXPECT_EQ(blobs(), erwartet);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer, lesen_schreiben_admin")),
              QStringList{QStringLiteral("nutzer=Administrator|lesen_schreiben_admin=3")});
    // The lock taken under the user who switched is free again: the
    // program goes on as the administrator, under whose name it could not
    // be given back.
    EXPECT_EQ(serverZeilen(QStringLiteral("online_vereine_xq"),
                           QStringLiteral("status, write_nutzer, write_pc_kennung, write_vereinsstammid, version_spender")),
              QStringList{QStringLiteral("status=NULL|write_nutzer=NULL|write_pc_kennung=NULL|"
                                         "write_vereinsstammid=NULL|version_spender=1")});
    // One entry stands for the whole switch, in contrast to the two that each save writes.
    EXPECT_EQ(historie(), QStringList{QStringLiteral("vereinsstamm=0|version=1|datenart=Umstellung von Offline auf Online")});
    EXPECT_EQ(AktNutzer, QStringLiteral("Administrator"));
    EXPECT_EQ(env->db().scalar(QStringLiteral("select offline_online from vereine")).toString(), QStringLiteral("online"));
    EXPECT_EQ(lokal(QStringLiteral("vereinsstamm"), QStringLiteral("server_version = 1 and version_datum = '20240615-090000125'"))
                  .size(),
              3);
    // The switch leaves a backup named after the club and the clock. Hour and minute are not
    // padded, so 09:00 appears as 9_0.
    EXPECT_TRUE(QFile::exists(env->dataFolder() + QStringLiteral("Backup/") + nummer + QStringLiteral("_Off_On_15_06_24_9_0")));
    EXPECT_TRUE(env->messages().messagesShown.last().startsWith(
        QStringLiteral("Die Umstellung von Offline auf Online wurde erfolgreich durchgeführt.")));

    // A second workstation with the club's key gets every row back.
    QStringList vorher;
    for (qint64 p : {p1, p2, p3})
        vorher << abbild(p);
    // The periods are deleted after the tables that refer to them, as in the first test.
    for (const char* t : {"dokumente", "buchungen", "ktoplan", "vereinsstamm", "spender"})
        env->db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // A missing number counts as older than the server's 1, so the donors are fetched.
    env->db().exec(QStringLiteral("update vereine set version_spender = null"));
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer));
    QStringList nachher;
    for (qint64 p : {p1, p2, p3})
        nachher << abbild(p);
    EXPECT_EQ(nachher, vorher);

    // One of several periods deleted on the server by the lock's holder;
    // the lock is released.
    AktNutzer = QStringLiteral("Kassenwart");
    // The lock is taken with the third period, but the second is deleted: the right to delete goes
    // with holding the lock, not with the period named in it.
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QString::number(p3)), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f().PeriodeAufServerLoeschen(QString::number(p2)));
    // Only the entry of the second period is gone from the expected list; the other periods and
    // the donors keep version 1.
    EXPECT_EQ(blobs(), (QStringList{erwartet[0], erwartet[2], erwartet[3]}));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("vereinsstamm")),
              (QStringList{QStringLiteral("vereinsstamm=%1").arg(p1), QStringLiteral("vereinsstamm=%1").arg(p3)}));
    // The entry differs from the one for a club's only period, and the club's other rows stay
    // here.
    EXPECT_EQ(historie().last(), QStringLiteral("vereinsstamm=%1|version=0|datenart=Periode gelöscht").arg(p2));
    EXPECT_TRUE(sperrnutzer().startsWith(QStringLiteral("write_nutzer=NULL|")));
}

// If someone else holds the club's lock, the switch must stop before it sends anything: no blob
// goes up, the club stays offline, the program ends with code 100, and the lock is left to its
// holder.
TEST_F(Umstellung, EinAndererHalterBeendetDasProgrammOhneDatenZuSenden)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"));
    AktNutzer = QStringLiteral("Bert");
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"));
    AktNutzer = QStringLiteral("Kassenwart");
    EXPECT_FALSE(f().Umstellung_Off_nach_On_mit_Datenuebergabe(nummer, f().MasterCreate(), QStringLiteral("x")));
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("(Code: 45567)")));
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 100);
    EXPECT_TRUE(blobs().isEmpty());
    EXPECT_EQ(env->db().scalar(QStringLiteral("select offline_online from vereine")).toString(), QStringLiteral("offline"));
    // The other workstation's lock stays its own.
    EXPECT_TRUE(sperrnutzer().startsWith(QStringLiteral("write_nutzer=Bert|")));
}

// The key is random, so fifty are drawn and each is checked for its make-up: six capitals, six
// small letters, four digits from 1 to 9 and four other characters, twenty in all.
TEST(MasterCreate, ZwanzigZeichenAusVierGruppen)
{
    TForm_Sys_Update_Anmeld f;
    // The zero is listed here, so it counts as one of the other characters and not as a digit; the
    // count of digits below leaves it out for that reason.
    const QString weitere = QStringLiteral("!$%&()=ß?ÖÄÜäöü0#/*:;");
    QSet<QString> schluessel;
    for (int i = 0; i < 50; ++i) {
        const QString k = f.MasterCreate();
        ASSERT_EQ(k.size(), 20) << k.toStdString();
        int gross = 0, klein = 0, ziffern = 0, andere = 0;
        for (QChar c : k) {
            // The limit to ASCII keeps umlauts out of the letter counts. Without it Ä would count
            // as a capital, although it belongs to the other characters.
            if (c.isUpper() && c.unicode() < 128)
                ++gross;
            else if (c.isLower() && c.unicode() < 128)
                ++klein;
            else if (c.isDigit() && c != u'0')
                ++ziffern;
            else if (weitere.contains(c))
                ++andere;
            // These letters are easily mistaken for 1 or 0 when a key is copied by hand, so they
            // must not occur.
            EXPECT_FALSE(c == u'I' || c == u'O' || c == u'l' || c == u'o') << k.toStdString();
        }
        // A character that fits no group is not counted, so the sums would fall short of twenty
        // and the comparison would fail.
        EXPECT_EQ(QList<int>({gross, klein, ziffern, andere}), QList<int>({6, 6, 4, 4})) << k.toStdString();
        schluessel.insert(k);
    }
    // Only rules out a generator that returns the same key each time; it does not measure how
    // random the keys are.
    EXPECT_GT(schluessel.size(), 1);
}

} // namespace
