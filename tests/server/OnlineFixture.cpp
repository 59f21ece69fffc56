/*
 * Connects the tests to a running kvr_server and its PostgreSQL database, and lets them disturb
 * that connection on purpose. TestServer reads the environment file once and hands out clubs,
 * settings and direct database connections; OnlineTest builds the program and its online forms on
 * top of it. EigenerServer and EigenerCluster start a server or database of a test's own, and
 * Angehalten freezes database processes. Einschub and Vorgabe take the place of the program's HTTP
 * fetcher, to run a step before a chosen request or to answer it without the server. These helpers
 * undo their work in their destructors, so they have to end in the reverse order of their
 * creation.
 */
#include "OnlineFixture.h"

#include "Datenbank.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Settings.h"
#include "platform/sql/Database.h"
#include "TestServers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace online_fixture_detail {

// key=value of one [group] of an ini-like file, read literally.
QString iniWert(const QString& datei, const QString& gruppe, const QString& schluessel)
{
    // The first matching line of the group counts, and no blanks are allowed around the equals
    // sign. An unreadable file and an absent key both give a null string.
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString aktuell;
    while (!f.atEnd()) {
        const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
        if (zeile.startsWith(u'[')) {
            // Cuts the brackets off: [Server] has eight characters, and the six from position 1
            // are the name.
            aktuell = zeile.mid(1, zeile.size() - 2);
        } else if (aktuell == gruppe && zeile.startsWith(schluessel + u'=')) {
            // Only the first equals sign separates, so a value may hold more of them:
            // Verbindung=host=x dbname=y gives host=x dbname=y.
            return zeile.mid(schluessel.size() + 1);
        }
    }
    return QString();
}

} // namespace online_fixture_detail

QString TestServer::umgebung()
{
    // The variable wins over both files and is not checked for existence here; get() does that.
    QString datei = qEnvironmentVariable("KVR_SERVER_UMGEBUNG");
    if (!datei.isEmpty())
        return datei;
    const QString ordner = QCoreApplication::applicationDirPath() + QStringLiteral("/../kvr_server_test");
    // Tests started by one ctest process share its process id as their parent's, so parallel runs
    // each find their own folder. A test started by hand falls back to the common file.
    datei = ordner + QStringLiteral("/lauf-%1/umgebung.ini").arg(::getppid());
    return QFile::exists(datei) ? datei : ordner + QStringLiteral("/umgebung.ini");
}

const TestServer& TestServer::get()
{
    // Filled once per process, at the first call; a later change of the environment variable has
    // no effect. Without the file the object keeps its initial values, and the fixtures stop at
    // vorhanden().
    static const TestServer s = [] {
        namespace d = online_fixture_detail;
        TestServer t;
        const QString datei = umgebung();
        if (!QFile::exists(datei))
            return t;
        t.host = d::iniWert(datei, QStringLiteral("Server"), QStringLiteral("Host"));
        t.port = static_cast<quint16>(d::iniWert(datei, QStringLiteral("Server"), QStringLiteral("Port")).toUInt());
        t.ca = d::iniWert(datei, QStringLiteral("Test"), QStringLiteral("Zertifizierungsstelle"));
        t.konfig = d::iniWert(datei, QStringLiteral("Test"), QStringLiteral("Konfiguration"));
        t.programm = d::iniWert(datei, QStringLiteral("Test"), QStringLiteral("Programm"));
        t.ordner = d::iniWert(datei, QStringLiteral("Test"), QStringLiteral("Ordner"));
        t.skript = d::iniWert(datei, QStringLiteral("Test"), QStringLiteral("Skript"));
        // The connection comes from the server's own configuration, so konfig has to be read
        // before it.
        t.datenbank = d::iniWert(t.konfig, QStringLiteral("Datenbank"), QStringLiteral("Verbindung"));
        return t;
    }();
    return s;
}

namespace online_fixture_detail {

// A command and its exit code, -1 when it did not end by itself.
int ausfuehren(const QString& programm, const QStringList& argumente, QString* ausgabe)
{
    QProcess p;
    // Errors and normal output arrive as one text, so a caller sees a command's reason whichever
    // channel it used.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, argumente);
    p.waitForFinished(60000);
    if (ausgabe)
        *ausgabe = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace online_fixture_detail

int TestServer::befehl(const QStringList& argumente, QString* ausgabe) const
{
    // The configuration goes before the command's own arguments, so that the command works on the
    // same database as the running server.
    return online_fixture_detail::ausfuehren(programm, QStringList{QStringLiteral("--konfig"), konfig} + argumente,
                                             ausgabe);
}

qint64 TestServer::neuerVerein(bool online) const
{
    for (int versuch = 0; versuch < 10; ++versuch) {
        // At most nine digits, as the club-number sheet takes them.
        const qint64 n = 200000 + QRandomGenerator::global()->bounded(999000000);
        // Numbers run from 200000 to 999199999. A nonzero exit code leads to another random
        // number; after ten of them the method gives 0, which callers have to check.
        QStringList a{QStringLiteral("verein-registrieren"), QString::number(n)};
        if (online)
            a << QStringLiteral("--online");
        if (befehl(a) == 0)
            return n;
    }
    return 0;
}

void TestServer::einstellungenSchreiben(const QString& datenordner, const QStringList& extra) const
{
    // The folder's path is joined without a separator and has to end in one. Truncate replaces the
    // whole file, so settings of an earlier call are gone unless extra repeats them.
    QFile f(datenordner + Settings::fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << "[TLS]\nZertifizierungsstelle=" << ca << "\n";
    // The [Server] group stands last on purpose: lines in extra belong to it until one opens a
    // group of its own. serverWechseln relies on this with its bare Port line, which follows the
    // port written here.
    out << "[Server]\nHost=" << host << "\nPort=" << port << "\n";
    for (const QString& z : extra)
        out << z << "\n";
}

void serverUndZugangsblaetter(const TestServer& server, const QString& datenordner)
{
    server.einstellungenSchreiben(datenordner);
    // QFile::copy does not overwrite, so a sheet already in the Reports folder stays as it is.
    for (const QString& blatt : QDir(QStringLiteral(":/zugangsblaetter")).entryList())
        QFile::copy(QStringLiteral(":/zugangsblaetter/") + blatt, datenordner + QStringLiteral("Reports/") + blatt);
}

std::unique_ptr<PgVerbindung> TestServer::verbinden() const
{
    // A new connection straight to the database, past kvr_server, so that tests can read and set
    // what the server stores.
    return std::make_unique<PgVerbindung>(datenbank);
}

void OnlineTest::SetUp()
{
    ASSERT_TRUE(server.vorhanden()) << "Der Testserver fehlt (CTest-Fixture kvr_server, KVR_SERVER_UMGEBUNG).";
    env = std::make_unique<ProgramEnvironment>();
    // The server's address has to be in the data folder before the program starts and the forms
    // are made.
    server.einstellungenSchreiben(env->dataFolder());
    env->installDatabase();
    env->start();
    verein = server.neuerVerein();
    ASSERT_NE(verein, 0);
    nummer = QString::number(verein);
    // The local row has no data key yet; datenschluesselHinterlegen adds it for tests that need
    // one.
    env->db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                                  "values (?, 'online', 0)"),
                   {verein});
    formen = std::make_unique<OnlineFormen>();
    AktVereinsnummer = nummer;
    AktNutzer = QStringLiteral("Kassenwart");
}

void OnlineTest::TearDown()
{
    // The forms go while the environment they were made in still exists, the reverse of SetUp.
    formen.reset();
    env.reset();
}

OnlineFormen::OnlineFormen()
{
    // The forms live in global pointers, so only one OnlineFormen may exist at a time: a second
    // would overwrite them, and the first to end would delete the other's forms.
    Form_Verschl_XQ = new TForm_Verschl_XQ();
    DServer = new TDServer();
    Form_XQ_ServerCon = new TForm_XQ_ServerCon();
    Form_Sys_Update_Anmeld = new TForm_Sys_Update_Anmeld();
}

OnlineFormen::~OnlineFormen()
{
    // Deleted in the reverse order of creation. Each pointer is cleared at once, so that a check
    // for null in a later destructor or the next test does not meet a deleted form.
    delete Form_Sys_Update_Anmeld;
    Form_Sys_Update_Anmeld = nullptr;
    delete Form_XQ_ServerCon;
    Form_XQ_ServerCon = nullptr;
    delete DServer;
    DServer = nullptr;
    delete Form_Verschl_XQ;
    Form_Verschl_XQ = nullptr;
}

void OnlineTest::serverWechseln(quint16 port)
{
    // The order matters: file, reload, new DServer, then the form's access. An object made before
    // the reload would be built while the old port is still loaded.
    server.einstellungenSchreiben(env->dataFolder(), {QStringLiteral("Port=%1").arg(port)});
    Settings::load(env->dataFolder());
    delete DServer;
    DServer = new TDServer();
    Form_XQ_ServerCon->ServerZugangEinrichten(1);
}

void OnlineTest::datenschluesselHinterlegen(const QString& datenschluessel)
{
    // The lock is taken here and stays held on return, so that a caller can go on uploading under
    // it; freeing it is the caller's task.
    ASSERT_EQ(Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0")),
              QStringLiteral("in Ordnung"))
        << env->messages().messagesShown.join(u'|').toStdString();
    ASSERT_TRUE(Form_Sys_Update_Anmeld->SchluesselAufServerSchreiben(datenschluessel, nummer))
        << env->messages().messagesShown.join(u'|').toStdString();
    // The local database keeps the key only enciphered with the club's number, while
    // SchluesselAufServerSchreiben above receives it plain.
    env->db().exec(QStringLiteral("update vereine set schluessel = ? where vereinsnummer = ?"),
                   {Form_Verschl_XQ->GK_DATSCHL_VERSCHL(datenschluessel, nummer), verein});
}

QStringList serverZeilen(const TestServer& server, qint64 verein, const QString& tabelle, const QString& spalten)
{
    auto db = server.verbinden();
    // Table and columns are put into the text, the club is bound. The table needs the columns
    // vereinsnummer and cachedupdateid; the latter keeps the order of the rows stable between two
    // readings.
    const PgErgebnis e = db->abfrage(
        QStringLiteral("select %1 from %2 where vereinsnummer = $1 order by cachedupdateid").arg(spalten, tabelle),
        {verein});
    QStringList zeilen;
    for (int z = 0; z < e.zeilen(); ++z) {
        QStringList teile;
        // A row reads like version=1|datenart=x, with NULL spelled out to differ from an empty
        // text.
        for (int c = 0; c < e.spalten(); ++c)
            teile << e.name(c) + u'=' + (e.wert(z, c).isNull() ? QStringLiteral("NULL") : e.wert(z, c).toString());
        zeilen << teile.join(u'|');
    }
    return zeilen;
}

QStringList OnlineTest::serverZeilen(const QString& tabelle, const QString& spalten)
{
    // The leading colons are needed: without them the member's own name hides the free function.
    return ::serverZeilen(server, verein, tabelle, spalten);
}

EigenerServer::EigenerServer(const TestServer& server, const QString& ordner, int leerlaufSekunden,
                             const QString& zertifikat, const QString& schluessel, const QStringList& zusatz)
{
    // An unreadable source ends the constructor before a start, so a test has to ask laeuft()
    // first.
    QFile quelle(server.konfig);
    if (!quelle.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArrayList zeilen = quelle.readAll().trimmed().split('\n');
    // A port that zusatz gives is the test's own; one picked here that
    // another process took before the server listens gives way to another.
    const bool portGegeben =
        std::any_of(zusatz.begin(), zusatz.end(), [](const QString& z) { return z.startsWith(QLatin1String("Port=")); });
    m_programm = server.programm;
    m_konfig = ordner + QStringLiteral("/eigener_server.ini");
    for (int versuch = 0; versuch < 5; ++versuch) {
        // The port is only free at this moment; another process can take it before the server
        // listens, hence the loop around it.
        m_port = freeLoopbackPort();
        QFile ziel(m_konfig);
        if (!ziel.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        // The copy holds the database connection, so only the owner may read it; the rights are
        // set before the content is written.
        ziel.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Only lines that the source contains are replaced, none is added: a setting it lacks has
        // to come through zusatz. An empty zertifikat or schluessel keeps the source's line.
        for (QByteArray zeile : zeilen) {
            if (zeile.startsWith("Port="))
                zeile = "Port=" + QByteArray::number(m_port);
            else if (zeile.startsWith("Sitzung_Leerlauf_Sekunden="))
                zeile = "Sitzung_Leerlauf_Sekunden=" + QByteArray::number(leerlaufSekunden);
            else if (zeile.startsWith("Zertifikat=") && !zertifikat.isEmpty())
                zeile = "Zertifikat=" + zertifikat.toUtf8();
            else if (zeile.startsWith("Schluessel=") && !schluessel.isEmpty())
                zeile = "Schluessel=" + schluessel.toUtf8();
            ziel.write(zeile + '\n');
        }
        // Later lines of a group win over earlier ones.
        for (const QString& z : zusatz)
            ziel.write(z.toUtf8() + '\n');
        // Closing flushes the file; the server reads it as soon as it starts.
        ziel.close();
        starten();
        // Only an occupied port that was picked here is worth another try. Any other failure would
        // repeat itself, and its reason stays in m_ausgabe for the test's message.
        if (m_laeuft || portGegeben || !m_ausgabe.contains(QLatin1String("Die Adresse ist schon belegt")))
            return;
    }
}

void EigenerServer::starten()
{
    m_prozess.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes or is killed (a hang ended by ctest's time limit)
    // takes its server with it instead of leaving it listening.
    m_prozess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The modifier runs in the child before the program is loaded, so it has to be set before this
    // call. Linux ties the signal to the thread that starts the child, so that thread has to live
    // as long as the server is needed.
    m_prozess.start(m_programm, {QStringLiteral("--konfig"), m_konfig});
    m_prozess.waitForStarted(10000);
    // Its start line in the log comes after the address on standard output;
    // a server that cannot listen ends with its reason.
    const QByteArray gestartet = "Server: kvr_server hört auf";
    // Collected as bytes and searched as a whole: the line can arrive in pieces, and a piece may
    // end within the two bytes of the ö.
    QByteArray ausgabe;
    QDeadlineTimer frist(15000);
    // Ends with the line, with the server's end or after 15 seconds, whichever comes first; the
    // slices of 100 ms keep the last two from being noticed late.
    while (!frist.hasExpired() && m_prozess.state() == QProcess::Running && !ausgabe.contains(gestartet)) {
        m_prozess.waitForReadyRead(100);
        ausgabe += m_prozess.readAll();
    }
    // A server that ended at once can leave its reason unread in the buffer, as the loop stops on
    // the state alone.
    ausgabe += m_prozess.readAll();
    m_laeuft = ausgabe.contains(gestartet);
    // Why it did not start, where it did not.
    m_ausgabe = QString::fromUtf8(ausgabe) + (m_laeuft ? QString() : m_prozess.errorString());
}

void onlineVereinEinrichten(ProgramEnvironment& env, qint64 verein, const QString& datenschluessel,
                            const QString& adminPasswort)
{
    // Needs the online forms to exist. Unlike datenschluesselHinterlegen it also writes the
    // administrator's data and frees the lock at the end.
    const QString nummer = QString::number(verein);
    env.db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender, schluessel) "
                                 "values (?, 'online', 0, ?)"),
                  {verein, Form_Verschl_XQ->GK_DATSCHL_VERSCHL(datenschluessel, nummer)});
    // The club and user are set before the lock is asked for. Both stay set afterwards, so a test
    // that needs another user has to change AktNutzer itself.
    AktVereinsnummer = nummer;
    AktNutzer = QStringLiteral("Einrichtung");
    auto& f = *Form_Sys_Update_Anmeld;
    // A failed ASSERT ends only this function; a caller has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(f.ServerBlockierungSetzen(nummer, QStringLiteral("0")), QStringLiteral("in Ordnung"));
    ASSERT_TRUE(f.SchluesselAufServerSchreiben(datenschluessel, nummer));
    ASSERT_TRUE(f.AdministratordatenAufServerSchreiben(nummer, adminPasswort));
    ASSERT_EQ(f.ServerBlockierungFreigeben(nummer), QStringLiteral("in Ordnung"));
}

void arbeitsplatzSein(ProgramEnvironment& env, const QString& kennung, const QString& nutzer)
{
    // Changes workstation and user together, so that one process can play two workstations in
    // turn.
    QFile f(env.dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((kennung + u'\n').toUtf8());
    f.close();
    AktNutzer = nutzer;
}

QString eindeutigerVerbindungsname()
{
    static std::atomic<int> zaehler{0};
    // The process id separates parallel test processes, the counter the tests within one:
    // kvr_test_4711_1, then kvr_test_4711_2. PostgreSQL cuts application names at 63 bytes, which
    // this stays below, so a search for equality finds them.
    return QStringLiteral("kvr_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++zaehler);
}

Angehalten::Angehalten(const TestServer& server, const QString& name)
{
    auto db = server.verbinden();
    // Finds only the connections open at this moment; one opened later runs on. The query itself
    // comes over a connection without this name and does not stop itself.
    const PgErgebnis e =
        db->abfrage(QStringLiteral("select pid from pg_stat_activity where application_name = $1"), {name});
    for (int z = 0; z < e.zeilen(); ++z) {
        const pid_t pid = static_cast<pid_t>(e.wert(z, 0).toLongLong());
        // Works only on the machine of the database and with the right to signal its processes.
        // Only processes that took the signal are noted, so the destructor wakes no others.
        if (::kill(pid, SIGSTOP) == 0)
            m_pids << pid;
    }
}

Angehalten::~Angehalten()
{
    // A stopped process would otherwise outlast the test and keep its connection and locks.
    for (const qint64 pid : m_pids)
        ::kill(static_cast<pid_t>(pid), SIGCONT);
}

EigenerServer::~EigenerServer()
{
    beenden();
}

void EigenerServer::beenden()
{
    // May be called twice: the destructor finds the process ended and does nothing. The kill is
    // immediate and gives the server no chance to finish, as in a crash; anhalten is the orderly
    // way.
    if (m_prozess.state() != QProcess::NotRunning) {
        m_prozess.kill();
        m_prozess.waitForFinished(5000);
    }
    m_laeuft = false;
}

int EigenerServer::anhalten()
{
    if (m_prozess.state() != QProcess::NotRunning) {
        // Sends SIGTERM and allows 30 seconds, so that the server can finish its work and its exit
        // code can be tested.
        m_prozess.terminate();
        m_prozess.waitForFinished(30000);
    }
    m_ausgabe += QString::fromUtf8(m_prozess.readAll());
    m_laeuft = false;
    // Gives -1 for a server that still runs or crashed. One that still runs is killed by the
    // destructor at the latest, which goes by the process state and not by m_laeuft.
    if (m_prozess.state() != QProcess::NotRunning || m_prozess.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_prozess.exitCode();
}

QString EigenerServer::weitereAusgabe(int wartenMs)
{
    // Waits only when nothing is buffered, and only for the first piece; a caller that looks for a
    // certain line has to call again until it has come.
    if (m_prozess.bytesAvailable() == 0 && wartenMs > 0)
        m_prozess.waitForReadyRead(wartenMs);
    const QString neu = QString::fromUtf8(m_prozess.readAll());
    // Reading empties the process's buffer, so the text is kept here as well for ausgabe().
    m_ausgabe += neu;
    return neu;
}

int EigenerServer::befehl(const QStringList& argumente, QString* ausgabe) const
{
    // Uses the copied configuration, so the command sees the changed settings of this server and
    // not those of the common one.
    return online_fixture_detail::ausfuehren(m_programm, QStringList{QStringLiteral("--konfig"), m_konfig} + argumente,
                                             ausgabe);
}

EigenerCluster::EigenerCluster(const TestServer& server) : m_skript(server.skript)
{
    // The checks run from left to right, so the script is not called without a path or a folder.
    // After a failure m_verbindung stays empty.
    if (m_skript.isEmpty() || !m_ordner.isValid() || skript(QStringLiteral("cluster")) != 0)
        return;
    // The script leaves the cluster's connection string in this file.
    QFile f(m_ordner.filePath(QStringLiteral("verbindung")));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        m_verbindung = QString::fromUtf8(f.readAll()).trimmed();
}

EigenerCluster::~EigenerCluster()
{
    // The body of a destructor runs before the members go, so the folder still exists while the
    // script stops the cluster.
    skript(QStringLiteral("stop"));
}

bool EigenerCluster::neuStarten()
{
    return skript(QStringLiteral("cluster-neustart")) == 0;
}

bool EigenerCluster::anhalten()
{
    return skript(QStringLiteral("cluster-halt")) == 0;
}

bool EigenerCluster::starten()
{
    return skript(QStringLiteral("cluster-start")) == 0;
}

int EigenerCluster::skript(const QString& befehl)
{
    QString ausgabe;
    // Run through bash, so the script file needs no execute permission. The folder tells it which
    // cluster is meant.
    const int code = online_fixture_detail::ausfuehren(QStringLiteral("bash"), {m_skript, befehl, m_ordner.path()},
                                                       &ausgabe);
    // Appended, so that the messages of earlier commands remain when a later one fails.
    m_ausgabe += ausgabe;
    return code;
}

HttpReply Einschub::send(const Request& r)
{
    // Only the first step is asked: with steps A and B, a request that fits B passes unnoticed
    // until A has run. m_drin keeps requests that a step itself sends from setting off the next
    // one.
    if (!m_drin && !schritte.isEmpty() && schritte.first().first(r)) {
        // Taken out before it runs, so that it happens once. The request goes out only afterwards
        // and meets the server as the step left it.
        const auto schritt = schritte.takeFirst();
        m_drin = true;
        schritt.second();
        m_drin = false;
    }
    return echt->send(r);
}

EinschubGesetzt::EinschubGesetzt() : m_einschub(new Einschub)
{
    // The slot owns the Einschub and m_einschub only points to it. The former fetcher is kept in
    // echt, to which send passes the requests on.
    m_einschub->echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(m_einschub));
}

EinschubGesetzt::~EinschubGesetzt()
{
    // Takes the Einschub out of the slot, which deletes it.
    setHttpFetcher(std::move(m_einschub->echt));
}

namespace online_fixture_detail {

// The statement of a read, deciphered; empty for any other request.
QString gelesen(const Einschub::Request& r)
{
    // The path stays encoded until its prefix is cut off, so that an encoded slash in the
    // ciphertext is not taken for a separator.
    const QByteArray pfad = r.url.path(QUrl::FullyEncoded).toLatin1();
    if (r.method != "GET" || !pfad.startsWith(server_protokoll::kPfadGet))
        return QString();
    const QString asql =
        QString::fromUtf8(QByteArray::fromPercentEncoding(pfad.mid(qstrlen(server_protokoll::kPfadGet))));
    // The first seven characters name the kind of key, the rest is the ciphertext. The session key
    // is the one valid now, so this has to be asked while the request is being sent.
    return TMyCryptAES::Entschluesseln(asql.mid(7), SchluesselFuerArt(asql.left(7), Sitzungsschluessel));
}

} // namespace online_fixture_detail

Einschub::Wann Einschub::liest(const QString& tabelle)
{
    // Looks for the name anywhere in the statement, so a name that is the beginning of another
    // fits both. It must not be empty: gelesen gives an empty text for other requests, and that
    // would match.
    return [tabelle](const Request& r) { return online_fixture_detail::gelesen(r).contains(tabelle); };
}

Einschub::Wann Einschub::liestGenau(const QString& sql)
{
    // Here too sql must not be empty, or requests that are no reads would match.
    return [sql](const Request& r) { return online_fixture_detail::gelesen(r) == sql; };
}

Einschub::Wann Einschub::post(int n)
{
    // Counts only the POSTs it is asked about, and is true once: with n = 2 the first gives false,
    // the second true, the third false. As a step of Einschub it starts counting when it becomes
    // the first. Each copy has its own counter.
    return [n, gezaehlt = 0](const Request& r) mutable { return r.method == "POST" && ++gezaehlt == n; };
}

Einschub::Wann Einschub::naechste()
{
    return [](const Request&) { return true; };
}

// Decides in a fixed order: a prepared answer that fits, then the lasting answer once it has
// begun, then the real fetcher. Each request is noted first, whoever answers it.
class Vorgabe::Abruf : public HttpFetcher {
public:
    HttpReply get(const QUrl& url, const Headers& kopf, int ms) override
    {
        // Leads into send, so that both ways of asking are noted and answered alike.
        Request r;
        r.url = url;
        r.headers = kopf;
        r.timeoutMs = ms;
        return send(r);
    }
    HttpReply send(const Request& r) override
    {
        bool sitzung = false;
        for (const auto& [name, wert] : r.headers)
            sitzung = sitzung || (name.compare("Pragma", Qt::CaseInsensitive) == 0 && wert.contains("dssession="));
        QString was = QString::fromLatin1(r.method) + u' ' + r.url.path().section(u'/', -1);
        if (!sitzung)
            was += QStringLiteral(" ohne Sitzung");
        gesehen << was;
        // The first fitting answer in the order of dazu is used up. Returning at once also means
        // that the list is not walked on after the removal.
        for (qsizetype i = 0; i < antworten.size(); ++i)
            if (antworten[i].first(r))
                return antworten.takeAt(i).second;
        // Begins with the request that first fulfils the condition and then lasts, whether or not
        // later ones fulfil it. A request met by a prepared answer never gets here and cannot
        // begin it.
        if (!ab && abWann && abWann(r))
            ab = abAntwort;
        if (ab)
            return *ab;
        return echt->send(r);
    }
    void resetConnections() override { echt->resetConnections(); }

    // Owned by the Vorgabe, which outlasts this object's time in the slot.
    HttpFetcher* echt = nullptr;
    QList<QPair<Wann, HttpReply>> antworten;
    std::optional<HttpReply> ab;
    Wann abWann;
    HttpReply abAntwort;
    QStringList gesehen;
};

Vorgabe::Vorgabe() : m_abruf(new Abruf)
{
    // The slot owns the Abruf, this object the fetcher it replaced; m_abruf stays valid until the
    // destructor puts that one back.
    m_echt = setHttpFetcher(std::unique_ptr<HttpFetcher>(m_abruf));
    m_abruf->echt = m_echt.get();
}

Vorgabe::~Vorgabe()
{
    setHttpFetcher(std::move(m_echt));
}

void Vorgabe::dazu(const Wann& wann, const HttpReply& antwort, int mal)
{
    // Each copy is good for one request: with mal = 3 three fitting requests get the answer and
    // the fourth goes on to the server.
    for (int i = 0; i < mal; ++i)
        m_abruf->antworten << qMakePair(wann, antwort);
}

HttpReply Vorgabe::abweisung(int status, const QString& text, int sekunden)
{
    HttpReply r;
    r.status = status;
    r.failure = HttpFailure::Status;
    r.error = QStringLiteral("HTTP-Status %1").arg(status);
    // The body has the form of the server's own error messages, so the program reads the text as
    // it would a real refusal.
    r.body = server_protokoll::fehler(text);
    // Zero still sends the header, asking for a retry at once; only a negative number leaves it
    // out.
    if (sekunden >= 0)
        r.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(sekunden));
    return r;
}

HttpReply Vorgabe::weg()
{
    // No status is set, as no server answered: the connection itself failed.
    HttpReply r;
    r.failure = HttpFailure::Refused;
    r.error = QStringLiteral("Connection refused");
    return r;
}

HttpReply Vorgabe::fehler(int status, const QByteArray& body)
{
    HttpReply r;
    r.status = status;
    // Below 300 the reply counts as a success, so a status of 200 with a chosen body stands for an
    // answer that arrives but has unexpected content.
    r.ok = status < 300;
    r.failure = r.ok ? HttpFailure::None : HttpFailure::Status;
    r.error = QStringLiteral("HTTP-Status %1").arg(status);
    r.body = body;
    return r;
}

Vorgabe::Wann Vorgabe::verbindungstest()
{
    return [](const HttpFetcher::Request& r) { return r.url.path() == QLatin1String(server_protokoll::kPfadPlattform); };
}

Vorgabe::Wann Vorgabe::schreibt(const QString& tabelle)
{
    return [tabelle](const HttpFetcher::Request& r) {
        // Searches the raw JSON, without blanks around the colon. The closing quote keeps a longer
        // table name with the same beginning from matching.
        return r.method == "POST" && r.body.contains("\"MEMTABLENAME\":\"" + tabelle.toUtf8() + '"');
    };
}

void Vorgabe::abDa(const Wann& wann, const HttpReply& antwort)
{
    // A second call replaces a condition that has not been met yet; once the lasting answer has
    // begun, it changes nothing.
    m_abruf->abWann = wann;
    m_abruf->abAntwort = antwort;
}

QStringList Vorgabe::gesehen() const
{
    return m_abruf->gesehen;
}
