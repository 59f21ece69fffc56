// Two workstations of one club, each a program of its own with its own data
// folder and database (kvr_arbeitsplatz_verein), against the test server:
// creation, take-over through the access-data sheet, the write lock between
// them, uploads at the change of period and downloads of the newer version,
// a period deleted on the server, and the administrator's reset.

#include "OnlineFixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

class Arbeitsplatz {
public:
    explicit Arbeitsplatz(const QString& kennung)
    {
        QString umgebung = qEnvironmentVariable("KVR_SERVER_UMGEBUNG");
        if (umgebung.isEmpty())
            umgebung = QCoreApplication::applicationDirPath() + QStringLiteral("/../kvr_server_test/umgebung.ini");
        m_p.setStandardErrorFile(QProcess::nullDevice());
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_arbeitsplatz_verein"),
                  {umgebung, kennung});
        m_p.waitForStarted(10000);
    }
    ~Arbeitsplatz()
    {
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
        m_p.write((befehl + u'\n').toUtf8());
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

TEST(Arbeitsplaetze, ZweiArbeitsplaetzeTeilenEinenVereinUeberDenServer)
{
    const TestServer& server = TestServer::get();
    ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server).";
    const qint64 verein = server.neuerVerein(true);
    ASSERT_NE(verein, 0);
    const QString n = QString::number(verein);
    Arbeitsplatz a(QStringLiteral("Arbeitsplatz A"));
    Arbeitsplatz b(QStringLiteral("Arbeitsplatz B"));

    // A creates the club online with two users who may write.
    const QString anlage = a(QStringLiteral("anlegen ") + n);
    ASSERT_TRUE(anlage.startsWith(QLatin1String("OK "))) << anlage.toStdString() << a.meldungen.toStdString();
    const QString schluessel = wert(anlage).section(u' ', 0, 0);
    const QString admin = wert(anlage).section(u' ', 1, 1);
    const QString anna = wert(a(QStringLiteral("nutzer Anna 0")));
    const QString bernd = wert(a(QStringLiteral("nutzer Bernd 0")));
    ASSERT_EQ(anna.size(), 11) << anna.toStdString();
    ASSERT_EQ(bernd.size(), 11) << bernd.toStdString();

    // B takes it over through the access-data sheet and holds the same rows.
    ASSERT_EQ(b(QStringLiteral("uebernehmen %1 %2 Bernd %3").arg(n, schluessel, bernd)), QStringLiteral("OK"))
        << b.meldungen.toStdString();
    EXPECT_EQ(b(QStringLiteral("abbild")), a(QStringLiteral("abbild")));
    const QString p1 = wert(a(QStringLiteral("perioden"))).section(u':', 0, 0);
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

} // namespace
