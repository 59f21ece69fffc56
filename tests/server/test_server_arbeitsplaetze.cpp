// Two workstations of one club, each a program of its own with its own data
// folder and database (kvr_arbeitsplatz_verein), against the test server:
// creation, take-over through the access-data sheet, the write lock between
// them, uploads at the change of period and downloads of the newer version,
// a period deleted on the server, the administrator's reset, and the login
// that waits out a workstation killed during its save.

#include "OnlineFixture.h"

#include "Datenbank.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace {

class Arbeitsplatz {
public:
    explicit Arbeitsplatz(const QString& kennung)
    {
        const QString umgebung = TestServer::umgebung();
        m_p.setStandardErrorFile(QProcess::nullDevice());
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_arbeitsplatz_verein"),
                  {umgebung, kennung});
        m_p.waitForStarted(10000);
    }
    ~Arbeitsplatz()
    {
        if (m_p.state() != QProcess::Running)
            return;
        m_p.write("ende\n");
        if (!m_p.waitForFinished(20000)) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    Arbeitsplatz(const Arbeitsplatz&) = delete;
    Arbeitsplatz& operator=(const Arbeitsplatz&) = delete;

    // The answer of one command; the messages shown meanwhile in `meldungen`.
    QString operator()(const QString& befehl)
    {
        senden(befehl);
        return antwort();
    }
    // The workstation is gone at once, as when its computer is switched off.
    void abschiessen()
    {
        m_p.kill();
        m_p.waitForFinished(5000);
    }
    // A command whose answer is read later, so two workstations work at once.
    void senden(const QString& befehl) { m_p.write((befehl + u'\n').toUtf8()); }
    QString antwort()
    {
        while (!m_puffer.contains('\n') && m_p.state() == QProcess::Running && m_p.waitForReadyRead(120000))
            m_puffer += m_p.readAllStandardOutput();
        m_puffer += m_p.readAllStandardOutput();
        const qsizetype ende = m_puffer.indexOf('\n');
        const QString zeile = QString::fromUtf8(ende < 0 ? m_puffer : m_puffer.left(ende));
        m_puffer.remove(0, ende < 0 ? m_puffer.size() : ende + 1);
        meldungen = zeile.section(u'\t', 1);
        return zeile.section(u'\t', 0, 0);
    }

    QString meldungen;

private:
    QProcess m_p;
    QByteArray m_puffer;
};

// The value after "OK " (the whole answer otherwise, so a failure shows).
QString wert(const QString& antwort)
{
    return antwort.startsWith(QLatin1String("OK ")) ? antwort.mid(3) : antwort;
}

// A club registered online, created at A with two users who may write, Anna
// and Bernd, and taken over at B through the access-data sheet.
struct Zweiplatzverein {
    qint64 verein = 0;
    QString n;   // the club number as text
    QString schluessel;
    QString admin;
    QString anna;
    QString bernd;
    QString p1;   // its period
};

void zweiplatzvereinEinrichten(Arbeitsplatz& a, Arbeitsplatz& b, Zweiplatzverein& v)
{
    const TestServer& server = TestServer::get();
    ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
    v.verein = server.neuerVerein(true);
    ASSERT_NE(v.verein, 0);
    v.n = QString::number(v.verein);
    const QString anlage = a(QStringLiteral("anlegen ") + v.n);
    ASSERT_TRUE(anlage.startsWith(QLatin1String("OK "))) << anlage.toStdString() << a.meldungen.toStdString();
    v.schluessel = wert(anlage).section(u' ', 0, 0);
    v.admin = wert(anlage).section(u' ', 1, 1);
    v.anna = wert(a(QStringLiteral("nutzer Anna 0")));
    v.bernd = wert(a(QStringLiteral("nutzer Bernd 0")));
    ASSERT_EQ(v.anna.size(), 11) << v.anna.toStdString();
    ASSERT_EQ(v.bernd.size(), 11) << v.bernd.toStdString();
    ASSERT_EQ(b(QStringLiteral("uebernehmen %1 %2 Bernd %3").arg(v.n, v.schluessel, v.bernd)), QStringLiteral("OK"))
        << b.meldungen.toStdString();
    v.p1 = wert(a(QStringLiteral("perioden"))).section(u':', 0, 0);
}

TEST(Arbeitsplaetze, ZweiArbeitsplaetzeTeilenEinenVereinUeberDenServer)
{
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    // A creates the club online with two users who may write, B takes it
    // over through the access-data sheet and holds the same rows.
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    const QString &n = v.n, &admin = v.admin, &anna = v.anna, &bernd = v.bernd, &p1 = v.p1;
    EXPECT_EQ(b(QStringLiteral("abbild")), a(QStringLiteral("abbild")));
    EXPECT_EQ(b(QStringLiteral("perioden")), QStringLiteral("OK %1:1").arg(p1));

    // A logs in and takes the write lock; B is offered read access only.
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna)), QStringLiteral("OK jahr %1 2").arg(p1))
        << a.meldungen.toStdString();
    EXPECT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(n, bernd)),
              QStringLiteral("OK Rect_Nutzer_Schreibrechte_Vergeben"));
    EXPECT_EQ(b(QStringLiteral("lesezugriff")), QStringLiteral("OK jahr %1 1").arg(p1));
    EXPECT_TRUE(wert(b(QStringLiteral("sperre ") + n)).startsWith(QLatin1String("Anderer Nutzer: /Anna/Arbeitsplatz A/")));

    // A changes the period and saves at the change of period; B has the old
    // state until it downloads the newer version. B's save sends nothing.
    const QString alt = wert(b(QStringLiteral("lesen")));
    ASSERT_EQ(a(QStringLiteral("aendern Hauptkasse")), QStringLiteral("OK"));
    ASSERT_EQ(a(QStringLiteral("wechseln")), QStringLiteral("OK jahr %1 2").arg(p1)) << a.meldungen.toStdString();
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), alt);
    EXPECT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK"));
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + n), QStringLiteral("OK"));
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("Hauptkasse"));
    EXPECT_EQ(b(QStringLiteral("perioden")), QStringLiteral("OK %1:2").arg(p1));

    // A new year of the club comes to B (its creation saved the period A
    // held once more); deleted on the server it goes again.
    const QString p2 = wert(a(QStringLiteral("neuesjahr 2025")));
    ASSERT_NE(p2, p1) << a.meldungen.toStdString();
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + n), QStringLiteral("OK"));
    EXPECT_EQ(b(QStringLiteral("perioden")), QStringLiteral("OK %1:3,%2:1").arg(p1, p2));
    ASSERT_EQ(a(QStringLiteral("loeschen ") + p2), QStringLiteral("OK")) << a.meldungen.toStdString();
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + n), QStringLiteral("OK"));
    EXPECT_EQ(b(QStringLiteral("perioden")), QStringLiteral("OK %1:3").arg(p1));

    // A logs in again and holds the lock; the administrator at B resets it:
    // the locked period is published anew, A's save refuses and takes no lock.
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna)), QStringLiteral("OK jahr %1 2").arg(p1))
        << a.meldungen.toStdString();
    EXPECT_EQ(wert(a(QStringLiteral("perioden"))), QStringLiteral("%1:4").arg(p1));
    EXPECT_EQ(b(QStringLiteral("zuruecksetzen %1 %2").arg(n, admin)), QStringLiteral("OK Anna"));
    EXPECT_TRUE(b.meldungen.contains(QStringLiteral("Die Schreibrechte wurden erfolgreich zurückgesetzt.")))
        << b.meldungen.toStdString();
    EXPECT_EQ(wert(b(QStringLiteral("sperre ") + n)), QStringLiteral("Kein Nutzer eingetragen"));
    EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("FEHLER"));
    EXPECT_TRUE(a.meldungen.contains(QStringLiteral("(Code 1787)"))) << a.meldungen.toStdString();
    EXPECT_EQ(wert(b(QStringLiteral("sperre ") + n)), QStringLiteral("Kein Nutzer eingetragen"));
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + n), QStringLiteral("OK"));
    EXPECT_EQ(b(QStringLiteral("perioden")), QStringLiteral("OK %1:4").arg(p1));
}

// The messages of a workstation as the harness passes them on (line breaks
// as blanks).
QString einzeilig(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

// Whether a backup of the club (under its offline password) holds a line
// with the text.
bool sicherungEnthaelt(const QString& datei, const QString& nummer, const QString& text)
{
    TForm_Verschl_XQ verschl;
    AesStringCipher c;
    c.setKey(verschl.GK_PASS_OFFLINE(nummer));
    bool enthalten = false;
    BackupLines::fromFile(datei, &c)->forEach([&](int, const QString& z) {
        enthalten = z.contains(text);
        return !enthalten;
    });
    return enthalten;
}

// The backup that the workstation's Backup folder holds beyond `vorher`
// (its files then, by name) is the one the message names, and it holds a
// line with the text.
void neueSicherungEnthaelt(Arbeitsplatz& w, const QString& vorher, const QString& meldung, const QString& nummer,
                           const QString& text)
{
    QString datei;
    for (const QString& n : wert(w(QStringLiteral("sicherungen"))).split(u','))
        if (!vorher.split(u',').contains(n))
            datei = n;
    ASSERT_FALSE(datei.isEmpty()) << vorher.toStdString();
    const QRegularExpressionMatch pfad =
        QRegularExpression(QStringLiteral("Datei: (\\S+") + QRegularExpression::escape(datei) + u')').match(meldung);
    ASSERT_TRUE(pfad.hasMatch()) << meldung.toStdString();
    EXPECT_TRUE(sicherungEnthaelt(pfad.captured(1), nummer, text));
}

TEST(Arbeitsplaetze, DerBetreiberStelltDenVereinOfflineUndWiederOnlineOhneDassEineUngesendeteBuchungVerlorenGeht)
{
    const TestServer& server = TestServer::get();
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    const QString &n = v.n, &schluessel = v.schluessel, &anna = v.anna, &bernd = v.bernd, &p1 = v.p1;

    // A holds the lock with a change it has not sent when the operator takes
    // the club offline; the operator's switch frees the lock.
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna)), QStringLiteral("OK jahr %1 2").arg(p1));
    ASSERT_EQ(a(QStringLiteral("aendern Ungesendet")), QStringLiteral("OK"));
    QString ausgabe;
    ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), n}, &ausgabe), 0) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Die Schreibsperre von Anna (Arbeitsplatz A, seit ")))
        << ausgabe.toStdString();

    // A's close says why nothing went up and where the change is.
    EXPECT_EQ(a(QStringLiteral("schliessen")), QStringLiteral("OK"));
    EXPECT_EQ(a.meldungen,
              einzeilig(QStringLiteral(
                  "Ihr Mandant wurde auf dem Server offline gestellt, daher konnten Ihre Änderungen an folgenden "
                  "Daten nicht auf den Server übertragen werden: Buchungsperiode 01.01.2024 - 31.12.2024 (Code "
                  "1787).\r\rIhre Änderungen bleiben auf diesem Arbeitsplatz "
                  "gespeichert. Beim nächsten Laden des Mandanten arbeitet dieser Arbeitsplatz mit ihnen als "
                  "Offlineversion weiter. Wird der Mandant später wieder online gestellt, sichert das Programm Ihre "
                  "lokalen Daten, bevor es sie durch den Stand des Servers ersetzt, und nennt Ihnen die "
                  "Sicherungsdatei, aus der Sie Ihre Änderungen zurückladen können.")));
    // Its next load keeps the club here as a local one.
    a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna));
    EXPECT_TRUE(a.meldungen.startsWith(QStringLiteral("[Programmende] Ihr Mandant wurde serverseitig von einer "
                                                      "Onlineversion auf eine Offlineversion umgestellt.")))
        << a.meldungen.toStdString();
    EXPECT_EQ(wert(a(QStringLiteral("lesen"))), QStringLiteral("Ungesendet"));

    // Online again: no lock from before blocks B.
    ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), n}, &ausgabe), 0) << ausgabe.toStdString();
    EXPECT_EQ(wert(b(QStringLiteral("sperre ") + n)), QStringLiteral("Kein Nutzer eingetragen"));
    ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(n, bernd)), QStringLiteral("OK jahr %1 2").arg(p1))
        << b.meldungen.toStdString();
    EXPECT_NE(wert(b(QStringLiteral("lesen"))), QStringLiteral("Ungesendet"));
    EXPECT_EQ(b(QStringLiteral("schliessen")), QStringLiteral("OK"));
    EXPECT_EQ(b.meldungen, QString());

    // A's switch to the server's data names its safety backup and the
    // change in it that never reached the server.
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna)),
              QStringLiteral("OK Rect_Umst_Offline_Online_mit_Serverdaten"))
        << a.meldungen.toStdString();
    EXPECT_EQ(a(QStringLiteral("umstellen")), QStringLiteral("OK"));
    const QRegularExpressionMatch datei =
        QRegularExpression(QStringLiteral("Datei: (\\S+_Off_On_\\S+) ")).match(a.meldungen);
    ASSERT_TRUE(datei.hasMatch()) << a.meldungen.toStdString();
    EXPECT_TRUE(a.meldungen.contains(
        QStringLiteral("Sie enthält Änderungen, die dieser Arbeitsplatz noch nicht auf den Server übertragen hat: "
                       "Buchungsperiode 01.01.2024 - 31.12.2024.  So laden Sie sie zurück: Öffnen Sie nach der "
                       "Registrierung die Buchungsperiode und wählen Sie im Menü unter \"Daten sichern / "
                       "wiederherstellen\" mit \"Daten der aktuellen Buchungsperiode wiederherstellen\" diese Datei; "
                       "beim Beenden gehen die Daten auf den Server.")))
        << a.meldungen.toStdString();
    EXPECT_TRUE(sicherungEnthaelt(datei.captured(1), n, QStringLiteral("'Ungesendet'")));

    // Loaded back as the message says, the change reaches the server and B.
    ASSERT_EQ(a(QStringLiteral("uebernehmen %1 %2 Anna %3").arg(n, schluessel, anna)), QStringLiteral("OK"))
        << a.meldungen.toStdString();
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(n, anna)), QStringLiteral("OK jahr %1 2").arg(p1))
        << a.meldungen.toStdString();
    EXPECT_NE(wert(a(QStringLiteral("lesen"))), QStringLiteral("Ungesendet"));
    ASSERT_EQ(a(QStringLiteral("zuruecksichern ") + datei.captured(1)), QStringLiteral("OK")) << a.meldungen.toStdString();
    EXPECT_EQ(wert(a(QStringLiteral("lesen"))), QStringLiteral("Ungesendet"));
    EXPECT_EQ(a(QStringLiteral("schliessen")), QStringLiteral("OK"));
    EXPECT_EQ(a.meldungen, QString());
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + n), QStringLiteral("OK"));
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("Ungesendet"));
}

TEST(Arbeitsplaetze, ZweiArbeitsplaetzeSpeichernZugleichUndNurDerSperrhalterLaedtHoch)
{
    const TestServer& server = TestServer::get();
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    const qint64 verein = v.verein;
    const QString &n = v.n, &anna = v.anna, &bernd = v.bernd;

    // Both log in at once: one of them holds the lock.
    a.senden(QStringLiteral("anmelden %1 Anna %2").arg(n, anna));
    b.senden(QStringLiteral("anmelden %1 Bernd %2").arg(n, bernd));
    const QString ra = a.antwort();
    const QString rb = b.antwort();
    EXPECT_NE(ra.endsWith(QLatin1String(" 2")), rb.endsWith(QLatin1String(" 2"))) << ra.toStdString() << " / "
                                                                                  << rb.toStdString();
    // Then both change the period and save at once, round after round; the
    // lock then goes to whichever logs in first.
    const int runden = 4;
    for (int runde = 0; runde < runden; ++runde) {
        a.senden(QStringLiteral("aendern A%1").arg(runde));
        b.senden(QStringLiteral("aendern B%1").arg(runde));
        a.antwort();
        b.antwort();
        a.senden(QStringLiteral("speichern"));
        b.senden(QStringLiteral("speichern"));
        a.antwort();
        b.antwort();
        a.senden(QStringLiteral("anmelden %1 Anna %2").arg(n, anna));
        b.senden(QStringLiteral("anmelden %1 Bernd %2").arg(n, bernd));
        const QString na = a.antwort();
        const QString nb = b.antwort();
        EXPECT_NE(na.endsWith(QLatin1String(" 2")), nb.endsWith(QLatin1String(" 2")))
            << runde << ": " << na.toStdString() << " / " << nb.toStdString();
    }
    auto db = server.verbinden();
    // One blob per period and kind, the version of the last upload.
    const PgErgebnis blobs = db->abfrage(QStringLiteral("select vereinsstamm, art_buchungen_spender, count(*), max(version) "
                                                        "from online_datenbestand_xq where vereinsnummer = $1 group by 1, 2 "
                                                        "order by 2"),
                                         {verein});
    ASSERT_EQ(blobs.zeilen(), 2);
    for (int z = 0; z < 2; ++z)
        EXPECT_EQ(blobs.wert(z, 2).toLongLong(), 1);
    const PgErgebnis reg = db->abfrage(
        QStringLiteral("select version_nummer from online_registrierung_xq where vereinsnummer = $1"), {verein});
    ASSERT_EQ(reg.zeilen(), 1);
    // Exactly one save landed per round (the creation wrote version 1), each
    // numbered one above the one before: no gap, no repeat.
    const PgErgebnis hist = db->abfrage(QStringLiteral("select version from online_historie_xq where vereinsnummer = $1 "
                                                       "and datenart = 'schreiben Buchhaltung' order by cachedupdateid"),
                                        {verein});
    QList<qint64> versionen;
    for (int z = 0; z < hist.zeilen(); ++z)
        versionen << hist.wert(z, 0).toLongLong();
    for (int i = 1; i < versionen.size(); ++i)
        EXPECT_EQ(versionen[i], versionen[i - 1] + 1) << i;
    EXPECT_EQ(versionen.size(), 1 + runden);
    EXPECT_EQ(versionen.value(0), 1);
    EXPECT_EQ(reg.wert(0, 0).toLongLong(), 1 + runden);
    EXPECT_EQ(blobs.wert(0, 3).toLongLong(), 1 + runden);
}

// A holds the write lock after a save cut off once the period, changed to
// `stand`, reached the server: the wait status stays set.
void speichernAbgebrochen(Arbeitsplatz& a, const Zweiplatzverein& v, const QString& stand)
{
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1));
    ASSERT_EQ(a(QStringLiteral("aendern ") + stand), QStringLiteral("OK"));
    ASSERT_EQ(a(QStringLiteral("abgebrochen")), QStringLiteral("OK")) << a.meldungen.toStdString();
}

// A workstation killed during its save leaves its period on the server and
// the wait status set. The next login elsewhere waits that out and then
// offers read access: the offer, and whatever its buttons lead to, answer a
// person's clicks and keys.
TEST(Arbeitsplaetze, NachDemAbwartenEinesAbgebrochenenSpeicherns)
{
    const TestServer& server = TestServer::get();
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    ASSERT_NO_FATAL_FAILURE(speichernAbgebrochen(a, v, QStringLiteral("Absturzstand")));
    a.abschiessen();

    auto db = server.verbinden();
    const auto status = [&] {
        return db->abfrage(QStringLiteral("select coalesce(status, '-') from online_vereine_xq where vereinsnummer = $1"),
                           {v.verein})
            .wert(0, 0)
            .toString();
    };
    struct Fall {
        const char* aktion;    // on the offer of read access
        const char* panel;     // shown then
        const char* folge;     // the next click there
        const char* danach;    // its answer
        bool programmende;
    };
    const Fall faelle[] = {
        {"klicken CB_Zugriff_Abbrechen", "Rectangle_Background", "klicken CB_Beenden", "OK Rectangle_Background", true},
        {"taste Escape", "Rectangle_Background", "klicken CB_Beenden", "OK Rectangle_Background", true},
        {"klicken CB_Zugriff_Lese", "Rect_Jahre_wechseln", "klicken CB_BuchungsjahrWechseln_OK", "OK -", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.aktion);
        db->abfrage(QStringLiteral("update online_vereine_xq set status = 'warten' where vereinsnummer = $1"),
                    {v.verein});
        EXPECT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)),
                  QStringLiteral("OK Rect_Nutzer_Schreibrechte_Vergeben"))
            << b.meldungen.toStdString();
        // Waited out and cleared; the lock is still A's.
        EXPECT_EQ(status(), QStringLiteral("-"));
        EXPECT_TRUE(wert(b(QStringLiteral("sperre ") + v.n)).startsWith(QLatin1String("Anderer Nutzer: /Anna/")));
        EXPECT_EQ(b(QString::fromUtf8(f.aktion)), QStringLiteral("OK ") + QString::fromUtf8(f.panel))
            << b.meldungen.toStdString();
        EXPECT_EQ(b(QString::fromUtf8(f.folge)), QString::fromUtf8(f.danach)) << b.meldungen.toStdString();
        EXPECT_EQ(b.meldungen.startsWith(QLatin1String("[Programmende]")), f.programmende) << b.meldungen.toStdString();
    }
    // Read access shows the period as A's cut-off save left it on the server.
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("Absturzstand"));
}

// A holds the write lock after a save cut off once the period reached the
// server, and has changed the period since.
void abgebrochenUndGeaendert(Arbeitsplatz& a, const Zweiplatzverein& v)
{
    ASSERT_NO_FATAL_FAILURE(speichernAbgebrochen(a, v, QStringLiteral("VorDemAbbruch")));
    ASSERT_EQ(a(QStringLiteral("aendern NachDemAbbruch")), QStringLiteral("OK"));
}

// A save cut off once the period reached the server leaves the lock with
// its workstation: the other one cannot take it meanwhile, and the next save
// there sends what was changed since before it says it is done and gives
// the lock back.
TEST(Arbeitsplaetze, NachEinemAbgebrochenenSpeichernSendetDasNaechsteDieAenderungMit)
{
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    ASSERT_NO_FATAL_FAILURE(abgebrochenUndGeaendert(a, v));
    ASSERT_EQ(a(QStringLiteral("spender NachDemAbbruch")), QStringLiteral("OK NachDemAbbruch"));

    // B is offered read access only and reads what reached the server.
    EXPECT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)),
              QStringLiteral("OK Rect_Nutzer_Schreibrechte_Vergeben"))
        << b.meldungen.toStdString();
    EXPECT_TRUE(wert(b(QStringLiteral("sperre ") + v.n)).startsWith(QLatin1String("Anderer Nutzer: /Anna/Arbeitsplatz A/")));
    EXPECT_EQ(b(QStringLiteral("lesezugriff")), QStringLiteral("OK jahr %1 1").arg(v.p1));
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("VorDemAbbruch"));

    EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("OK"));
    EXPECT_EQ(a.meldungen, QString());
    EXPECT_EQ(wert(b(QStringLiteral("sperre ") + v.n)), QStringLiteral("Kein Nutzer eingetragen"));
    ASSERT_EQ(b(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << b.meldungen.toStdString();
    EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("NachDemAbbruch"));
    EXPECT_EQ(wert(b(QStringLiteral("spender"))), QStringLiteral("NachDemAbbruch"));
}

// After a save cut off once the period reached the server, the
// administrator resets the lock and the other workstation saves: the late
// save of the first sends nothing over it, and the first one's next login
// loads the other's version and keeps its own change in a backup.
TEST(Arbeitsplaetze, EinSpaetesSpeichernUeberschreibtNichtDenStandDesNeuenSperrhalters)
{
    const TestServer& server = TestServer::get();
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    ASSERT_NO_FATAL_FAILURE(abgebrochenUndGeaendert(a, v));

    ASSERT_EQ(b(QStringLiteral("zuruecksetzen %1 %2").arg(v.n, v.admin)), QStringLiteral("OK Anna"))
        << b.meldungen.toStdString();
    ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)), QStringLiteral("OK jahr %1 2").arg(v.p1))
        << b.meldungen.toStdString();
    ASSERT_EQ(b(QStringLiteral("aendern VonB")), QStringLiteral("OK"));
    ASSERT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK")) << b.meldungen.toStdString();

    auto db = server.verbinden();
    const auto stand = [&] {
        const PgErgebnis e = db->abfrage(
            QStringLiteral("select r.version_nummer, (select nutzer from online_historie_xq h where h.vereinsnummer = "
                           "r.vereinsnummer and h.datenart = 'schreiben Buchhaltung' order by h.cachedupdateid desc "
                           "limit 1) from online_registrierung_xq r where r.vereinsnummer = $1"),
            {v.verein});
        return QStringLiteral("%1 %2").arg(e.wert(0, 0).toLongLong()).arg(e.wert(0, 1).toString());
    };
    const QString vonB = stand();
    EXPECT_TRUE(vonB.endsWith(QLatin1String(" Bernd"))) << vonB.toStdString();
    EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("FEHLER"));
    EXPECT_TRUE(a.meldungen.contains(QStringLiteral("(Code 1787)"))) << a.meldungen.toStdString();
    EXPECT_EQ(stand(), vonB);
    EXPECT_EQ(wert(b(QStringLiteral("sperre ") + v.n)), QStringLiteral("Kein Nutzer eingetragen"));

    const QString vorher = wert(a(QStringLiteral("sicherungen")));
    ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1))
        << a.meldungen.toStdString();
    const QString meldung = a.meldungen;
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem "
                                                  "Server ersetzt:  - Buchungsperiode 01.01.2024 - 31.12.2024")))
        << meldung.toStdString();
    EXPECT_EQ(wert(a(QStringLiteral("lesen"))), QStringLiteral("VonB"));
    ASSERT_NO_FATAL_FAILURE(neueSicherungEnthaelt(a, vorher, meldung, v.n, QStringLiteral("'NachDemAbbruch'")));
}

// A writes and its save is cut off once the period reached the server, as
// when it is killed then: the lock stays with it. B waits the cut-off save
// out, is offered read access and, at the start screen, its administrator
// resets the lock. B's next login replaces nothing of B's: no message, no
// backup. A's next login names the period only where A changed it after
// the cut-off save, and keeps that change in the backup it names.
TEST(Arbeitsplaetze, NachDemZuruecksetzenDerSchreibrechteWirdNurGenanntWasHierAbwich)
{
    struct Fall {
        QList<const char*> angebot;   // B's clicks on the offer of read access and after it
        bool gelesen;                 // B read what reached the server
        const char* nachAbbruch;      // A's change after its cut-off save, or nullptr
    };
    const Fall faelle[] = {
        {{"klicken CB_Zugriff_Lese", "klicken CB_BuchungsjahrWechseln_OK", "schliessen"}, true, "NachDemAbbruch"},
        {{"klicken CB_Zugriff_Abbrechen", "klicken CB_Beenden"}, false, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.angebot.value(0));
        Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
        Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
        Zweiplatzverein v;
        ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
        ASSERT_NO_FATAL_FAILURE(speichernAbgebrochen(a, v, QStringLiteral("Absturzstand")));
        if (f.nachAbbruch) {
            ASSERT_EQ(a(QStringLiteral("aendern ") + QString::fromUtf8(f.nachAbbruch)), QStringLiteral("OK"));
        }

        ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)),
                  QStringLiteral("OK Rect_Nutzer_Schreibrechte_Vergeben"))
            << b.meldungen.toStdString();
        for (const char* klick : f.angebot)
            EXPECT_TRUE(b(QString::fromUtf8(klick)).startsWith(QLatin1String("OK"))) << klick;
        // B's rows, without the period's row (which holds its version stamps).
        const auto zeilen = [&b] { return b(QStringLiteral("abbild")).section(u',', 1); };
        const QString abbild = zeilen();
        ASSERT_EQ(b(QStringLiteral("zuruecksetzen %1 %2").arg(v.n, v.admin)), QStringLiteral("OK Anna"))
            << b.meldungen.toStdString();
        EXPECT_TRUE(b.meldungen.contains(QStringLiteral("Die Schreibrechte wurden erfolgreich zurückgesetzt.")))
            << b.meldungen.toStdString();

        const QString sicherungenB = b(QStringLiteral("sicherungen"));
        ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << b.meldungen.toStdString();
        EXPECT_EQ(b.meldungen, QString());
        EXPECT_EQ(b(QStringLiteral("sicherungen")), sicherungenB);
        EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QStringLiteral("Absturzstand"));
        if (f.gelesen) {
            EXPECT_EQ(zeilen(), abbild);
        }
        ASSERT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK")) << b.meldungen.toStdString();

        const QString sicherungenA = a(QStringLiteral("sicherungen"));
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << a.meldungen.toStdString();
        const QString meldung = a.meldungen;
        EXPECT_EQ(wert(a(QStringLiteral("lesen"))), QStringLiteral("Absturzstand"));
        if (!f.nachAbbruch) {
            EXPECT_EQ(meldung, QString());
            EXPECT_EQ(a(QStringLiteral("sicherungen")), sicherungenA);
            continue;
        }
        EXPECT_TRUE(meldung.startsWith(QStringLiteral(
            "Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem Server ersetzt:  - Buchungsperiode "
            "01.01.2024 - 31.12.2024 (hier zum Schreiben geöffnet und seitdem nicht auf den Server übertragen)  ")))
            << meldung.toStdString();
        const QRegularExpressionMatch datei =
            QRegularExpression(QStringLiteral("Datei: (\\S+_Abgleich\\S*) ")).match(meldung);
        ASSERT_TRUE(datei.hasMatch()) << meldung.toStdString();
        EXPECT_TRUE(sicherungEnthaelt(datei.captured(1), v.n, QStringLiteral("'NachDemAbbruch'")));
    }
}

// What a download replaces here: quietly where the server's state merely
// follows this workstation's copy (a reset of the lock included); in a
// backup, named in a message, where something of this workstation is lost
// or the server's data stepped back.
TEST(Arbeitsplaetze, WasEinHerunterladenErsetztWirdNurGemeldetWoEtwasVerlorenGehtOderZurueckgeht)
{
    const TestServer& server = TestServer::get();
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
    Zweiplatzverein v;
    ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
    QString sicherung;   // the backup file the last "sichern" wrote
    const auto ausfuehren = [&](const char* schritt) {
        const QString s = QString::fromUtf8(schritt)
                              .replace(QStringLiteral("<anna>"), v.anna)
                              .replace(QStringLiteral("<bernd>"), v.bernd)
                              .replace(QStringLiteral("<admin>"), v.admin)
                              .replace(QStringLiteral("<nr>"), v.n)
                              .replace(QStringLiteral("<sicherung>"), sicherung);
        if (s.startsWith(u'S')) {
            // The server's operator.
            QString ausgabe;
            EXPECT_EQ(server.befehl(s.section(u':', 1).split(u' ', Qt::SkipEmptyParts), &ausgabe), 0)
                << schritt << ": " << ausgabe.toStdString();
            return;
        }
        Arbeitsplatz& w = s.startsWith(u'A') ? a : b;
        const QString antwort = w(s.section(u':', 1).trimmed());
        EXPECT_TRUE(antwort.startsWith(QLatin1String("OK"))) << schritt << ": " << antwort.toStdString() << " "
                                                             << w.meldungen.toStdString();
        if (s.contains(QLatin1String(": sichern ")))
            sicherung = wert(antwort);
    };

    // A holds the write lock; B reads, with the period open.
    ausfuehren("A: anmelden <nr> Anna <anna>");
    ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)),
              QStringLiteral("OK Rect_Nutzer_Schreibrechte_Vergeben"));
    ASSERT_TRUE(b(QStringLiteral("lesezugriff")).startsWith(QLatin1String("OK jahr "))) << b.meldungen.toStdString();
    ausfuehren("A: speichern");

    // More saves than the server's history holds rows for (two a save).
    const auto vieleSicherungen = [](const char* zuvor) {
        QList<const char*> l{"A: anmelden <nr> Anna <anna>", zuvor};
        l << QList<const char*>(10, "A: wechseln") << "A: speichern";
        return l;
    };
    struct Fall {
        const char* wozu;
        QList<const char*> schritte;   // "A: command", "B: command" or "S: operator command"
        const char* konto;             // B's first account after its download
        const char* genannt;           // the lines of the message, or nullptr for no message
        const char* spender = nullptr; // B's first donor after its download, where it matters
        const char* gesichert = nullptr; // a text the backup named holds, where it matters
    };
    const QString periode = QStringLiteral("- Buchungsperiode 01.01.2024 - 31.12.2024");
    const char* const ungesendet = " (hier zum Schreiben geöffnet und seitdem nicht auf den Server übertragen)";
    // <wann>: the date and time of the restore.
    const char* const zurueckgeladen = " (auf dem Server ersetzt durch eine Datensicherung, die der Nutzer „Anna“ am "
                                       "Arbeitsplatz „Arbeitsplatz A“ <wann> zurückgeladen hat)";
    const std::string p = periode.toStdString();
    const std::string pu = p + ungesendet;
    const std::string pz = p + zurueckgeladen;
    const std::string su = std::string("- Spender") + ungesendet;
    const Fall faelle[] = {
        {"newer versions saved at the other workstation",
         {"A: anmelden <nr> Anna <anna>", "A: aendern Gewoehnlich", "A: speichern"},
         "Gewoehnlich", nullptr},
        {"changes taken for writing here and never sent",
         {"B: anmelden <nr> Bernd <bernd>", "B: aendern NurBeiB", "A: zuruecksetzen <nr> <admin>",
          "A: anmelden <nr> Anna <anna>", "A: aendern NachDemZuruecksetzen", "A: speichern"},
         "NachDemZuruecksetzen", pu.c_str()},
        {"a restore at the other workstation",
         {"A: anmelden <nr> Anna <anna>", "A: sichern Stand", "A: aendern Zwischenstand", "A: speichern",
          "B: herunterladen <nr>", "A: anmelden <nr> Anna <anna>", "A: zuruecksichern <sicherung>", "A: speichern"},
         "NachDemZuruecksetzen", pz.c_str()},
        // What this workstation had sent is gone as well.
        {"a restore at the other workstation after this one saved",
         {"A: anmelden <nr> Anna <anna>", "A: sichern VorBernd", "A: speichern", "B: anmelden <nr> Bernd <bernd>",
          "B: aendern VonBernd", "B: speichern", "A: anmelden <nr> Anna <anna>", "A: zuruecksichern <sicherung>",
          "A: speichern"},
         "NachDemZuruecksetzen", pz.c_str(), nullptr, "'VonBernd'"},
        // It publishes anew what this workstation holds.
        {"a reset of the write lock here",
         {"A: anmelden <nr> Anna <anna>", "B: zuruecksetzen <nr> <admin>"}, "NachDemZuruecksetzen", nullptr},
        // The save here sent the period and was cut off before the donors;
        // then the lock went and the other workstation saved twice.
        {"donors changed here and never sent, the lock freed by the operator's switch",
         {"B: anmelden <nr> Bernd <bernd>", "B: spender NurBeiB", "B: abgebrochen", "S: verein-offline <nr>",
          "S: verein-online <nr>", "A: anmelden <nr> Anna <anna>", "A: aendern NachDemBetreiber", "A: speichern",
          "A: anmelden <nr> Anna <anna>", "A: speichern"},
         "NachDemBetreiber", su.c_str(), ""},
        {"donors changed here and never sent, the lock reset",
         {"B: anmelden <nr> Bernd <bernd>", "B: spender AuchNurBeiB", "B: abgebrochen",
          "A: zuruecksetzen <nr> <admin>", "A: anmelden <nr> Anna <anna>", "A: aendern NachDerSperre", "A: speichern",
          "A: anmelden <nr> Anna <anna>", "A: speichern"},
         "NachDerSperre", su.c_str(), ""},
        {"more saves at the other workstation than the history holds",
         vieleSicherungen("A: aendern VieleSicherungen"), "VieleSicherungen", nullptr},
        {"a restore, then more saves than the history holds",
         QList<const char*>{"A: anmelden <nr> Anna <anna>", "A: sichern Davor", "A: aendern VorDerRuecksicherung",
                            "A: speichern", "B: herunterladen <nr>", "A: anmelden <nr> Anna <anna>",
                            "A: zuruecksichern <sicherung>", "A: speichern"}
             << vieleSicherungen("A: aendern NachVielen"),
         "NachVielen", pz.c_str()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        for (const char* schritt : f.schritte)
            ausfuehren(schritt);
        const QString vorher = wert(b(QStringLiteral("sicherungen")));
        ASSERT_EQ(b(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << b.meldungen.toStdString();
        const QString meldung = b.meldungen;
        const QString nachher = wert(b(QStringLiteral("sicherungen")));
        EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QString::fromUtf8(f.konto));
        if (f.spender) {
            EXPECT_EQ(wert(b(QStringLiteral("spender"))), QString::fromUtf8(f.spender));
        }
        if (!f.genannt) {
            EXPECT_EQ(meldung, QString()) << meldung.toStdString();
            EXPECT_EQ(nachher, vorher);
            continue;
        }
        // B's copy, one backup more, and the message that names it and how
        // the donors come back where they are named.
        const QString kopf = QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem Server "
                                            "ersetzt:  ");
        const QString wann = QRegularExpression::escape(QStringLiteral("<wann>"));
        const QRegularExpression anfang(
            u'^'
            + QRegularExpression::escape(kopf + einzeilig(QString::fromUtf8(f.genannt)) + QStringLiteral("  Der Stand"))
                  .replace(wann, QStringLiteral("am \\d\\d\\.\\d\\d\\.\\d{4} um \\d\\d:\\d\\d Uhr")));
        EXPECT_TRUE(anfang.match(meldung).hasMatch()) << meldung.toStdString();
        // A restore took back on the server what this workstation had sent
        // too; the backup here holds it.
        const bool zurueck = QString::fromUtf8(f.genannt).contains(QStringLiteral("<wann>"));
        EXPECT_EQ(meldung.contains(QStringLiteral("Was nach dieser Sicherung und vor ihrem Zurückladen erfasst oder "
                                                  "geändert wurde, ist hier nicht mehr enthalten, auch wenn dieser "
                                                  "Arbeitsplatz es bereits auf den Server übertragen hatte")),
                  zurueck)
            << meldung.toStdString();
        EXPECT_EQ(meldung.contains(QStringLiteral("Der bisherige Stand dieses Arbeitsplatzes, mit allem, was die "
                                                  "zurückgeladene Sicherung nicht enthält, ist gesichert in der "
                                                  "Datei: ")),
                  zurueck)
            << meldung.toStdString();
        EXPECT_EQ(meldung.contains(QStringLiteral("Änderungen, die dieser Arbeitsplatz nicht auf den Server "
                                                  "übertragen hatte, sind hier nicht mehr enthalten.")),
                  !zurueck)
            << meldung.toStdString();
        EXPECT_EQ(meldung.contains(QStringLiteral("; die Spender laden Sie dort mit \"Spender aus der Sicherung "
                                                  "zurückladen\" zurück. ")
                                   + SicherungMeldung::ganzeSpenderliste()),
                  QString::fromUtf8(f.genannt).contains(QStringLiteral("- Spender")))
            << meldung.toStdString();
        const QStringList neu = nachher.split(u',');
        ASSERT_EQ(neu.size(), vorher.split(u',', Qt::SkipEmptyParts).size() + 1) << nachher.toStdString();
        bool genannt = false;
        for (const QString& datei : neu)
            genannt = genannt || (!vorher.split(u',').contains(datei) && meldung.contains(datei));
        EXPECT_TRUE(genannt) << meldung.toStdString();
        if (f.gesichert) {
            const QRegularExpressionMatch datei =
                QRegularExpression(QStringLiteral("Datei: (\\S+_Abgleich\\S*) ")).match(meldung);
            ASSERT_TRUE(datei.hasMatch()) << meldung.toStdString();
            EXPECT_TRUE(sicherungEnthaelt(datei.captured(1), v.n, QString::fromUtf8(f.gesichert)));
        }
    }
}

// A restore at A asks no server: A's save writes its note in the server's
// history before it sends the restored data, under the version they go up
// as. Where the note fails at the save (the connection breaking at its read
// or at its send), nothing restored goes up, the save says what did not
// reach the server and keeps the lock, and the next save sends both. B,
// which had sent the version the restore took back, is told of the restore
// by its download and finds its version in the backup the message names.
TEST(Arbeitsplaetze, EineRuecksicherungGehtErstMitIhremVermerkAufDenServer)
{
    const TestServer& server = TestServer::get();
    const QString nichtDa = QStringLiteral(
        "Der Server antwortet nicht. Möglicherweise wird er gerade beendet, neu gestartet oder gewartet. ");
    struct Fall {
        const char* wozu;
        bool spender;                         // the donors restored, else the period
        QList<const char*> beimSpeichern;     // A's failures at its first save, which then fails
        const char* gesagt = nullptr;         // that save's message, after nichtDa
    };
    const Fall faelle[] = {
        {"the period", false, {}},
        {"the donors", true, {}},
        {"the period, the note's send failing at the save", false, {"schreibausfall online_historie_xq"},
         "Ihre Änderungen an folgenden Daten konnten daher nicht auf den Server übertragen werden: Buchungsperiode "
         "01.01.2024 - 31.12.2024.\r\rDie Daten bleiben auf diesem Arbeitsplatz gespeichert und werden beim "
         "nächsten Speichern (beim Wechsel des Buchungsjahres, spätestens beim Beenden des Programms) auf den Server "
         "übertragen."},
        // The period goes up first, with its own note (the first read of
        // the history fails there, unnoticed).
        {"the donors, the note's read failing at the save", true,
         {"ausfall online_historie_xq", "ausfall online_historie_xq"},
         "Die Buchungsperiode 01.01.2024 - 31.12.2024 wurde noch auf den Server übertragen, die Spender nicht "
         "mehr.\r\rDie Spender bleiben auf diesem Arbeitsplatz gespeichert und werden beim nächsten Speichern (beim "
         "Wechsel des Buchungsjahres, spätestens beim Beenden des Programms) auf den Server übertragen; bis dahin "
         "bleiben die Schreibrechte bei diesem Arbeitsplatz."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
        Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
        Zweiplatzverein v;
        ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
        const QString was = f.spender ? QStringLiteral("spender") : QStringLiteral("aendern");
        const QString lesen = f.spender ? QStringLiteral("spender") : QStringLiteral("lesen");
        auto db = server.verbinden();
        // The version on the server and the restores its history notes.
        const auto stand = [&] {
            return f.spender
                ? db->abfrage(QStringLiteral("select version_spender from online_vereine_xq where vereinsnummer = $1"),
                              {v.verein})
                      .wert(0, 0)
                      .toLongLong()
                : db->abfrage(QStringLiteral("select version_nummer from online_registrierung_xq where vereinsnummer "
                                             "= $1"),
                              {v.verein})
                      .wert(0, 0)
                      .toLongLong();
        };
        const auto rueckladungen = [&] {
            const PgErgebnis e = db->abfrage(QStringLiteral("select vereinsstamm, version, nutzer from "
                                                            "online_historie_xq where vereinsnummer = $1 and datenart = "
                                                            "'Datensicherung zurückgeladen' order by cachedupdateid"),
                                             {v.verein});
            QStringList l;
            for (int z = 0; z < e.zeilen(); ++z)
                l << QStringLiteral("%1:%2:%3").arg(e.wert(z, 0).toString(), e.wert(z, 1).toString(),
                                                    e.wert(z, 2).toString());
            return l;
        };

        // A's backup, then B's version on the server.
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1));
        ASSERT_EQ(a(QStringLiteral("aendern VorBernd")), QStringLiteral("OK"));
        ASSERT_EQ(a(QStringLiteral("spender VorBernd")), QStringLiteral("OK VorBernd"));
        const QString sicherung = wert(a(QStringLiteral("sichern Stand")));
        ASSERT_EQ(a(QStringLiteral("speichern")), QStringLiteral("OK")) << a.meldungen.toStdString();
        ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << b.meldungen.toStdString();
        ASSERT_TRUE(b(was + QStringLiteral(" VonBernd")).startsWith(QLatin1String("OK")));
        ASSERT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK")) << b.meldungen.toStdString();

        // A restores its backup; nothing of it reaches the server yet.
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << a.meldungen.toStdString();
        ASSERT_TRUE((f.spender ? a(QStringLiteral("spenderzurueck %1 Ja").arg(sicherung))
                               : a(QStringLiteral("zuruecksichern ") + sicherung))
                        .startsWith(QLatin1String("OK")))
            << a.meldungen.toStdString();
        EXPECT_EQ(wert(a(lesen)), QStringLiteral("VorBernd"));
        EXPECT_EQ(rueckladungen(), QStringList());

        if (!f.beimSpeichern.isEmpty()) {
            const qint64 vonB = stand();
            for (const char* ausfall : f.beimSpeichern)
                ASSERT_EQ(a(QString::fromUtf8(ausfall)), QStringLiteral("OK"));
            EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("FEHLER"));
            EXPECT_EQ(a.meldungen, einzeilig(nichtDa + QString::fromUtf8(f.gesagt)));
            EXPECT_TRUE(wert(b(QStringLiteral("sperre ") + v.n))
                            .startsWith(QLatin1String("Anderer Nutzer: /Anna/Arbeitsplatz A/")));
            // Nothing restored is on the server: B's download keeps B's
            // version, quietly.
            EXPECT_EQ(stand(), vonB);
            EXPECT_EQ(rueckladungen(), QStringList());
            ASSERT_EQ(b(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << b.meldungen.toStdString();
            EXPECT_EQ(b.meldungen, QString());
            EXPECT_EQ(wert(b(lesen)), QStringLiteral("VonBernd"));
        }
        // The save sends the note under the version the restored data
        // carry, and them.
        EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("OK")) << a.meldungen.toStdString();
        EXPECT_EQ(a.meldungen, QString());
        EXPECT_EQ(rueckladungen(),
                  QStringList{QStringLiteral("%1:%2:Anna").arg(f.spender ? QStringLiteral("0") : v.p1).arg(stand())});

        const QString vorher = wert(b(QStringLiteral("sicherungen")));
        ASSERT_EQ(b(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << b.meldungen.toStdString();
        const QString meldung = b.meldungen;
        const QRegularExpression genannt(
            QStringLiteral("^Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem Server ersetzt:  - ")
            + (f.spender ? QStringLiteral("Spender")
                         : QStringLiteral("Buchungsperiode 01\\.01\\.2024 - 31\\.12\\.2024"))
            + QStringLiteral(" \\(auf dem Server ersetzt durch eine Datensicherung, die der Nutzer „Anna“ am "
                             "Arbeitsplatz „Arbeitsplatz A“ am \\d\\d\\.\\d\\d\\.\\d{4} um \\d\\d:\\d\\d Uhr "
                             "zurückgeladen hat\\)  Der Stand"));
        EXPECT_TRUE(genannt.match(meldung).hasMatch()) << meldung.toStdString();
        EXPECT_EQ(wert(b(lesen)), QStringLiteral("VorBernd"));
        ASSERT_NO_FATAL_FAILURE(neueSicherungEnthaelt(b, vorher, meldung, v.n, QStringLiteral("'VonBernd'")));
    }
}

// A restore at A is named at B's download only where the version B takes
// holds the restored data: not the version that A's save, cut off after
// the period went up, had sent before the restore; not the version that
// the administrator's reset publishes after a restore that never went up
// (A killed before its save, or its upload broken off after the note).
// There B's data follow quietly, without a backup. The upload that carries
// the restore is named, with who restored it where and when, and what B
// held is in the backup the message names.
TEST(Arbeitsplaetze, EineRuecksicherungWirdNurMitDerVersionGenanntDieSieTraegt)
{
    const TestServer& server = TestServer::get();
    // Steps "A: command", "B: command"; "A!: command" fails; "A: abschiessen"
    // kills A. Then B downloads.
    struct Abruf {
        QList<const char*> schritte;
        int vermerke;                    // notes of a restore in the server's history then
        const char* konto;               // B's first account after its download
        const char* gesichert = nullptr; // named: the backup holds this text; nullptr: quiet
    };
    struct Fall {
        const char* wozu;
        QList<Abruf> abrufe;
    };
    const Fall faelle[] = {
        {"the restore goes up with the save",
         {{{"A: zuruecksichern <sicherung>", "A: speichern"}, 1, "VorBernd", "'VonBernd'"}}},
        {"a save cut off after the period went up, then the restore",
         {{{"A: aendern Abgebrochen", "A: abgebrochen", "A: zuruecksichern <sicherung>"}, 0, "Abgebrochen"},
          {{"A: speichern"}, 1, "VorBernd", "'Abgebrochen'"}}},
        {"the restore, A killed before its save, the lock reset",
         {{{"A: zuruecksichern <sicherung>", "A: abschiessen", "B: zuruecksetzen <nr> <admin>"}, 0, "VonBernd"}}},
        // The note names the number that the reset then publishes.
        {"the restore's upload broken off after its note, the lock reset",
         {{{"A: zuruecksichern <sicherung>", "A: schreibausfall online_datenbestand_xq", "A!: speichern",
            "B: zuruecksetzen <nr> <admin>"},
           1, "VonBernd"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
        Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
        Zweiplatzverein v;
        ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
        auto db = server.verbinden();
        const auto vermerke = [&] {
            return db->abfrage(QStringLiteral("select count(*) from online_historie_xq where vereinsnummer = $1 and "
                                              "datenart = 'Datensicherung zurückgeladen'"),
                               {v.verein})
                .wert(0, 0)
                .toInt();
        };

        // A's backup, then B's version on the server; A takes the period
        // for writing.
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1));
        ASSERT_EQ(a(QStringLiteral("aendern VorBernd")), QStringLiteral("OK"));
        const QString sicherung = wert(a(QStringLiteral("sichern Stand")));
        ASSERT_EQ(a(QStringLiteral("speichern")), QStringLiteral("OK")) << a.meldungen.toStdString();
        ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << b.meldungen.toStdString();
        ASSERT_EQ(b(QStringLiteral("aendern VonBernd")), QStringLiteral("OK"));
        ASSERT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK")) << b.meldungen.toStdString();
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2").arg(v.n, v.anna)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << a.meldungen.toStdString();

        for (const Abruf& abruf : f.abrufe) {
            for (const char* schritt : abruf.schritte) {
                const QString s = QString::fromUtf8(schritt)
                                      .replace(QStringLiteral("<anna>"), v.anna)
                                      .replace(QStringLiteral("<admin>"), v.admin)
                                      .replace(QStringLiteral("<nr>"), v.n)
                                      .replace(QStringLiteral("<sicherung>"), sicherung);
                Arbeitsplatz& w = s.startsWith(u'A') ? a : b;
                const QString befehl = s.section(u':', 1).trimmed();
                if (befehl == QLatin1String("abschiessen")) {
                    w.abschiessen();
                    continue;
                }
                const QString antwort = w(befehl);
                EXPECT_EQ(antwort.startsWith(QLatin1String("OK")), !s.startsWith(QLatin1String("A!")))
                    << schritt << ": " << antwort.toStdString() << " " << w.meldungen.toStdString();
            }
            EXPECT_EQ(vermerke(), abruf.vermerke);
            const QString vorher = wert(b(QStringLiteral("sicherungen")));
            ASSERT_EQ(b(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << b.meldungen.toStdString();
            const QString meldung = b.meldungen;
            EXPECT_EQ(wert(b(QStringLiteral("lesen"))), QString::fromUtf8(abruf.konto));
            if (!abruf.gesichert) {
                EXPECT_EQ(meldung, QString()) << meldung.toStdString();
                EXPECT_EQ(wert(b(QStringLiteral("sicherungen"))), vorher);
                continue;
            }
            const QRegularExpression genannt(QStringLiteral(
                "^Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem Server ersetzt:  - "
                "Buchungsperiode 01\\.01\\.2024 - 31\\.12\\.2024 \\(auf dem Server ersetzt durch eine Datensicherung, "
                "die der Nutzer „Anna“ am Arbeitsplatz „Arbeitsplatz A“ am \\d\\d\\.\\d\\d\\.\\d{4} um \\d\\d:\\d\\d "
                "Uhr zurückgeladen hat\\)  Der Stand"));
            EXPECT_TRUE(genannt.match(meldung).hasMatch()) << meldung.toStdString();
            ASSERT_NO_FATAL_FAILURE(
                neueSicherungEnthaelt(b, vorher, meldung, v.n, QString::fromUtf8(abruf.gesichert)));
        }
    }
}

// Where taking the period (or the donors) for writing fails at A, A gets no
// write rights: the period opens for reading only, with a message that says
// why, and the lock blocks no one. What changes there all the same (the
// tool writes past the screens) is A's own: B's next version replaces it
// only after a backup that names it.
TEST(Arbeitsplaetze, WoDasNehmenZumSchreibenScheitertOeffnetDiePeriodeNurZumLesen)
{
    const QString nurLesen = QStringLiteral(
        "  Die Buchungsperiode wird daher nur zum Lesen geöffnet: An diesem Arbeitsplatz können Sie jetzt keine Daten "
        "ändern. Um wieder zu schreiben, melden Sie sich bitte erneut an.");
    struct Fall {
        const char* wozu;
        const char* davor;     // while A stands at the year chooser: "A: ..." or "B: ..."
        const char* was;       // what A and then B change: "aendern" or "spender"
        const char* grund;     // the start of A's message
        const char* genannt;   // the line of A's download's message
    };
    const Fall faelle[] = {
        {"the administrator resets the lock while A stands at the year chooser", "B: zuruecksetzen <nr> <admin>",
         "aendern",
         "Die Schreibrechte für diesen Mandanten liegen nicht mehr bei diesem Arbeitsplatz: Sie wurden inzwischen "
         "freigegeben, vermutlich hat der Administrator sie zurückgesetzt (Code 1787).",
         "- Buchungsperiode 01.01.2024 - 31.12.2024"},
        {"the connection breaks before the server's donor version is read",
         "A: ausfall online_vereine_xq online_registrierung_xq", "spender",
         "Der Server hat nicht bestätigt, dass dieser Arbeitsplatz die Buchungsperiode zum Schreiben übernimmt.",
         "- Spender"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
        Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));
        Zweiplatzverein v;
        ASSERT_NO_FATAL_FAILURE(zweiplatzvereinEinrichten(a, b, v));
        ASSERT_EQ(a(QStringLiteral("anmelden %1 Anna %2 halt").arg(v.n, v.anna)), QStringLiteral("OK Rect_Jahre_wechseln"))
            << a.meldungen.toStdString();
        const QString davor =
            QString::fromUtf8(f.davor).replace(QStringLiteral("<nr>"), v.n).replace(QStringLiteral("<admin>"), v.admin);
        Arbeitsplatz& w = davor.startsWith(u'A') ? a : b;
        ASSERT_TRUE(w(davor.section(u':', 1).trimmed()).startsWith(QLatin1String("OK"))) << w.meldungen.toStdString();

        EXPECT_EQ(a(QStringLiteral("jahr")), QStringLiteral("OK jahr %1 1").arg(v.p1));
        EXPECT_TRUE(a.meldungen.startsWith(QString::fromUtf8(f.grund))) << a.meldungen.toStdString();
        EXPECT_TRUE(a.meldungen.endsWith(nurLesen)) << a.meldungen.toStdString();
        EXPECT_EQ(wert(b(QStringLiteral("sperre ") + v.n)), QStringLiteral("Kein Nutzer eingetragen"));

        // A reader's save sends nothing and says nothing.
        const QString was = QString::fromUtf8(f.was);
        ASSERT_TRUE(a(was + QStringLiteral(" VonA")).startsWith(QLatin1String("OK")));
        EXPECT_EQ(a(QStringLiteral("speichern")), QStringLiteral("OK"));
        EXPECT_EQ(a.meldungen, QString());
        ASSERT_EQ(b(QStringLiteral("anmelden %1 Bernd %2").arg(v.n, v.bernd)), QStringLiteral("OK jahr %1 2").arg(v.p1))
            << b.meldungen.toStdString();
        ASSERT_TRUE(b(was + QStringLiteral(" VonB")).startsWith(QLatin1String("OK")));
        ASSERT_EQ(b(QStringLiteral("speichern")), QStringLiteral("OK")) << b.meldungen.toStdString();

        const QString vorher = wert(a(QStringLiteral("sicherungen")));
        ASSERT_EQ(a(QStringLiteral("herunterladen ") + v.n), QStringLiteral("OK")) << a.meldungen.toStdString();
        const QString meldung = a.meldungen;
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf "
                                                      "dem Server ersetzt:  ")
                                       + QString::fromUtf8(f.genannt)
                                       + QStringLiteral(" (hier geändert und nicht auf den Server übertragen)  Der "
                                                        "Stand")))
            << meldung.toStdString();
        EXPECT_EQ(wert(a(was == QLatin1String("aendern") ? QStringLiteral("lesen") : was)), QStringLiteral("VonB"));
        ASSERT_NO_FATAL_FAILURE(neueSicherungEnthaelt(a, vorher, meldung, v.n, QStringLiteral("'VonA'")));
    }
}

} // namespace
