// The server dataset transport against the running kvr_server: reads and
// posts under each encryption kind, the server's refusals, and the texts of
// connection failures.

#include "OnlineFixture.h"
#include "TestServers.h"
#include "Datenbank.h"

#include "data/Unit_DataVar.h"
#include "online/MyRestServer.h"
#include "online/ServerFunctions.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Settings.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/net/HttpClient.h"
#include "platform/sql/Database.h"
#include "platform/sql/MemTable.h"

#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kKS1 = QStringLiteral("KVR_KS1");
const QString kKS3 = QStringLiteral("KVR_KS3");
const QString kKS4 = QStringLiteral("KVR_KS4");

QString sperrAnweisung(const QString& nummer)
{
    return QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, write_date, write_time, "
                          "write_vereinsstammid, version_spender from online_vereine_xq where vereinsnummer = ")
        + nummer;
}

class Transport : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
    }
    bool lesen(MemTable& m, const QString& sql, const QString& art)
    {
        m.setSql(sql);
        return DServer->apiGetDataMT(m, art, true);
    }
    void nutzerEinfuegen(MemTable& m, const QString& name)
    {
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), verein);
        m.setValue(QStringLiteral("nutzer"), name);
        m.setValue(QStringLiteral("lesen_schreiben_admin"), 2);
        m.post();
    }
    QString nutzerAnweisung() const { return QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer; }
    const QStringList& meldungen() { return env->messages().messagesShown; }
};

TEST_F(Transport, JedeArtLiestUndSchreibtDenDatensatzDesVereins)
{
    datenschluesselHinterlegen();
    for (const QString& art : {kKS1, kKS3, kKS4}) {
        MemTable m(QStringLiteral("mtonline_vereine_xq"));
        ASSERT_TRUE(lesen(m, sperrAnweisung(nummer), art)) << art.toStdString() << meldungen().join('|').toStdString();
        ASSERT_EQ(m.recordCount(), 1);
        EXPECT_EQ(m.text(QStringLiteral("write_nutzer")), QStringLiteral("Kassenwart"));
        EXPECT_TRUE(m.hasField(QStringLiteral("cachedupdateid")));
        // Kind 4 posts after kind 4 reads: the session key of the read holds.
        m.edit();
        m.setValue(QStringLiteral("status"), art);
        ASSERT_TRUE(DServer->apiPostDataMT(m, art, QString(), true)) << meldungen().join('|').toStdString();
        EXPECT_EQ(m.text(QStringLiteral("status")), art);
    }
    EXPECT_EQ(serverZeilen(QStringLiteral("online_vereine_xq"), QStringLiteral("status")),
              QStringList{QStringLiteral("status=KVR_KS4")});
}

TEST_F(Transport, EinBlobKommtBytegenauZurueck)
{
    datenschluesselHinterlegen();
    QByteArray bytes("\xEF\xBB\xBF" "Datensicherung\r\n\"x\"\\");
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    MemTable m(QStringLiteral("mtonline_datenbestand_xq"));
    ASSERT_TRUE(lesen(m, QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer
                             + QStringLiteral(" and vereinsstamm = 0 and version = 1 and art_buchungen_spender = 2"),
                      kKS1));
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), verein);
    m.setValue(QStringLiteral("vereinsstamm"), 0);
    m.setValue(QStringLiteral("version"), 1);
    m.setValue(QStringLiteral("art_buchungen_spender"), 2);
    m.setValue(QStringLiteral("daten"), bytes);
    ASSERT_TRUE(DServer->apiPostDataMT(m, kKS1, QString(), true)) << meldungen().join('|').toStdString();
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.value(QStringLiteral("daten")).toByteArray(), bytes);
    auto db = server.verbinden();
    EXPECT_EQ(db->abfrage(QStringLiteral("select daten from online_datenbestand_xq where vereinsnummer = $1"), {verein})
                  .wert(0, 0)
                  .toByteArray(),
              bytes);
}

TEST_F(Transport, EinPostDerArtVierNachEinemLesenAndererArtWirdAbgelehnt)
{
    datenschluesselHinterlegen();
    MemTable vier(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(lesen(vier, sperrAnweisung(nummer), kKS4));
    MemTable eins(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(lesen(eins, sperrAnweisung(nummer), kKS1));
    EXPECT_TRUE(Sitzungsschluessel.isEmpty());
    vier.edit();
    vier.setValue(QStringLiteral("status"), QStringLiteral("x"));
    EXPECT_FALSE(DServer->apiPostDataMT(vier, kKS4, QString(), false));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Daten lassen sich nicht entschlüsseln oder lesen."))
        << meldungen().join('|').toStdString();
    EXPECT_TRUE(vier.hasChanges());
    EXPECT_EQ(serverZeilen(QStringLiteral("online_vereine_xq"), QStringLiteral("status")),
              QStringList{QStringLiteral("status=NULL")});
}

TEST_F(Transport, ArtEinsUnterFalschemSchluesselIstEinFehlerUndKeinLeeresErgebnis)
{
    datenschluesselHinterlegen();
    env->db().exec(QStringLiteral("update vereine set schluessel = ? where vereinsnummer = ?"),
                   {Form_Verschl_XQ->GK_DATSCHL_VERSCHL(QStringLiteral("Zzzzzzzzzz9999999999"), nummer), verein});
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    EXPECT_FALSE(lesen(m, nutzerAnweisung(), kKS1));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Anfrage lässt sich nicht entschlüsseln."));
    EXPECT_FALSE(m.isOpen());
}

TEST_F(Transport, OhneHinterlegtenSchluesselGibtEsKeineDatenDerArtEins)
{
    env->db().exec(QStringLiteral("update vereine set schluessel = ? where vereinsnummer = ?"),
                   {Form_Verschl_XQ->GK_DATSCHL_VERSCHL(QStringLiteral("Abcdefghij1234567890"), nummer), verein});
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    EXPECT_FALSE(lesen(m, nutzerAnweisung(), kKS1));
    EXPECT_EQ(meldungen().last(),
              QStringLiteral("Für diesen Verein ist auf dem Server noch kein Datenschlüssel hinterlegt."));
}

TEST_F(Transport, AnfragenAusserhalbDerFormenUndDesVereinsWerdenAbgelehnt)
{
    datenschluesselHinterlegen();
    const qint64 anderer = server.neuerVerein();
    const QStringList abgelehnt{
        QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + QString::number(anderer),
        nutzerAnweisung() + QStringLiteral(" or 1=1"),
        QStringLiteral("select * from kvr_vereine where vereinsnummer = ") + nummer,
    };
    for (const QString& sql : abgelehnt) {
        MemTable m(QStringLiteral("mtonline_nutzer_xq"));
        EXPECT_FALSE(lesen(m, sql, kKS1)) << sql.toStdString();
        EXPECT_EQ(meldungen().last(), QStringLiteral("Die Anfrage ist nicht zulässig."));
    }
    // The users are club data: the fixed phrase of kind 3 does not read them.
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    EXPECT_FALSE(lesen(m, nutzerAnweisung(), kKS3));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Anfrage ist nicht zulässig."));
}

TEST_F(Transport, EinNameMitApostrophWirdGeschriebenUndGefunden)
{
    datenschluesselHinterlegen();
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(m, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(m, QStringLiteral("O'Brien"));
    nutzerEinfuegen(m, QStringLiteral("Obrien"));
    ASSERT_TRUE(DServer->apiPostDataMT(m, kKS1, QString(), false));

    QList<TForm_Sys_Update_Anmeld::OnlineNutzerZeile> zeilen;
    ASSERT_EQ(Form_Sys_Update_Anmeld->OnlineNutzerLesen(nummer, QStringLiteral("O'Brien"), zeilen), QStringLiteral("Ok"));
    ASSERT_EQ(zeilen.size(), 1);
    EXPECT_EQ(zeilen.first().nutzer, QStringLiteral("O'Brien"));
}

TEST_F(Transport, EinPostMitDerZeileEinesAnderenVereinsWirdGanzAbgelehnt)
{
    datenschluesselHinterlegen();
    const qint64 anderer = server.neuerVerein();
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(m, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(m, QStringLiteral("Erika"));
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), anderer);
    m.setValue(QStringLiteral("nutzer"), QStringLiteral("Eindringling"));
    m.post();
    EXPECT_FALSE(DServer->apiPostDataMT(m, kKS1, QString(), false));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Der Datensatz gehört nicht zu Ihrem Verein. Es wurde nichts gespeichert."));
    EXPECT_TRUE(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")).isEmpty());
    EXPECT_TRUE(m.hasChanges());
}

TEST_F(Transport, EinVeralteterDatensatzLehntDieAenderungUndDasLoeschenGanzAb)
{
    datenschluesselHinterlegen();
    MemTable a(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(a, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(a, QStringLiteral("Erika"));
    nutzerEinfuegen(a, QStringLiteral("Max"));
    ASSERT_TRUE(DServer->apiPostDataMT(a, kKS1, QString(), true));

    MemTable b(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(b, nutzerAnweisung(), kKS1));
    // The first workstation changes Erika; the second still holds the old row.
    ASSERT_TRUE(a.locate(QStringLiteral("nutzer"), QStringLiteral("Erika")));
    a.edit();
    a.setValue(QStringLiteral("lesen_schreiben_admin"), 1);
    ASSERT_TRUE(DServer->apiPostDataMT(a, kKS1, QString(), false));

    const QStringList vorher =
        serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer, lesen_schreiben_admin"));
    // Stale update together with a sound one: nothing of the post lands.
    ASSERT_TRUE(b.locate(QStringLiteral("nutzer"), QStringLiteral("Max")));
    b.edit();
    b.setValue(QStringLiteral("lesen_schreiben_admin"), 3);
    ASSERT_TRUE(b.locate(QStringLiteral("nutzer"), QStringLiteral("Erika")));
    b.edit();
    b.setValue(QStringLiteral("passwort"), QStringLiteral("neu"));
    EXPECT_FALSE(DServer->apiPostDataMT(b, kKS1, QString(), false));
    const QString veraltet = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert "
                                            "oder gelöscht. Es wurde nichts gespeichert.");
    EXPECT_EQ(meldungen().last(), veraltet);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer, lesen_schreiben_admin")), vorher);

    MemTable c(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(c, nutzerAnweisung(), kKS1));
    MemTable d(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(d, nutzerAnweisung(), kKS1));
    ASSERT_TRUE(c.locate(QStringLiteral("nutzer"), QStringLiteral("Max")));
    c.edit();
    c.setValue(QStringLiteral("passwort"), QStringLiteral("x"));
    ASSERT_TRUE(DServer->apiPostDataMT(c, kKS1, QString(), false));
    ASSERT_TRUE(d.locate(QStringLiteral("nutzer"), QStringLiteral("Max")));
    d.remove();
    EXPECT_FALSE(DServer->apiPostDataMT(d, kKS1, QString(), false));
    EXPECT_EQ(meldungen().last(), veraltet);
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")).size(), 2);
}

TEST_F(Transport, EinDoppelterSchluesselNenntDenSchluesselUndSpeichertNichts)
{
    datenschluesselHinterlegen();
    MemTable a(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(a, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(a, QStringLiteral("Max"));
    ASSERT_TRUE(DServer->apiPostDataMT(a, kKS1, QString(), false));
    MemTable b(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(b, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(b, QStringLiteral("Erika"));
    nutzerEinfuegen(b, QStringLiteral("Max"));
    EXPECT_FALSE(DServer->apiPostDataMT(b, kKS1, QString(), false));
    EXPECT_EQ(meldungen().last(),
              QStringLiteral("Schlüssel (vereinsnummer, nutzer)=(%1, Max) existiert bereits").arg(nummer));
    EXPECT_EQ(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")),
              QStringList{QStringLiteral("nutzer=Max")});
}

TEST_F(Transport, EinTextMitNullzeichenWirdAbgelehntStattGekuerztGespeichert)
{
    datenschluesselHinterlegen();
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(m, nutzerAnweisung(), kKS1));
    nutzerEinfuegen(m, QStringLiteral("Max") + QChar(u'\0') + QStringLiteral("Mustermann"));
    EXPECT_FALSE(DServer->apiPostDataMT(m, kKS1, QString(), false));
    EXPECT_EQ(meldungen().last(),
              QStringLiteral("Ein Text enthält ein Nullzeichen und lässt sich so nicht speichern. Es wurde nichts "
                             "gespeichert."));
    EXPECT_TRUE(serverZeilen(QStringLiteral("online_nutzer_xq"), QStringLiteral("nutzer")).isEmpty());
    EXPECT_TRUE(m.hasChanges());
}

TEST_F(Transport, EinZweiterDatenschluesselWirdNichtAlsGespeichertGemeldet)
{
    // Whoever handed a digest over first keeps it; another one is refused
    // in so many words, the same one again is well.
    datenschluesselHinterlegen();
    EXPECT_FALSE(Form_Sys_Update_Anmeld->SchluesselAufServerSchreiben(QStringLiteral("Zzzzzzzzzz9999999999"), nummer));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Für diesen Verein ist auf dem Server bereits ein anderer "
                                                  "Datenschlüssel hinterlegt. Es wurde nichts gespeichert."));
    EXPECT_TRUE(Form_Sys_Update_Anmeld->SchluesselAufServerSchreiben(QStringLiteral("Abcdefghij1234567890"), nummer))
        << meldungen().join('|').toStdString();
    auto db = server.verbinden();
    EXPECT_EQ(db->abfrage(QStringLiteral("select digest from kvr_vereine where vereinsnummer = $1"), {verein})
                  .wert(0, 0)
                  .toString(),
              Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(QStringLiteral("Abcdefghij1234567890")));
}

TEST_F(Transport, EinLesenMitPositionKehrtZurZeileZurueck)
{
    datenschluesselHinterlegen();
    MemTable m(QStringLiteral("mtonline_nutzer_xq"));
    ASSERT_TRUE(lesen(m, nutzerAnweisung(), kKS1));
    for (const char* n : {"Anna", "Bert", "Carla"})
        nutzerEinfuegen(m, QString::fromLatin1(n));
    ASSERT_TRUE(DServer->apiPostDataMT(m, kKS1, QString(), true));
    ASSERT_TRUE(m.locate(QStringLiteral("nutzer"), QStringLiteral("Bert")));
    ASSERT_TRUE(DServer->apiGetDataMT(m, kKS1, true));
    EXPECT_EQ(m.text(QStringLiteral("nutzer")), QStringLiteral("Bert"));
    ASSERT_TRUE(DServer->apiGetDataMT(m, kKS1, false));
    EXPECT_EQ(m.text(QStringLiteral("nutzer")), QStringLiteral("Anna"));
}

// ---- failures of the connection

class Verbindung : public Transport {};

TEST_F(Verbindung, EinFalschesPasswortMeldetDieAnmeldung)
{
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    DServer->RestServer().setPassword(QStringLiteral("falsch"));
    EXPECT_FALSE(DServer->RestServer().Connected());
    EXPECT_EQ(meldungen().last(), QStringLiteral("Die Anmeldung zum Server ist fehlgeschlagen!\n\r"
                                                  "Überprüfen Sie Benutzername und Passwort"));
}

TEST_F(Verbindung, EinLeeresPasswortFragtNichtErstDenServer)
{
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    DServer->RestServer().setPassword(QString());
    EXPECT_FALSE(DServer->RestServer().Connected());
    EXPECT_EQ(meldungen().last(),
              QStringLiteral("Benutzername und Passwort müssen einen Wert enthalten. Bitte nochmals versuchen."));
}

TEST_F(Verbindung, EinUnbekannterHostUndEinAbbruchHabenIhreTexte)
{
    struct Abruf : HttpFetcher {
        HttpFailure fehler;
        explicit Abruf(HttpFailure f) : fehler(f) {}
        HttpReply get(const QUrl&, const Headers&, int) override { return {}; }
        HttpReply send(const Request&) override
        {
            HttpReply r;
            r.failure = fehler;
            r.error = QStringLiteral("simuliert");
            return r;
        }
    };
    const struct {
        HttpFailure fehler;
        QString text;
    } faelle[] = {
        {HttpFailure::HostNotFound, QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r"
                                                   "Bitte überprüfen Sie Ihre Internetverbindung")},
        {HttpFailure::Unreachable, QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r"
                                                  "Bitte überprüfen Sie Ihre Internetverbindung")},
        // only https is spoken: a closed connection is a server that stops
        {HttpFailure::Closed, QStringLiteral("Der Server ist Ereichbar aber die Verbindung wurde unterbrochen.\n\r"
                                             "Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu "
                                             "gestartet oder gewartet. Bitte versuchen Sie es später noch einmal")},
        {HttpFailure::Timeout, QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r12002: simuliert")},
    };
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    for (const auto& f : faelle) {
        auto alt = setHttpFetcher(std::make_unique<Abruf>(f.fehler));
        EXPECT_FALSE(DServer->RestServer().Connected());
        setHttpFetcher(std::move(alt));
        EXPECT_EQ(meldungen().last(), f.text);
    }
}

TEST_F(Verbindung, EinAngehaltenerServerIstNichtErreichbarOderDerPoolWechselt)
{
    QTemporaryDir ordner;
    EigenerServer zweiter(server, ordner.path(), 600);
    ASSERT_TRUE(zweiter.laeuft()) << zweiter.ausgabe().toStdString();
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(zweiter.port())});
    Settings::load(env->dataFolder());
    // Two hosts in the pool: the connection moves on to the one that answers.
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    ASSERT_EQ(DServer->RestServer().CountPool(), 2);
    DServer->RestServer().getRestCon().Port = zweiter.port();
    ASSERT_TRUE(DServer->RestServer().Connected());
    zweiter.beenden();
    EXPECT_TRUE(DServer->RestServer().Connected());
    EXPECT_EQ(DServer->RestServer().getRestCon().Port, server.port);
    ASSERT_TRUE(meldungen().isEmpty()) << meldungen().join('|').toStdString();

    // One host only: it stays, and the user learns that it cannot be reached.
    EigenerServer dritter(server, ordner.path(), 600);
    ASSERT_TRUE(dritter.laeuft()) << dritter.ausgabe().toStdString();
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(dritter.port())});
    Settings::load(env->dataFolder());
    delete DServer;
    DServer = new TDServer();
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    ASSERT_TRUE(DServer->RestServer().Connected());
    dritter.beenden();
    EXPECT_FALSE(DServer->RestServer().Connected());
    EXPECT_EQ(meldungen().last(), QStringLiteral("Der Server ist momentan nicht erreichbar! Möglicherweise wird er "
                                                  "gewartet.\n\rBitte versuchen Sie es später noch einmal"));
    EXPECT_FALSE(ServerVerbindungPruefen());
}

TEST_F(Verbindung, EinFremdesZertifikatWirdNichtAngenommen)
{
    QTemporaryDir ordner;
    TestAuthority fremd(ordner.path());
    const auto zertifikat = fremd.selfSigned(QStringLiteral("fremd"));
    ASSERT_FALSE(zertifikat.cert.isEmpty()) << fremd.error().toStdString();
    EigenerServer zweiter(server, ordner.path(), 600, zertifikat.cert, zertifikat.key);
    ASSERT_TRUE(zweiter.laeuft()) << zweiter.ausgabe().toStdString();
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(zweiter.port())});
    Settings::load(env->dataFolder());
    delete DServer;
    DServer = new TDServer();
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    EXPECT_FALSE(DServer->RestServer().Connected());
    EXPECT_TRUE(meldungen().last().startsWith(
        QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen!\n\r12175: Das Zertifikat des Servers wird "
                       "nicht anerkannt")))
        << meldungen().last().toStdString();
}

TEST_F(Verbindung, EinFalscherZugangstextDerSitzungWirdGemeldet)
{
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Sitzungszugang=Falsch-Falsch-Falsch-Fal")});
    Settings::load(env->dataFolder());
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    EXPECT_FALSE(lesen(m, sperrAnweisung(nummer), kKS4));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Der Zugangstext der Sitzung ist falsch."));
}

TEST_F(Verbindung, EineAbgelaufeneSitzungWirdErneuertIhrSitzungsschluesselNicht)
{
    datenschluesselHinterlegen();
    QTemporaryDir ordner;
    EigenerServer kurz(server, ordner.path(), 1);
    ASSERT_TRUE(kurz.laeuft()) << kurz.ausgabe().toStdString();
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(kurz.port())});
    Settings::load(env->dataFolder());
    delete DServer;
    DServer = new TDServer();
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(lesen(m, sperrAnweisung(nummer), kKS4));
    const QByteArray ersteSitzung = DServer->RestServer().getRestCon().SessionID;
    QThread::msleep(1600);
    // The session ran out meanwhile: the test of the connection opens a new
    // one, but the new session has no key of kind 4 for the post.
    m.edit();
    m.setValue(QStringLiteral("status"), QStringLiteral("x"));
    EXPECT_FALSE(DServer->apiPostDataMT(m, kKS4, QString(), false));
    EXPECT_EQ(meldungen().last(), QStringLiteral("Für diese Sitzung wurde noch kein Sitzungsschlüssel vergeben."));
    EXPECT_NE(DServer->RestServer().getRestCon().SessionID, ersteSitzung);
    // A stale session named directly is refused with its own text.
    DServer->RestServer().getRestCon().SessionID = ersteSitzung;
    TFunctionsClient client(DServer->RestServer().getRestCon());
    try {
        client.apiCloseSession();
        ADD_FAILURE() << "keine Ablehnung";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Die Sitzung ist abgelaufen. Bitte verbinden Sie sich erneut."));
    }
}

TEST_F(Verbindung, OhneHostGibtEsKeinenServerUndKeineAnfrage)
{
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Host=")});
    Settings::load(env->dataFolder());
    delete DServer;
    DServer = new TDServer();
    EXPECT_FALSE(ServerVerbindungPruefen());
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(Form_Sys_Update_Anmeld->online_offline_pruefen(2), QStringLiteral("keine Verbindung online"));
}

} // namespace

// ---- a server that turns requests away for a while

namespace {

const QString kVoll =
    QStringLiteral("Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten erneut.");
const QString kGebremst =
    QStringLiteral("Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 8 Sekunden erneut.");

std::vector<int> mal(int n, int ms)
{
    return std::vector<int>(n, ms);
}

} // namespace

TEST_F(Transport, EinAbgewiesenerAufrufWartetWieVerlangtUndVersuchtEsErneut)
{
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ASSERT_TRUE(lesen(m, sperrAnweisung(nummer), kKS3)) << meldungen().join(u'|').toStdString();
    const QByteArray sitzung = DServer->RestServer().getRestCon().SessionID;
    const auto abw = &Vorgabe::abweisung;
    const struct {
        const char* wozu;
        QList<HttpReply> antworten;   // before the server's own
        bool gelesen;
        std::vector<int> waits;
        QStringList meldungen;
    } faelle[] = {
        {"429 with its wait", {abw(429, kGebremst, 8)}, true, {8000}, {}},
        {"a long wait counted down", {abw(503, kVoll, 25)}, true, {10000, 10000, 5000}, {}},
        {"503 naming no wait", {abw(503, kVoll, -1)}, true, {10000}, {}},
        {"one after the other", {abw(503, kVoll, 2), abw(429, kGebremst, 3)}, true, {2000, 3000}, {}},
        {"five repetitions at most", QList<HttpReply>(6, abw(503, kVoll, 1)), false, mal(5, 1000), {kVoll}},
        {"five minutes of waits at most", {abw(429, kGebremst, 200), abw(429, kGebremst, 200)}, false,
         mal(20, 10000), {kGebremst}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        Vorgabe v;
        for (const HttpReply& a : f.antworten)
            v.dazu(Einschub::liest(QStringLiteral("online_vereine_xq")), a);
        env->waits.clear();
        env->messages().messagesShown.clear();
        EXPECT_EQ(lesen(m, sperrAnweisung(nummer), kKS3), f.gelesen);
        EXPECT_EQ(env->waits, f.waits);
        EXPECT_EQ(meldungen(), f.meldungen);
        // Its session was used all along and is kept.
        EXPECT_EQ(DServer->RestServer().getRestCon().SessionID, sitzung);
        EXPECT_FALSE(v.gesehen().join(u'|').contains(QStringLiteral("ohne Sitzung"))) << v.gesehen().join(u'|').toStdString();
    }
}

TEST_F(Transport, EineAbweisungDesVerbindungstestsKostetDieSitzungNicht)
{
    ASSERT_TRUE(DServer->RestServer().Connected());
    const QByteArray sitzung = DServer->RestServer().getRestCon().SessionID;
    ASSERT_FALSE(sitzung.isEmpty());
    {
        Vorgabe v;
        v.dazu(Vorgabe::verbindungstest(), Vorgabe::abweisung(503, kVoll, 1), 6);
        EXPECT_FALSE(DServer->RestServer().Connected());
        EXPECT_EQ(meldungen(), QStringList{kVoll});
        EXPECT_EQ(v.gesehen().size(), 6);
        EXPECT_FALSE(v.gesehen().join(u'|').contains(QStringLiteral("ohne Sitzung")));
    }
    EXPECT_EQ(DServer->RestServer().getRestCon().SessionID, sitzung);
    EXPECT_TRUE(DServer->RestServer().Connected());
    EXPECT_EQ(DServer->RestServer().getRestCon().SessionID, sitzung);
}

// The server stops: its refusal says so, and the repetition finds nobody.
// The refusal's words are what the collecting step tells.
TEST_F(Transport, NachDerAbweisungBeimBeendenBleibtDerTextDesServers)
{
    const QString beendet = QStringLiteral("Der Server wird gerade beendet. Es wurde nichts gespeichert.");
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    ServerAbweisungenSammeln sammeln(true);
    Vorgabe v;
    v.dazu(Einschub::liest(QStringLiteral("online_vereine_xq")), Vorgabe::abweisung(503, beendet, 2));
    v.abDa(Einschub::liest(QStringLiteral("online_vereine_xq")), Vorgabe::weg());
    EXPECT_FALSE(lesen(m, sperrAnweisung(nummer), kKS3));
    EXPECT_EQ(env->waits, std::vector<int>{2000});
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    const ServerAbweisung a = ServerAbweisungNehmen();
    EXPECT_EQ(a.status, 503);
    EXPECT_EQ(a.text, beendet);
    EXPECT_EQ(a.ausfall, ServerAusfall::ServerAntwortetNicht);
}

// A read that the server fails: only a fault of the server or of a proxy in
// front of it (500, 502, 504) or an answer that cannot be read is an error
// answer that a collecting step takes for no verdict; a status that refuses
// the request (not allowed, unknown) is none, and the transport says it as
// before.
TEST_F(Transport, NurEinFehlerDesServersIstEineFehlerantwort)
{
    const auto antwort = &Vorgabe::fehler;
    const QByteArray konnteNicht = server_protokoll::fehler(QStringLiteral("Der Server konnte die Anfrage nicht "
                                                                           "bearbeiten."));
    const struct {
        const char* wozu;
        HttpReply antwort;
        bool fehler;
    } faelle[] = {
        {"a fault of the server", antwort(500, konnteNicht), true},
        {"a proxy's bad gateway", antwort(502, "<html>Bad Gateway</html>"), true},
        {"a proxy's time-out", antwort(504, QByteArray()), true},
        {"an answer that cannot be read", antwort(200, "<html>Wartungsarbeiten</html>"), true},
        {"not allowed", antwort(403, server_protokoll::fehler(QStringLiteral("Diese Anfrage ist nicht erlaubt."))),
         false},
        {"an unknown call", antwort(404, "<html>Not Found</html>"), false},
    };
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wozu);
        env->messages().messagesShown.clear();
        ServerAbweisungenSammeln sammeln(true, true);
        {
            Vorgabe v;
            v.dazu(Einschub::liest(QStringLiteral("online_vereine_xq")), f.antwort);
            EXPECT_FALSE(lesen(m, sperrAnweisung(nummer), kKS3));
        }
        EXPECT_EQ(ServerAbweisungGesammelt(), f.fehler);
        const ServerAbweisung a = ServerAbweisungNehmen();
        EXPECT_EQ(a.fehler, f.fehler);
        EXPECT_EQ(a.status, f.fehler ? f.antwort.status : 0);
        // A refusal of the request is said by the transport, as before.
        EXPECT_EQ(meldungen().size(), f.fehler ? 0 : 1) << meldungen().join(u'|').toStdString();
    }
}
