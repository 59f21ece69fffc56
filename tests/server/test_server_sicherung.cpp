// The save after a save that the server cut off: the changes made since
// reach the server before the save says so, and the write lock stays with
// this workstation until they have.

#include "DatenFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/crypto/Components.h"
#include "platform/net/HttpClient.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

using Wann = Einschub::Wann;

// The n-th request that the condition names.
Wann nte(const Wann& wann, int n)
{
    return [wann, n, gezaehlt = 0](const HttpFetcher::Request& r) mutable { return wann(r) && ++gezaehlt == n; };
}

// Every request after the n-th that the condition names.
Wann nachDerNten(const Wann& wann, int n)
{
    return [wann, n, gezaehlt = 0](const HttpFetcher::Request& r) mutable {
        if (gezaehlt >= n)
            return true;
        if (wann(r))
            ++gezaehlt;
        return false;
    };
}


// The request that the condition names reaches the server, but its answer
// does not come back: from then on nobody answers, as when the connection
// breaks right after the server took the data.
class AntwortVerloren : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override
    {
        return weg ? Vorgabe::weg() : echt->get(url, kopf, ms);
    }
    HttpReply send(const Request& r) override
    {
        if (weg)
            return Vorgabe::weg();
        if (!wann(r))
            return echt->send(r);
        echt->send(r);
        weg = true;
        return Vorgabe::weg();
    }
    void resetConnections() override { echt->resetConnections(); }

    std::unique_ptr<HttpFetcher> echt;
    Wann wann;
    bool weg = false;
};

class Sicherung : public server_daten::Daten {
protected:
    void SetUp() override
    {
        Daten::SetUp();
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] { codes << Form_DataCon->Rec_SubRoutinen.tag(); });
        AktVereinsstammID = p1;
    }

    // The period and the donors taken for writing, as a login and the load
    // of the period do.
    void periodeNehmen()
    {
        env->now = env->now.addSecs(60);
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"))
            << meldungen().join(u'|').toStdString();
        ASSERT_TRUE(f().VersionstandVonServerHolenUndLokalEintragen(QString::number(p1)));
    }
    // A booking's note and the first donor's name changed here.
    void aendern(const QString& text)
    {
        env->db().exec(QStringLiteral("update buchungen set bemerkung = ? where id = ?"), {text, p1 * 100 + 1});
        env->db().exec(QStringLiteral("update spender set nachname = ? where id = ?"), {text, verein * 10 + 1});
    }
    // The booking's note and the donor's name that the server holds: this
    // workstation's copy overwritten, then downloaded again.
    QString aufDemServer()
    {
        aendern(QStringLiteral("überschrieben"));
        env->db().exec(QStringLiteral("update vereinsstamm set server_version = 0"));
        env->db().exec(QStringLiteral("update vereine set version_spender = 0"));
        if (!f().AlleDatenAktuelleStaendeVomServerHolen(nummer))
            return QStringLiteral("nicht geladen: ") + meldungen().join(u'|');
        meldungen().clear();
        return env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}).toString()
            + u'/'
            + env->db().scalar(QStringLiteral("select nachname from spender where id = ?"), {verein * 10 + 1}).toString();
    }
    QString sperrhalter() { return sperrnutzer().section(u'|', 0, 0).section(u'=', 1); }
    QStringList& meldungen() { return env->messages().messagesShown; }

    QList<qint64> codes;
    QTemporaryDir ordner;
};

const QString kAntwortetNicht =
    QStringLiteral("Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder gewartet.");
// A request refused because the server is being stopped.
const QString kBeendet = QStringLiteral("Der Server wird gerade beendet oder neu gestartet. Es wurde nichts "
                                        "gespeichert. Bitte versuchen Sie es in einigen Minuten erneut.");
const QString kPeriodeOben = QStringLiteral(
    "Die Buchungsperiode 01.01.2023 - 31.12.2023 wurde noch auf den Server übertragen, die Spender nicht mehr.");
// What stays here goes up with the next save of the run.
const QString kNaechstesSpeichern = QStringLiteral(
    "beim nächsten Speichern (beim Wechsel des Buchungsjahres, spätestens beim Beenden des Programms)");
const QString kSpenderBleiben = QStringLiteral("Die Spender bleiben auf diesem Arbeitsplatz gespeichert und werden ")
    + kNaechstesSpeichern
    + QStringLiteral(" auf den Server übertragen; bis dahin bleiben die Schreibrechte bei diesem Arbeitsplatz.");
const QString kNichtsOben = kAntwortetNicht
    + QStringLiteral(" Ihre Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen werden: "
                     "Buchungsperiode 01.01.2023 - 31.12.2023, Spender.\r\rDie Daten bleiben auf "
                     "diesem Arbeitsplatz gespeichert und werden ")
    + kNaechstesSpeichern + QStringLiteral(" auf den Server übertragen.");
// A fault of the server, in its words and as the save names it by its step.
const QString kKonnteNicht = QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten.");
const QString kFehlerBeim = QStringLiteral("Der Server hat die %1 mit einem Fehler beantwortet (HTTP-Status 500): "
                                           "„Der Server konnte die Anfrage nicht bearbeiten.“");
const QString kNichtFreigegeben =
    QStringLiteral("Ihre Änderungen wurden auf den Server übertragen. Danach war der Server nicht mehr erreichbar, "
                   "daher konnten die Schreibrechte nicht freigegeben werden; das geschieht ")
    + kNaechstesSpeichern + u'.';

// How the server goes at its moment of the save.
enum class Weg {
    Angehalten,       // stopped as systemd stops it, right before the request
    AntwortVerloren,  // the request reaches it, its answer does not come back
    Abweisung,        // it refuses the request and every later one while it ends
    Fehler,           // it answers the request and every later one with a fault of its own
};

// The server goes at a moment of the save; the save says what reached the
// server and what is still to be sent, and keeps the write lock. Back
// again, the next save in the same run sends what was changed since, and
// only then says it is done and gives the lock back.
TEST_F(Sicherung, DasSpeichernNachEinemAbgebrochenenSpeichernMeldetKeinOkOhneDieAenderung)
{
    const Wann periodenBlob = nte(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq")), 1);
    const Wann periodeVeroeffentlicht = Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq"));
    // The posts of the club's record: wait status, donors' version, wait
    // status cleared, lock released.
    const Wann vereinssatz = Vorgabe::schreibt(QStringLiteral("mtonline_vereine_xq"));
    const struct {
        const char* moment;
        Wann wann;
        Weg weg;
        QString meldung;
    } faelle[] = {
        {"vor dem Hochladen der Periode", periodenBlob, Weg::Angehalten, kNichtsOben},
        {"die Periode ist veröffentlicht, die Antwort fehlt", nte(periodeVeroeffentlicht, 1), Weg::AntwortVerloren,
         kNichtsOben},
        {"nach dem Hochladen der Periode", nachDerNten(periodeVeroeffentlicht, 1), Weg::Angehalten,
         kAntwortetNicht + u' ' + kPeriodeOben + QStringLiteral("\r\r") + kSpenderBleiben},
        {"nach dem Hochladen der Periode, abgewiesen", nachDerNten(periodeVeroeffentlicht, 1), Weg::Abweisung,
         kBeendet + QStringLiteral("\r\r") + kPeriodeOben + u' ' + kSpenderBleiben},
        {"die Spender sind veröffentlicht, die Antwort fehlt", nte(vereinssatz, 2), Weg::AntwortVerloren,
         kAntwortetNicht + u' ' + kPeriodeOben + QStringLiteral("\r\r") + kSpenderBleiben},
        {"nach dem Hochladen der Spender", nte(vereinssatz, 3), Weg::Angehalten, kNichtFreigegeben},
        {"bei der Freigabe der Schreibrechte", nte(vereinssatz, 4), Weg::Angehalten, kNichtFreigegeben},
        {"bei der Freigabe der Schreibrechte, abgewiesen", nte(vereinssatz, 4), Weg::Abweisung, kBeendet},
        {"vor dem Hochladen der Periode, Serverfehler", periodenBlob, Weg::Fehler,
         kFehlerBeim.arg(QStringLiteral("Übertragung der Daten"))
             + QStringLiteral("\r\rIhre Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen "
                              "werden: Buchungsperiode 01.01.2023 - 31.12.2023, Spender. Die Daten bleiben auf diesem "
                              "Arbeitsplatz gespeichert und werden ")
             + kNaechstesSpeichern + QStringLiteral(" auf den Server übertragen.")},
        {"nach dem Hochladen der Periode, Serverfehler", nachDerNten(periodeVeroeffentlicht, 1), Weg::Fehler,
         kFehlerBeim.arg(QStringLiteral("Übertragung der Daten")) + QStringLiteral("\r\r") + kPeriodeOben + u' '
             + kSpenderBleiben},
        {"bei der Freigabe der Schreibrechte, Serverfehler", nte(vereinssatz, 4), Weg::Fehler,
         kFehlerBeim.arg(QStringLiteral("Freigabe der Schreibrechte"))
             + QStringLiteral("\r\rDie Schreibrechte konnten daher nicht freigegeben werden; das geschieht ")
             + kNaechstesSpeichern + u'.'},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.moment);
        EigenerServer eigener(server, ordner.path(), 600);
        ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
        serverWechseln(eigener.port());
        ASSERT_NO_FATAL_FAILURE(periodeNehmen());
        aendern(QStringLiteral("Erste %1").arg(QString::fromUtf8(fall.moment)));
        meldungen().clear();
        codes.clear();
        switch (fall.weg) {
        case Weg::Angehalten: {
            auto* einschub = new Einschub;
            einschub->schritte << qMakePair(fall.wann, [&] { eigener.anhalten(); });
            einschub->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(einschub));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            setHttpFetcher(std::move(einschub->echt));
            break;
        }
        case Weg::AntwortVerloren: {
            auto* schnitt = new AntwortVerloren;
            schnitt->wann = fall.wann;
            schnitt->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(schnitt));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            setHttpFetcher(std::move(schnitt->echt));
            break;
        }
        case Weg::Abweisung: {
            Vorgabe v;
            v.abDa(fall.wann, Vorgabe::abweisung(503, kBeendet, 60));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            break;
        }
        case Weg::Fehler: {
            Vorgabe v;
            v.abDa(fall.wann, Vorgabe::fehler(500, server_protokoll::fehler(kKonnteNicht)));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            EXPECT_TRUE(f().SicherungAbgewiesen());
            break;
        }
        }
        EXPECT_EQ(meldungen(), QStringList{fall.meldung});
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(sperrhalter(), QStringLiteral("Kassenwart"));

        // The server is back; the program goes on with the period.
        serverWechseln(server.port);
        const QString zweite = QStringLiteral("Zweite %1").arg(QString::fromUtf8(fall.moment));
        aendern(zweite);
        meldungen().clear();
        EXPECT_TRUE(f().OnlineSIcherungSpeichern()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));
        EXPECT_EQ(aufDemServer(), zweite + u'/' + zweite);
    }
}

// After a save cut off once the period went up, the period stays open for
// writing here. When the lock then goes elsewhere (the operator freed it)
// and another workstation saves, this one's late save sends nothing, and
// the download that brings the other's version names the period as unsent
// and keeps the change made here in its backup.
TEST_F(Sicherung, NachEinemAbgebrochenenSpeichernGehtKeineAenderungStillVerloren)
{
    ASSERT_NO_FATAL_FAILURE(periodeNehmen());
    aendern(QStringLiteral("Vor dem Abbruch"));
    {
        Vorgabe v;
        v.abDa(nachDerNten(Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq")), 1), Vorgabe::weg());
        EXPECT_FALSE(f().OnlineSIcherungSpeichern());
    }
    aendern(QStringLiteral("Nach dem Abbruch"));

    // The lock is freed on the server, and the other workstation saves the
    // period as it had it, under the next number.
    auto db = server.verbinden();
    db->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = null, write_pc_kennung = null, status = "
                               "null where vereinsnummer = $1"),
                {verein});
    db->abfrage(QStringLiteral("insert into online_datenbestand_xq (vereinsnummer, vereinsstamm, version, "
                               "art_buchungen_spender, daten) select vereinsnummer, vereinsstamm, version + 1, "
                               "art_buchungen_spender, daten from online_datenbestand_xq b where vereinsnummer = $1 and "
                               "vereinsstamm = $2 and version = (select version_nummer from online_registrierung_xq r "
                               "where r.vereinsnummer = b.vereinsnummer and r.vereinsstamm = b.vereinsstamm)"),
                {verein, p1});
    db->abfrage(QStringLiteral("update online_registrierung_xq set version_nummer = version_nummer + 1 where "
                               "vereinsnummer = $1"),
                {verein});
    const QStringList stand = serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer"));

    meldungen().clear();
    EXPECT_FALSE(f().OnlineSIcherungSpeichern());
    EXPECT_TRUE(meldungen().join(u'|').contains(QStringLiteral("(Code 1787)"))) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(serverZeilen(QStringLiteral("online_registrierung_xq"), QStringLiteral("version_nummer")), stand);
    EXPECT_EQ(sperrhalter(), QStringLiteral("NULL"));

    meldungen().clear();
    ASSERT_TRUE(f().AlleDatenAktuelleStaendeVomServerHolen(nummer)) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(env->db().scalar(QStringLiteral("select bemerkung from buchungen where id = ?"), {p1 * 100 + 1}),
              QStringLiteral("Vor dem Abbruch"));
    ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    const QString m = meldungen()[0];
    EXPECT_TRUE(m.startsWith(QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem "
                                            "Server ersetzt:\r\r- Buchungsperiode 01.01.2023 - 31.12.2023 (hier zum "
                                            "Schreiben geöffnet und seitdem nicht auf den Server übertragen)\r")))
        << m.toStdString();
    const QString kopf = QStringLiteral("gesichert in der Datei:\r");
    const QString datei = QDir::fromNativeSeparators(m.mid(m.indexOf(kopf) + kopf.size()).section(u'\r', 0, 0));
    AesStringCipher aes;
    aes.setKey(Form_Verschl_XQ->GK_PASS_OFFLINE(nummer));
    bool enthalten = false;
    BackupLines::fromFile(datei, &aes)->forEach([&](int, const QString& z) {
        enthalten = z.contains(QStringLiteral("Nach dem Abbruch"));
        return !enthalten;
    });
    EXPECT_TRUE(enthalten) << datei.toStdString();
}

// Outside a save, too, a read of the club's state or of the write lock that
// the server failed (a fault of its own or of a proxy, an answer that
// cannot be read, no answer at all) is no verdict: the check of the lock
// and the upload's check of it end nothing and say once what failed. The
// server's answer that the club is offline, or that the lock is another's,
// still ends the program.
TEST_F(Sicherung, EinFehlgeschlagenesLesenBeendetDasProgrammNicht)
{
    const QString sperrLesung =
        QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                       "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
    const Wann status = Einschub::liest(QStringLiteral("online_status_xq"));
    const QByteArray serverfehler = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                            "bearbeiten."));
    const QString beendet = QStringLiteral("Das Programm wird nun beendet. Bitte starten Sie das Programm danach "
                                           "erneut.");
    const QString sperreWeg = QStringLiteral("Es ist ein Fehler aufgetreten, das Programm wird jetzt beendet. Bitte "
                                             "starten Sie es danach erneut und führen Sie die Funktion nochmals aus "
                                             "(Fehlercode 65632).");
    enum class Schritt { Pruefen, Hochladen };
    enum class Urteil { Keins, Offline, Anderer };
    const struct {
        const char* wozu;
        Schritt schritt;
        Urteil urteil;
        Wann wann;
        HttpReply antwort;
        QString meldung;
        bool ende;
    } faelle[] = {
        {"the check, the club's state answered with a fault of the server", Schritt::Pruefen, Urteil::Keins, status,
         Vorgabe::fehler(500, serverfehler),
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 500): „Der Server konnte "
                        "die Anfrage nicht bearbeiten.“"),
         false},
        {"the check, the club's state not answered", Schritt::Pruefen, Urteil::Keins, status, Vorgabe::weg(),
         kAntwortetNicht, false},
        {"the upload, the lock answered with a proxy's bad gateway", Schritt::Hochladen, Urteil::Keins,
         Einschub::liestGenau(sperrLesung), Vorgabe::fehler(502, "<html>Bad Gateway</html>"),
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 502)."), false},
        {"the upload, the lock answered so that it cannot be read", Schritt::Hochladen, Urteil::Keins,
         Einschub::liestGenau(sperrLesung), Vorgabe::fehler(200, "Wartungsarbeiten"),
         QStringLiteral("Die Antwort des Servers auf die Anfrage ließ sich nicht lesen: „Die Antwort des Servers hat "
                        "nicht das erwartete Format.“"),
         false},
        {"the upload, the club's state answered with a proxy's time-out", Schritt::Hochladen, Urteil::Keins, status,
         Vorgabe::fehler(504, QByteArray()),
         QStringLiteral("Der Server hat die Anfrage mit einem Fehler beantwortet (HTTP-Status 504)."), false},
        {"the check, the club offline", Schritt::Pruefen, Urteil::Offline, nullptr, HttpReply(), beendet, true},
        {"the upload, the lock another's", Schritt::Hochladen, Urteil::Anderer, nullptr, HttpReply(), sperreWeg, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wozu);
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
        if (fall.urteil == Urteil::Offline) {
            ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), nummer}), 0);
        }
        if (fall.urteil == Urteil::Anderer)
            server.verbinden()->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = 'Bernd', "
                                                       "write_pc_kennung = 'Arbeitsplatz B' where vereinsnummer = $1"),
                                        {verein});
        meldungen().clear();
        codes.clear();
        {
            Vorgabe v;
            if (fall.wann)
                v.dazu(fall.wann, fall.antwort);
            if (fall.schritt == Schritt::Pruefen) {
                EXPECT_EQ(f().ServerBlockierungPruefen(nummer), QStringLiteral("Fehler"));
            } else {
                EXPECT_FALSE(f().BuchungsdatenAufServerSchreiben(QString::number(p1)));
            }
        }
        EXPECT_EQ(meldungen(), QStringList{fall.meldung});
        EXPECT_EQ(codes.contains(100), fall.ende);
        // The lock is where it was.
        if (fall.urteil != Urteil::Offline) {
            EXPECT_EQ(sperrhalter(), fall.urteil == Urteil::Anderer ? QStringLiteral("Bernd") : QStringLiteral("Kassenwart"));
        }
        if (fall.urteil == Urteil::Offline) {
            ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
        }
        server.verbinden()->abfrage(QStringLiteral("update online_vereine_xq set write_nutzer = null, write_pc_kennung "
                                                   "= null, write_vereinsstammid = null where vereinsnummer = $1"),
                                    {verein});
    }
}

} // namespace
