// The plain routines of the documents as tables of cases: names, check
// values, splitting, the store-password cipher, the store kind, ids, the
// connection test's texts, the PROPFIND reply, the capture checks and the
// progress overlay without an overlay.

#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_UtilsFMX.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/AppError.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTimer>
#include <QFile>
#include <sys/file.h>

namespace {

using DokuUtilsTest = DokuTest;

TEST(DokuNamen, CleaningAndServerNames)
{
    const struct {
        const char* name;
        const char* bereinigt;
    } reinigen[] = {
        {"Größe ÄÖÜ & Co.pdf", "Groesse_AeOeUe___Co.pdf"},
        {"Café.jpg", "Caf_.jpg"},
        {"a-b_c.9.TXT", "a-b_c.9.TXT"},
        {"", ""},
    };
    for (const auto& f : reinigen)
        EXPECT_EQ(DateinameBereinigen(QString::fromUtf8(f.name)), QString::fromUtf8(f.bereinigt)) << f.name;

    const struct {
        const char* name;
        const char* server;
    } server[] = {
        {"/home/kasse/Quittung März.pdf", "Quittung_Maerz_2401000004711_17_1.pdf"},
        {"Beleg.PDF", "Beleg_2401000004711_17_1.PDF"},
        {"ohne_endung", "ohne_endung_2401000004711_17_1"},
        {"Scan.jpä", "Scan_2401000004711_17_1.jpä"},
        // The extension comes from the name part, never from a folder.
        {"/daten/beleg.ordner/datei", "datei_2401000004711_17_1"},
        {"/daten/a.b/c.d.pdf", "c.d_2401000004711_17_1.pdf"},
    };
    for (const auto& f : server)
        EXPECT_EQ(ServerDateiname(QStringLiteral("2401000004711"), QString::fromUtf8(f.name), QStringLiteral("17"),
                                  QStringLiteral("1")),
                  QString::fromUtf8(f.server))
            << f.name;
}

TEST(DokuNamen, OnlyCleanNamesStandInPaths)
{
    const struct {
        const char* name;
        bool sicher;
    } faelle[] = {
        {"Quittung_2401_1_1.pdf", true}, {"Scan_1_1.jpä", true},     {"ohne", true},
        {"../geheim_1_1.pdf", false},   {"a/b_1_1.pdf", false},      {"..", false},
        {"", false},                    {"Bäcker_1_1.pdf", false},   {"x_1_1.p\\df", false},
        {".pdf", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DateinameSicher(QString::fromUtf8(f.name)), f.sicher) << f.name;
    EXPECT_EQ(PfadImOrdner(QStringLiteral("/tmp/sicherung"), QStringLiteral("a_1_1.pdf")),
              QStringLiteral("/tmp/sicherung/a_1_1.pdf"));
    EXPECT_TRUE(PfadImOrdner(QStringLiteral("/tmp/sicherung/"), QStringLiteral("../a_1_1.pdf")).isEmpty());
}

TEST(DokuTexte, FieldsSplittingAndSlashes)
{
    const struct {
        int n;
        const char* text;
        const char* feld;
    } felder[] = {{2, "a|b|c", "b"}, {1, "a|b|c", "a"}, {3, "a|b|c", "c"}, {4, "a|b|c", ""},
                  {1, "", ""},       {3, "a|b|", ""},   {5, "1|x.pdf|3|1|x_1_3_1.pdf", "x_1_3_1.pdf"}};
    for (const auto& f : felder)
        EXPECT_EQ(FeldAusText(f.n, QString::fromUtf8(f.text), QStringLiteral("|")), QString::fromUtf8(f.feld))
            << f.n << " " << f.text;

    EXPECT_EQ(TextInListeZerlegen(QStringLiteral(";"), QStringLiteral("a;b;")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(TextInListeZerlegen(QStringLiteral(";"), QString()), QStringList());
    EXPECT_EQ(TextInListeZerlegen(QStringLiteral(" "), QStringLiteral("Anna Maria Meier")),
              (QStringList{"Anna", "Maria", "Meier"}));
    EXPECT_EQ(TextInListeZerlegen(QStringLiteral("::"), QStringLiteral("x::y")), (QStringList{"x", "y"}));

    EXPECT_EQ(SchraegstrichAnhaengen(QStringLiteral("/docs")), QStringLiteral("/docs/"));
    EXPECT_EQ(SchraegstrichAnhaengen(QStringLiteral("/docs/")), QStringLiteral("/docs/"));
    EXPECT_EQ(SchraegstrichAnhaengen(QString()), QStringLiteral("/"));
}

TEST(DokuTexte, StoreKindAndConnectionTexts)
{
    for (const char* host : {"HTTPS://webdav.example.org", "https://x", "meinhttpserver.de", "Http"})
        EXPECT_TRUE(IstWebDAV(QString::fromUtf8(host))) << host;
    for (const char* host : {"sftp.example.org", "127.0.0.1", ""})
        EXPECT_FALSE(IstWebDAV(QString::fromUtf8(host))) << host;

    const QString hinweis = QStringLiteral(
        "Es besteht evtl. keine Verbindung zum Onlinespeicher, bitte prüfen Sie Ihre Internetverbindung und das Passwort "
        "des Onlinespeichers (Systemfunktionen / Passwort ändern)");
    const struct {
        const char* fehler;
        QString text;
    } texte[] = {
        {"Authentication failed (publickey,password): x",
         QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + hinweis},
        {"User name is not set", QStringLiteral("Bitte geben Sie einen Benutzernamen an.")},
        // A store that does not answer is not a missing provider.
        {"Cannot connect to server 127.0.0.1:1 (Connection refused)",
         QStringLiteral("Der Onlinespeicher ist nicht erreichbar. Bitte prüfen Sie Ihre Internetverbindung und die "
                        "Adresse und den Port des Onlinespeichers; ist beides richtig, ist der Dienst vielleicht "
                        "vorübergehend gestört.\n\nDetails: \nKeine Verbindung zum Server 127.0.0.1:1 (Verbindung "
                        "abgelehnt)")},
        {"Cannot connect to server: es ist kein Server angegeben.",
         QStringLiteral("Bitte prüfen Sie die Angaben zum Onlinespeicher: es ist kein Server angegeben.")},
        {"Cannot connect to server: der Port 0 ist ungültig.",
         QStringLiteral("Bitte prüfen Sie die Angaben zum Onlinespeicher: der Port 0 ist ungültig.")},
        // A missing folder is not a wrong password.
        {"No such file: opendir /fehlt/KFVFR_1/",
         QStringLiteral("Das Verzeichnis gibt es auf dem Onlinespeicher nicht, und es lässt sich dort auch nicht "
                        "anlegen. Bitte prüfen Sie die Angabe des Verzeichnisses: Die Verzeichnisse darüber müssen auf "
                        "dem Onlinespeicher schon vorhanden sein.\n\nDetails: \nNicht vorhanden: Verzeichnis öffnen "
                        "/fehlt/KFVFR_1/")},
        {"Unknown host nirgends.invalid", QStringLiteral("Bitte wählen Sie einen gültigen FTP-Server aus.")},
        {"Permission denied: mkdir /x", QStringLiteral("Bitte geben Sie ein gültiges Verzeichnis an.")},
        {"Connection failed: weg",
         QStringLiteral("Bitte geben Sie einen gültigen Benutzernamen und ein gültiges Passwort an.  ") + hinweis},
        {"Hostschlüssel geändert: Der Server 127.0.0.1 meldet sich anders",
         QStringLiteral("Hostschlüssel geändert: Der Server 127.0.0.1 meldet sich anders")},
        {"Benutzer oder Passwort ist nicht korrekt ",
         QStringLiteral("Der Benutzername und/oder das Passwort sind falsch. ") + hinweis
             + QStringLiteral("\n\nDetails: \nBenutzer oder Passwort ist nicht korrekt ")},
    };
    for (const auto& t : texte)
        EXPECT_EQ(VerbindungsfehlerText(QString::fromUtf8(t.fehler)), t.text) << t.fehler;
}

// What the store's clients and the network layers under them say reaches
// the user in German; a text already German stays as it is.
TEST(DokuTexte, TheNetworksWordsAreToldInGerman)
{
    const struct {
        const char* roh;
        const char* gezeigt;
    } faelle[] = {
        {"Cannot connect to server dav.example.org (Socket operation timed out)",
         "Keine Verbindung zum Server dav.example.org (Zeitüberschreitung)"},
        {"Cannot connect to server 10.0.0.5:22 (Timeout connecting to 10.0.0.5)",
         "Keine Verbindung zum Server 10.0.0.5:22 (Zeitüberschreitung beim Verbinden mit 10.0.0.5)"},
        {"Unknown host dav.example.org (Host dav.example.org not found)",
         "Unbekannter Server dav.example.org (Server dav.example.org nicht gefunden)"},
        {"Unknown host sftp.example.org (Failed to resolve hostname sftp.example.org (Name or service not known))",
         "Unbekannter Server sftp.example.org (Der Servername sftp.example.org lässt sich nicht auflösen (Name oder "
         "Dienst unbekannt))"},
        {"Cannot connect to server dav.example.org (Remote host closed connection)",
         "Keine Verbindung zum Server dav.example.org (Der Server hat die Verbindung geschlossen)"},
        {"Cannot connect to server dav.example.org (Network unreachable)",
         "Keine Verbindung zum Server dav.example.org (Netzwerk nicht erreichbar)"},
        {"Connection failed: remove /belege/a.pdf (Socket error: disconnected)",
         "Verbindung gescheitert: Datei löschen /belege/a.pdf (Verbindung getrennt)"},
        {"No such file: stat /belege/a.pdf", "Nicht vorhanden: Angaben lesen zu /belege/a.pdf"},
        {"Cannot connect to server: der Port 0 ist ungültig.", "Keine Verbindung zum Server: der Port 0 ist ungültig."},
        {"Das Zertifikat des Onlinespeichers dav.example.org ist nicht vertrauenswürdig (SSL handshake failed)",
         "Das Zertifikat des Onlinespeichers dav.example.org ist nicht vertrauenswürdig (TLS-Verbindungsaufbau "
         "gescheitert)"},
        {"Die Datei „a.pdf“ kann nicht gelesen werden: Keine Berechtigung",
         "Die Datei „a.pdf“ kann nicht gelesen werden: Keine Berechtigung"},
    };
    for (const auto& f : faelle) {
        const QString gezeigt = DokuFehlerAnzeige(QString::fromUtf8(f.roh));
        EXPECT_EQ(gezeigt, QString::fromUtf8(f.gezeigt));
        EXPECT_EQ(DokuFehlerAnzeige(gezeigt), gezeigt) << "told twice, the same";
    }
}

// The store as a message names it: the provider of a predefined address,
// else the kind and the address, never user or password.
TEST(DokuTexte, TheStoreIsNamedByProviderOrKindAndAddress)
{
    const struct {
        bool webdav;
        const char* host;
        int port;
        const char* name;
    } faelle[] = {
        {true, "https://webdav.hidrive.strato.com", 443, "„Strato High Drive“ (WebDAV, https://webdav.hidrive.strato.com)"},
        {true, "https://magentacloud.de/remote.php/webdav", 443,
         "„Magenta Cloud (Telekom)“ (WebDAV, https://magentacloud.de/remote.php/webdav)"},
        {true, "https://kassenwart:geheim@cloud.example.org/dav", 443, "WebDAV-Speicher https://cloud.example.org/dav"},
        {false, "sftp.example.org", 2222, "SFTP-Server sftp.example.org (Port 2222)"},
    };
    const TDokuEinstellungen vorher = DokuEinstellungen;
    for (const auto& f : faelle) {
        DokuEinstellungen.WebDAV = f.webdav;
        DokuEinstellungen.Host = QString::fromUtf8(f.host);
        DokuEinstellungen.Port = f.port;
        EXPECT_EQ(DokuSpeicherBezeichnung(), QString::fromUtf8(f.name)) << f.host;
    }
    DokuEinstellungen = vorher;
}

// The details of a store that cannot be used keep what the layers said,
// without the user name and password of the store's settings; the name only
// where it stands as a word of its own.
TEST(DokuTexte, AStoreThatCannotBeUsedShowsNeitherUserNorPassword)
{
    const TDokuEinstellungen vorher = DokuEinstellungen;
    DokuEinstellungen.Benutzer = QStringLiteral("anna");
    DokuEinstellungen.Passwort = QStringLiteral("Beleg-Ablage 2024!");
    const struct {
        const char* details;
        const char* gezeigt;
    } faelle[] = {
        {"Access denied for 'anna'. Authentication that can continue: password",
         "Zugang abgelehnt (***). Weitere Anmeldeverfahren: password"},
        {"https://anna:Beleg-Ablage 2024!@dav.example.org/belege", "https://***:***@dav.example.org/belege"},
        {"Permission denied: opendir /home/anna/belege/", "Keine Berechtigung: Verzeichnis öffnen /home/***/belege/"},
        {"Cannot connect to server johanna.example.org (Connection refused)",
         "Keine Verbindung zum Server johanna.example.org (Verbindung abgelehnt)"},
    };
    for (const auto& f : faelle) {
        const DokuSpeicherNichtErreichbar e(QStringLiteral("WebDAV-Speicher https://dav.example.org"),
                                           QStringLiteral("Der Server antwortet nicht."), QString::fromUtf8(f.details));
        const QString m = e.meldung(QStringLiteral("Das Dokument kann daher zurzeit nicht angezeigt werden."));
        for (const QString& t : {e.text(), m}) {
            EXPECT_TRUE(t.endsWith(QStringLiteral("Details: ") + QString::fromUtf8(f.gezeigt))) << t.toStdString();
            EXPECT_FALSE(t.contains(DokuEinstellungen.Passwort)) << t.toStdString();
            EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\banna\\b")))) << t.toStdString();
        }
    }
    DokuEinstellungen = vorher;
}

TEST(DokuTexte, ThePropfindReplyGivesItsElementsOnly)
{
    // A formatted reply with prefix "d:" and one with "D:" give the same.
    const QString klein = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\">\n  <d:response>\n    <d:href>/b/KFVFR_1/</d:href>\n"
        "    <d:propstat>\n      <d:prop><d:resourcetype><d:collection/></d:resourcetype></d:prop>\n"
        "      <d:status>HTTP/1.1 200 OK</d:status>\n    </d:propstat>\n  </d:response>\n  <d:response>\n"
        "    <d:href>/b/KFVFR_1/Beleg_1.pdf</d:href>\n    <d:propstat>\n      <d:prop>\n"
        "        <d:getcontentlength>1234</d:getcontentlength><d:displayname>Beleg_1.pdf</d:displayname>\n"
        "        <d:resourcetype/>\n      </d:prop>\n      <d:status>HTTP/1.1 404 Not Found</d:status>\n"
        "    </d:propstat>\n  </d:response>\n</d:multistatus>\n");
    QString gross = klein;
    gross.replace(QStringLiteral("d:"), QStringLiteral("D:")).replace(QStringLiteral("xmlns:d"), QStringLiteral("xmlns:D"));
    for (const QString& text : {klein, gross}) {
        const QList<TWDResource> r = TKVR_WebDAVClient::PropfindAuswerten(text);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].Href, QStringLiteral("/b/KFVFR_1/"));
        EXPECT_TRUE(r[0].Collection);
        EXPECT_EQ(r[0].StatusCode, 200);
        EXPECT_EQ(r[1].ContentLength, 1234);
        EXPECT_EQ(r[1].DisplayName, QStringLiteral("Beleg_1.pdf"));
        EXPECT_FALSE(r[1].Collection);
        EXPECT_EQ(r[1].StatusCode, 404);
    }
    const QList<TWDResource> kaputt = TKVR_WebDAVClient::PropfindAuswerten(QStringLiteral(
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>x</D:href><D:propstat><D:status>kaputt</D:status>"
        "</D:propstat></D:response></D:multistatus>"));
    ASSERT_EQ(kaputt.size(), 1);
    EXPECT_EQ(kaputt[0].StatusCode, 0);
    EXPECT_TRUE(TKVR_WebDAVClient::PropfindAuswerten(QStringLiteral("<D:multistatus xmlns:D=\"DAV:\"/>")).isEmpty());
    EXPECT_THROW(TKVR_WebDAVClient::PropfindAuswerten(QStringLiteral("Not Found")), AppError);
    EXPECT_EQ(WebDAVUrl(QStringLiteral("https://h:8443/dav"), QStringLiteral("/a b/KFVFR_1/x#1.pdf")),
              QStringLiteral("https://h:8443/dav/a%20b/KFVFR_1/x%231.pdf"));
}

namespace {

// A reply of one resource (the club folder) whose href element holds `innen`.
QString antwortMitHref(const QString& innen)
{
    return QStringLiteral("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/KFVFR_1/") + innen
        + QStringLiteral("</d:href></d:response></d:multistatus>");
}

// Words of the XML reader's own English messages.
bool englisch(const QString& text)
{
    for (const char* wort : {"Premature", "Expected", "Unexpected", "Opening", "Invalid", "Encountered", "document"})
        if (text.contains(QLatin1String(wort)))
            return true;
    return false;
}

} // namespace

TEST(DokuTexte, NestingDeeperThanAnyListingIsRefusedAtOnce)
{
    const struct {
        int tiefe;
        const char* text;  // of every nested element
        bool gelesen;
    } faelle[] = {
        {61, "", true},  // with multistatus, response and href: 64 levels
        {62, "", false},
        {40000, "a", false},
        {200000, "", false},
        {500000, "", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tiefe);
        const QString innen = (QStringLiteral("<d:x>") + QLatin1String(f.text)).repeated(f.tiefe)
            + QStringLiteral("</d:x>").repeated(f.tiefe);
        try {
            const QList<TWDResource> r = TKVR_WebDAVClient::PropfindAuswerten(antwortMitHref(innen));
            EXPECT_TRUE(f.gelesen);
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0].Href, QStringLiteral("/KFVFR_1/"));
        } catch (const AppError& e) {
            EXPECT_FALSE(f.gelesen);
            EXPECT_EQ(e.text(), QStringLiteral("Die Antwort des Onlinespeichers ist tiefer als 64 Ebenen verschachtelt "
                                               "und wird nicht gelesen."));
        }
    }
}

TEST(DokuTexte, AnElementsTextGathersItsDescendantsOnce)
{
    // 40,000 elements side by side with a character each: every one counted once.
    const QList<TWDResource> r = TKVR_WebDAVClient::PropfindAuswerten(
        antwortMitHref(QStringLiteral("<d:x>a<d:y>b</d:y></d:x>").repeated(40000)));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Href, QStringLiteral("/KFVFR_1/") + QStringLiteral("ab").repeated(40000));
    // A lock entry as stores send it lies well within the limit and is no resource property.
    const QList<TWDResource> mitSperre = TKVR_WebDAVClient::PropfindAuswerten(QStringLiteral(
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/KFVFR_1/a.pdf</D:href><D:propstat><D:prop>"
        "<D:lockdiscovery><D:activelock><D:locktype><D:write/></D:locktype><D:lockroot><D:href>/KFVFR_1/a.pdf"
        "</D:href></D:lockroot></D:activelock></D:lockdiscovery><D:getcontentlength>7</D:getcontentlength>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>"));
    ASSERT_EQ(mitSperre.size(), 1);
    EXPECT_EQ(mitSperre[0].Href, QStringLiteral("/KFVFR_1/a.pdf"));
    EXPECT_EQ(mitSperre[0].ContentLength, 7);
    EXPECT_EQ(mitSperre[0].StatusCode, 200);
}

TEST(DokuTexte, ACutReplyIsRefusedInGerman)
{
    const QString ganz = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/b/KFVFR_1/</d:href>"
        "<d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype><d:getcontentlength>0"
        "</d:getcontentlength></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
        "</d:multistatus>");
    for (qsizetype n = 0; n < ganz.size(); ++n) {
        try {
            TKVR_WebDAVClient::PropfindAuswerten(ganz.left(n));
            ADD_FAILURE() << "accepted at " << n;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Die Antwort des Onlinespeichers ist "))) << n << e.text().toStdString();
            EXPECT_FALSE(englisch(e.text())) << n << e.text().toStdString();
        }
    }
    try {
        TKVR_WebDAVClient::PropfindAuswerten(ganz.left(ganz.size() - 20));
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Die Antwort des Onlinespeichers ist kein gültiges XML (Zeile 2): Der Inhalt "
                                           "endet vorzeitig; er ist unvollständig oder abgeschnitten."));
    }
}

TEST(DokuDateien, CheckValuesExecutablesAndFilesInUse)
{
    QTemporaryDir ordner;
    const auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(ordner.path() + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return f.fileName();
    };
    EXPECT_EQ(DateiKontrollwert(schreiben(QStringLiteral("leer"), QByteArray())), QString());
    // SHA3-256 of "abc" (FIPS 202), not SHA3-512.
    EXPECT_EQ(DateiKontrollwert(schreiben(QStringLiteral("abc"), "abc")),
              QStringLiteral("3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"));
    EXPECT_THROW(DateiKontrollwert(ordner.path() + QStringLiteral("/fehlt")), AppError);
    EXPECT_EQ(DateiGroesse(ordner.path() + QStringLiteral("/abc")), 3);
    EXPECT_EQ(DateiGroesse(ordner.path() + QStringLiteral("/fehlt")), 0);

    const struct {
        const char* pfad;
        bool ausfuehrbar;
    } faelle[] = {{"/x/Rechnung.executive.pdf", true}, {"/x/Bild.APP.jpg", true},  {"/x/Belege.cmd2024/a.pdf", true},
                  {"/x/INSTALL.PKG", true},            {"/x/Rechnung.pdf", false}, {"/x/Comic.png", false}};
    for (const auto& f : faelle)
        EXPECT_EQ(EnthaeltAusfuehrbareDatei({QStringLiteral("/x/a.pdf"), QString::fromUtf8(f.pfad)}), f.ausfuehrbar)
            << f.pfad;

    const QString gesperrt = schreiben(QStringLiteral("offen.pdf"), "x");
    EXPECT_FALSE(DateiInBenutzung(gesperrt));
    EXPECT_FALSE(DateiInBenutzung(ordner.path() + QStringLiteral("/fehlt")));
    QFile halter(gesperrt);
    ASSERT_TRUE(halter.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(halter.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(DateiInBenutzung(gesperrt));
    EXPECT_TRUE(EineDateiInBenutzung({ordner.path() + QStringLiteral("/abc"), gesperrt}));
    ::flock(halter.handle(), LOCK_UN);
    EXPECT_FALSE(EineDateiInBenutzung({gesperrt}));

    // Staging within one file name in another case copies nothing.
    EXPECT_TRUE(DateiBereitstellen(ordner.path() + QStringLiteral("/abc"), ordner.path() + QStringLiteral("/ABC")));
    EXPECT_FALSE(QFile::exists(ordner.path() + QStringLiteral("/ABC")));
    EXPECT_THROW(DateiBereitstellen(ordner.path() + QStringLiteral("/fehlt"), ordner.path() + QStringLiteral("/x")),
                 AppError);
    EXPECT_THROW(DateiBereitstellen(ordner.path() + QStringLiteral("/abc"), ordner.path() + QStringLiteral("/nein/x")),
                 AppError);
}

TEST(DokuDateien, TheLocalFolderKeepsStagedFilesOnly)
{
    QTemporaryDir ordner;
    const QString o = ordner.path() + u'/';
    QDir().mkpath(o + QStringLiteral("unter/leer"));
    for (const char* name : {"a.pdf", "b.stp", "ohne", "unter/c.stp", "unter/d.jpg"}) {
        QFile f(o + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DateienMitEndungLoeschen(o, false, QStringLiteral(".stp"));
    QStringList bleibt;
    QDirIterator it(o, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        bleibt << it.next().mid(o.size());
    bleibt.sort();
    EXPECT_EQ(bleibt, (QStringList{"b.stp", "unter", "unter/c.stp"}));
}

TEST(DokuWarten, EveryRoutineWorksWithoutAnOverlay)
{
    WartenSchliessen();
    WartenText(QStringLiteral("x"));
    WartenZeile(QStringLiteral("x"), QString());
    WartenDetailBereich(0, 10);
    WartenDetailWeiter();
    WartenGesamtBereich(0, 3);
    WartenGesamtWeiter();
    EXPECT_FALSE(WartenAbgebrochen());
    EXPECT_FALSE(WartenSichtbar());
    WartenSchliessen();
}

TEST_F(DokuUtilsTest, TheOverlayListsItsRowsAndReportsACancelAtTheNextPoll)
{
    WartenAnzeigen(true, Frame_Doku_Master, Frame_Doku_Master->RectangleDialog, true);
    ASSERT_TRUE(WartenSichtbar());
    WartenText(QStringLiteral("Titel"));
    WartenZeile(QStringLiteral("a.pdf"), QStringLiteral("a_1_1_1.pdf"));
    WartenZeile(QStringLiteral("b.pdf"), QString());
    TFrame_Doku_Warten* w = WartenAktuell();
    EXPECT_EQ(w->StringGrid1->rowCount(), 3);
    EXPECT_EQ(w->StringGrid1->cells(2, 1), QStringLiteral("a_1_1_1.pdf"));
    EXPECT_EQ(w->StringGrid1->cells(2, 2), QString());
    EXPECT_FALSE(w->ProgressBarGesamt->isHidden());
    WartenGesamtBereich(0, 2);
    WartenGesamtWeiter();
    EXPECT_EQ(w->ProgressBarGesamt->value(), TFrame_Doku_Warten::Skala);
    // A click handled while one poll runs events is seen by the next.
    QTimer::singleShot(0, w->CornerButtonAbbrechen, [w] { w->CornerButtonAbbrechen->click(); });
    EXPECT_FALSE(WartenAbgebrochen());
    EXPECT_TRUE(WartenAbgebrochen());
    WartenSchliessen();
    WartenSchliessen();
    EXPECT_FALSE(WartenSichtbar());
    EXPECT_EQ(WartenAktuell(), nullptr);
}

TEST_F(DokuUtilsTest, TheStorePasswordIsOneCipherForEveryPeriodOfTheClub)
{
    Periode spaeter;
    spaeter.begin = QDate(2025, 1, 1);
    spaeter.ende = QDate(2025, 12, 31);
    const qint64 p2025 = periodeOeffnen(spaeter);
    AktVereinsstammID = periode;
    const QString text = DokuPasswortVerschluesseln(QStringLiteral("Geheim äöü 1!"), 0);
    EXPECT_EQ(text.size(), 2 * (16 + 32));
    EXPECT_FALSE(text.contains(QStringLiteral("Geheim")));
    EXPECT_EQ(DokuPasswortEntschluesseln(text, p2025), QStringLiteral("Geheim äöü 1!"));
    EXPECT_NE(DokuPasswortVerschluesseln(QStringLiteral("Geheim äöü 1!"), 0), text); // a fresh IV each time
    EXPECT_TRUE(meldungen().isEmpty());

    // Another club's key does not open it.
    Periode fremd;
    fremd.vereinsnummer = 815;
    const qint64 andere = periodeOeffnen(fremd);
    AktVereinsstammID = periode;
    EXPECT_EQ(DokuPasswortEntschluesseln(text, andere), QString());
    EXPECT_EQ(DokuPasswortEntschluesseln(QStringLiteral("kein AES-Text"), 0), QString());
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Fehler: Code 885475"), QStringLiteral("Fehler: Code 885475")}));
    EXPECT_EQ(DokuSperrKennwort(), QStringLiteral("QOLBW3&#k!QOL"));
}

TEST_F(DokuUtilsTest, CountersAndIdsOfDocuments)
{
    EXPECT_EQ(Form_Doku_Datacon->GetZaehlerDokumente(), 1);
    EXPECT_EQ(Form_Doku_Datacon->GetDokumenteID(17), Q_INT64_C(2401000004711000017));
    // Seven digits are appended unpadded; behind a 13-digit period that
    // is no 64-bit id any more.
    EXPECT_THROW(Form_Doku_Datacon->GetDokumenteID(1234567), AppError);
    AktVereinsstammID = 24010047;
    EXPECT_EQ(Form_Doku_Datacon->GetDokumenteID(1234567), Q_INT64_C(240100471234567));
    AktVereinsstammID = periode;
    env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                  "dateiname_server) values (1, 'D', ?, 41, 'a', 'a')"),
                   {periode});
    // Deleted rows count: a number is never given twice.
    EXPECT_EQ(Form_Doku_Datacon->GetZaehlerDokumente(), 42);
    EXPECT_EQ(Form_Doku_Datacon->CheckKontonummerAuchGesperrte(1790), QString::number(periode).append("1790").toLongLong());
    EXPECT_EQ(Form_Doku_Datacon->CheckKontonummerAuchGesperrte(4444), -1);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Diese Kontonummer existiert nicht.")});
}

TEST_F(DokuUtilsTest, TheGenerationIsReadFromThePeriodsOfThisClubOnly)
{
    // Club 4711 and club 14711: the period ids of both end with 4711.
    Periode fremd;
    fremd.vereinsnummer = 14711;
    const qint64 andere = periodeOeffnen(fremd);
    Periode spaeter;
    spaeter.begin = QDate(2025, 1, 1);
    spaeter.ende = QDate(2025, 12, 31);
    const qint64 p2025 = periodeOeffnen(spaeter);
    AktVereinsstammID = periode;
    schluesselSchreiben(andere, QStringLiteral("https://fremd.example"), QStringLiteral("/f/"), QStringLiteral("f"),
                        QStringLiteral("f"), 443, 9);
    schluesselSchreiben(p2025, QStringLiteral("https://eigen.example"), QStringLiteral("/e/"), QStringLiteral("e"),
                        QStringLiteral("Eigenes Passwort"), 443, 3);
    schluesselSchreiben(periode, QStringLiteral("https://alt.example"), QStringLiteral("/a/"), QStringLiteral("a"),
                        QStringLiteral("a"), 443, 2);
    qint64 haltend = 0;
    EXPECT_EQ(EinstellungsGenerationLesen(haltend), 3);
    EXPECT_EQ(haltend, p2025);
    // The open period takes over the newer settings of its own club.
    ASSERT_TRUE(Frame_Doku_Master->EinstellungenEinlesen());
    EXPECT_EQ(DokuEinstellungen.Host, QStringLiteral("https://eigen.example"));
    EXPECT_EQ(DokuEinstellungen.Passwort, QStringLiteral("Eigenes Passwort"));
    EXPECT_EQ(DokuEinstellungen.ServerVerzeichnis, QStringLiteral("/e/KFVFR_%1/").arg(periode));
    EXPECT_EQ(DokuEinstellungen.EinstMaxNr, 3);
    EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(periode, DokuSchluessel::EinstMaxNr), QStringLiteral("3"));
    // Deletion needs another period of the club at least as new.
    EXPECT_TRUE(Frame_Doku_Master->CheckIfDeleteIsPossible());
    schluesselSchreiben(periode, QStringLiteral("https://eigen.example"), QStringLiteral("/e/"), QStringLiteral("e"),
                        QStringLiteral("x"), 443, 4);
    Frame_Doku_Master->EinstellungenEinlesen();
    EXPECT_FALSE(Frame_Doku_Master->CheckIfDeleteIsPossible());
}

} // namespace
