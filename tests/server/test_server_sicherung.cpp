// The save after a save that the server cut off: the changes made since
// reach the server before the save says so, and the write lock stays with
// this workstation until they have.

#include "DatenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/net/HttpClient.h"
#include "platform/sql/Database.h"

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

// The server goes at a moment of the save (stopped as systemd stops it, or
// the connection breaks right after it took the data); the save says so
// and keeps the write lock. Back again, the next save in the same run sends
// what was changed since, and only then says it is done and gives the lock
// back.
TEST_F(Sicherung, DasSpeichernNachEinemAbgebrochenenSpeichernMeldetKeinOkOhneDieAenderung)
{
    const struct {
        const char* moment;
        Wann wann;
        bool antwortVerloren;   // else the server is stopped right before the request
    } faelle[] = {
        {"vor dem Hochladen der Periode", nte(Vorgabe::schreibt(QStringLiteral("mtonline_datenbestand_xq")), 1), false},
        {"die Periode ist oben, die Antwort fehlt", nte(Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq")), 1),
         true},
        {"nach dem Hochladen der Periode",
         nachDerNten(Vorgabe::schreibt(QStringLiteral("mtonline_registrierung_xq")), 1), false},
        {"nach dem Hochladen der Spender", nte(Vorgabe::schreibt(QStringLiteral("mtonline_vereine_xq")), 3), false},
        {"bei der Freigabe der Schreibrechte", nte(Vorgabe::schreibt(QStringLiteral("mtonline_vereine_xq")), 4), false},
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
        if (fall.antwortVerloren) {
            auto* schnitt = new AntwortVerloren;
            schnitt->wann = fall.wann;
            schnitt->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(schnitt));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            setHttpFetcher(std::move(schnitt->echt));
        } else {
            auto* einschub = new Einschub;
            einschub->schritte << qMakePair(fall.wann, [&] { eigener.anhalten(); });
            einschub->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(einschub));
            EXPECT_FALSE(f().OnlineSIcherungSpeichern());
            setHttpFetcher(std::move(einschub->echt));
        }
        EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
        EXPECT_FALSE(codes.contains(100));
        EXPECT_EQ(sperrhalter(), QStringLiteral("Kassenwart"));

        // The server is back; the program goes on with the period.
        serverWechseln(server.port);
        const QString zweite = QStringLiteral("Zweite %1").arg(QString::fromUtf8(fall.moment));
        aendern(zweite);
        meldungen().clear();
        const bool gespeichert = f().OnlineSIcherungSpeichern();
        EXPECT_TRUE(gespeichert) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(sperrhalter(), gespeichert ? QStringLiteral("NULL") : QStringLiteral("Kassenwart"));
        EXPECT_EQ(aufDemServer(), zweite + u'/' + zweite);
    }
}

} // namespace
